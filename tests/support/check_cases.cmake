# What the tests of the tree checks (check_*_test.cmake) share: each case is a small tree
# written afresh, the check run on it, and its report held to what the case expects.

# Writes under racine, emptied first, the files of ARGN: each "path|content", with \n for
# the line ends.
function(ecrit_arbre racine)
  file(REMOVE_RECURSE "${racine}")
  foreach(entree IN LISTS ARGN)
    string(REPLACE "|" ";" paire "${entree}")
    list(GET paire 0 chemin)
    list(GET paire 1 texte)
    string(REPLACE "\\n" "\n" texte "${texte}")
    file(WRITE "${racine}/${chemin}" "${texte}")
  endforeach()
endfunction()

# Reads a case "name|file|content|expected report|...": sets nom, fichier, contenu (its \n
# made line ends), attendu ("" when not given: the check passes) and champs (every field).
macro(lit_cas cas)
  string(REPLACE "|" ";" champs "${cas}")
  list(GET champs 0 nom)
  list(GET champs 1 fichier)
  list(GET champs 2 contenu)
  string(REPLACE "\\n" "\n" contenu "${contenu}")
  set(attendu "")
  list(LENGTH champs n)
  if(n GREATER 3)
    list(GET champs 3 attendu)
  endif()
endmacro()

# Runs the check's command (ARGN). With attendu "" it must pass; otherwise it must fail
# and its report hold attendu. A case that does otherwise is added to the caller's FAUTES.
function(verifie_cas nom attendu)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE sortie)
  # The report wraps its lines; compare it as one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " sortie "${sortie}")
  if(attendu STREQUAL "")
    if(NOT code EQUAL 0)
      string(APPEND FAUTES "${nom}: the check failed: ${sortie}\n")
    endif()
  else()
    string(FIND "${sortie}" "${attendu}" trouve)
    if(code EQUAL 0 OR trouve EQUAL -1)
      string(APPEND FAUTES "${nom}: expected \"${attendu}\", got (${code}): ${sortie}\n")
    endif()
  endif()
  set(FAUTES "${FAUTES}" PARENT_SCOPE)
endfunction()
