# The layer check against a small tree: a signal library "lib" (its include folder its own
# root, as algo/'s), an effect "fx" on it, the effect's editor "fx/ui" and the header-only
# seam "seam" between the two (fx/Seam.h). A tree that keeps its layers passes, and each way
# of crossing one is reported.
# Usage: cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CHECK and WORK must be set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake)

set(LAYERS_BASE "set(LAYERS lib seam fx ui)
set(lib_FOLDER lib)\nset(lib_FILES lib/Communs/f.cpp)\nset(lib_LINKS)
set(seam_FOLDER \"\")\nset(seam_FILES fx/Seam.h)\nset(seam_LINKS)
set(fx_FOLDER fx)\nset(fx_FILES fx/fx.cpp)\nset(fx_LINKS lib seam)
set(ui_FOLDER fx/ui)\nset(ui_FILES fx/ui/Edit.cpp)\nset(ui_LINKS seam)
set(ROOTS . lib)\n")
set(BASE
  "lib/Communs/f.h|#include <vector>\n"
  "lib/Communs/f.cpp|#include \"Communs/f.h\"\n#include \"f.h\"\n"
  "fx/Seam.h|#pragma once\n"
  "fx/fx.h|#include \"fx/Seam.h\"\n#include \"Communs/f.h\"\n#include <cstdio>\n"
  "fx/fx.cpp|#include \"fx/fx.h\"\n#include \"fx.h\"\n"
  "fx/ui/Edit.cpp|#include \"fx/Seam.h\"\n#include \"../Seam.h\"\n"
  "other/z.h|#pragma once\n")

# name | file written over the base tree (LAYERS: lines added to the layers) | its content |
# what the check reports ("" passes)
set(CASES
  "layers kept|fx/fx.cpp|#include \"fx/fx.h\"\n|"
  "the editor includes the effect|fx/ui/Edit.cpp|#include \"fx/fx.h\"\n|fx/ui/Edit.cpp (ui) includes \"fx/fx.h\" of fx, which ui does not link"
  "a climb out of the editor's folder|fx/ui/Edit.cpp|#include \"../fx.h\"\n|fx/ui/Edit.cpp (ui) includes \"../fx.h\" of fx, which ui does not link"
  "an angle include of the tree|fx/ui/Edit.cpp|#include <fx/fx.h>\n|fx/ui/Edit.cpp (ui) includes \"fx/fx.h\" of fx, which ui does not link"
  "a link's link is not a link|fx/ui/Edit.cpp|#include \"Communs/f.h\"\n|fx/ui/Edit.cpp (ui) includes \"Communs/f.h\" of lib, which ui does not link"
  "the library includes the effect|lib/Communs/f.h|#include \"fx/fx.h\"\n|lib/Communs/f.h (lib) includes \"fx/fx.h\" of fx, which lib does not link"
  "the seam includes the effect|fx/Seam.h|#include \"fx/fx.h\"\n|fx/Seam.h (seam) includes \"fx/fx.h\" of fx, which seam does not link"
  "a file of no layer|fx/fx.h|#include \"other/z.h\"\n|fx/fx.h (fx) includes \"other/z.h\", a file of no layer"
  "a link upward|LAYERS|list(APPEND seam_LINKS fx)\n|seam links fx, a layer declared after it")

set(FAUTES "")
set(numero 0)
foreach(cas IN LISTS CASES)
  lit_cas("${cas}")
  math(EXPR numero "${numero} + 1")
  set(racine "${WORK}/cas${numero}")
  ecrit_arbre("${racine}" ${BASE})
  set(layers "${LAYERS_BASE}")
  if(fichier STREQUAL "LAYERS")
    string(APPEND layers "${contenu}")
  else()
    file(WRITE "${racine}/${fichier}" "${contenu}")
  endif()
  file(WRITE "${racine}/layers.cmake" "${layers}")
  verifie_cas("${nom}" "${attendu}" ${CMAKE_COMMAND} -DLAYERS=${racine}/layers.cmake -DSOURCE_DIR=${racine} -P ${CHECK})
endforeach()
if(FAUTES)
  message(FATAL_ERROR "${FAUTES}")
endif()
message(STATUS "${numero} trees checked")
