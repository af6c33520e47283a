# Checks the seam between a plug-in's effect and its editor: no effect source includes a
# header of the editor's folder or names an editor class, and no editor source names an
# effect class or includes a header of the plug-in's folder other than the two interfaces
# between them. The bundle's entry, which builds both, is neither side.
# Usage: cmake -DPRODUCT_DIR=<plug-in folder> -DENTRY=<entry file name>
#              -DEFFECT_CLASSES=<a,b> -DEDITOR_CLASSES=<a,b> -DINTERFACES=<file names, comma-separated>
#              -P check_editor_seam.cmake
# The editor's folder is <plug-in folder>/ui; INTERFACES are file names of the plug-in's
# folder that the editor may include, each of which must be there (an allowance left for
# a file that has moved away is reported). A source names a class when the class's name stands
# in it as a whole word, comments included.
cmake_minimum_required(VERSION 3.20)
foreach(var PRODUCT_DIR ENTRY EFFECT_CLASSES EDITOR_CLASSES INTERFACES)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
foreach(var EFFECT_CLASSES EDITOR_CLASSES INTERFACES)
  string(REPLACE "," ";" ${var} "${${var}}")
endforeach()
get_filename_component(PRODUCT_DIR "${PRODUCT_DIR}" ABSOLUTE)
get_filename_component(PRODUCT "${PRODUCT_DIR}" NAME)
set(EDITOR_DIR "${PRODUCT_DIR}/ui")

set(FAUTES "")
foreach(interface IN LISTS INTERFACES)
  if(NOT EXISTS "${PRODUCT_DIR}/${interface}")
    string(APPEND FAUTES "${interface}: allowed to the editor, but no such file in ${PRODUCT_DIR}\n")
  endif()
endforeach()

file(GLOB_RECURSE SOURCES "${PRODUCT_DIR}/*.h" "${PRODUCT_DIR}/*.hpp" "${PRODUCT_DIR}/*.cpp")
set(effet 0)
set(editeur 0)

# Appends to FAUTES a line for each class of `classes` that the lines name.
function(noms_interdits src lignes classes cote)
  foreach(classe IN LISTS classes)
    foreach(ligne IN LISTS lignes)
      if(ligne MATCHES "(^|[^A-Za-z0-9_])${classe}([^A-Za-z0-9_]|$)")
        string(APPEND FAUTES "${src}: ${cote} source names ${classe}\n")
        break()
      endif()
    endforeach()
  endforeach()
  set(FAUTES "${FAUTES}" PARENT_SCOPE)
endfunction()

foreach(src IN LISTS SOURCES)
  get_filename_component(nom "${src}" NAME)
  string(FIND "${src}" "${EDITOR_DIR}/" dansEditeur)
  file(STRINGS "${src}" lignes)
  file(STRINGS "${src}" inclusions REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(chemins "")
  foreach(ligne IN LISTS inclusions)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" chemin "${ligne}")
    list(APPEND chemins "${chemin}")
  endforeach()
  if(dansEditeur EQUAL 0)
    math(EXPR editeur "${editeur} + 1")
    noms_interdits("${src}" "${lignes}" "${EFFECT_CLASSES}" "editor")
    foreach(chemin IN LISTS chemins)
      if(chemin MATCHES "^${PRODUCT}/ui/")
        # The editor's own.
      elseif(chemin MATCHES "^${PRODUCT}/(.+)$")
        if(NOT CMAKE_MATCH_1 IN_LIST INTERFACES)
          string(APPEND FAUTES "${src}: editor source includes \"${chemin}\", an effect header\n")
        endif()
      elseif(chemin MATCHES "\\.\\.")
        string(APPEND FAUTES "${src}: editor source includes \"${chemin}\", outside the tree's folders\n")
      endif()
    endforeach()
  elseif(NOT nom STREQUAL ENTRY)
    math(EXPR effet "${effet} + 1")
    noms_interdits("${src}" "${lignes}" "${EDITOR_CLASSES}" "effect")
    foreach(chemin IN LISTS chemins)
      if(chemin MATCHES "(^|/)ui/")
        string(APPEND FAUTES "${src}: effect source includes \"${chemin}\", an editor header\n")
      endif()
    endforeach()
  endif()
endforeach()

if(effet EQUAL 0 OR editeur EQUAL 0)
  message(FATAL_ERROR "${PRODUCT_DIR}: ${effet} effect and ${editeur} editor sources found; both sides must exist")
endif()
if(FAUTES)
  message(FATAL_ERROR "${FAUTES}")
endif()
message(STATUS "${effet} effect and ${editeur} editor sources checked")
