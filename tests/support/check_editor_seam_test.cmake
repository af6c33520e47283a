# The seam check against small trees of a plug-in "Fx" (effect class CFx, editor FxEdit):
# a tree that keeps the seam passes, and each way of crossing it is reported.
# Usage: cmake -DCHECK=<check_editor_seam.cmake> -DWORK=<scratch folder> -P check_editor_seam_test.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CHECK and WORK must be set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake)

# The tree every case starts from: it keeps the seam. The entry builds both sides, a
# longer name that begins with the effect class's is another class, and the interface
# both sides share lives in a folder of its own, outside the plug-in's.
set(BASE
  "Fx.h|#include \"interface/FonctionsVST.h\"\n#include \"Fx/FxEditeur.h\"\nclass CFx {}\n"
  "FxEditeur.h|#include \"platform/vst2/audioeffectx.h\"\n"
  "Fx.cpp|#include \"Fx/Fx.h\"\n#include <vector>\n"
  "presets/Liste.cpp|#include \"Fx/presets/Liste.h\"\n"
  "FxMain.cpp|#include \"Fx/Fx.h\"\n#include \"Fx/ui/FxEdit.h\"\n// new FxEdit(new CFx)\n"
  "ui/FxEdit.h|#include \"interface/FonctionsVST.h\"\n#include \"Fx/FxEditeur.h\"\n#include \"platform/sys/text.h\"\nclass FxEdit {}\n"
  "ui/FxEdit.cpp|#include \"Fx/ui/FxEdit.h\"\n#include <cstdio>\n// CFxFonctions* fonctions\n")

# name | file written over the base tree | its content | what the check reports ("" passes)
# [| the editor's allowed interfaces, FxEditeur.h when not given]
set(CASES
  "seam kept|Fx.cpp|#include \"Fx/Fx.h\"\n|"
  "effect includes the editor|Fx.cpp|#include \"Fx/ui/FxEdit.h\"\n|Fx.cpp: effect source includes \"Fx/ui/FxEdit.h\", an editor header"
  "effect in a subfolder includes the editor|presets/Liste.cpp|#include \"ui/FxEdit.h\"\n|Liste.cpp: effect source includes \"ui/FxEdit.h\", an editor header"
  "effect declares the editor class|Fx.h|class FxEdit\n|Fx.h: effect source names FxEdit"
  "editor casts to the effect class|ui/FxEdit.cpp|// static_cast<CFx*>(effect)\n|FxEdit.cpp: editor source names CFx"
  "editor includes the effect class|ui/FxEdit.cpp|#include \"Fx/Fx.h\"\n|FxEdit.cpp: editor source includes \"Fx/Fx.h\", an effect header"
  "editor includes an effect subfolder|ui/FxEdit.h|#include \"Fx/presets/Liste.h\"\n|FxEdit.h: editor source includes \"Fx/presets/Liste.h\", an effect header"
  "editor climbs out of its folder|ui/FxEdit.cpp|#include \"../Fx.h\"\n|FxEdit.cpp: editor source includes \"../Fx.h\", outside"
  "editor includes the shared interface from the plug-in's folder|ui/FxEdit.h|#include \"Fx/FonctionsVST.h\"\n|FxEdit.h: editor source includes \"Fx/FonctionsVST.h\", an effect header"
  "an allowance for a file that has moved away|Fx.cpp|#include \"Fx/Fx.h\"\n|FonctionsVST.h: allowed to the editor, but no such file|FonctionsVST.h,FxEditeur.h")

set(FAUTES "")
set(numero 0)
foreach(cas IN LISTS CASES)
  lit_cas("${cas}")
  set(interfaces "FxEditeur.h")
  if(n GREATER 4)
    list(GET champs 4 interfaces)
  endif()
  math(EXPR numero "${numero} + 1")
  set(racine "${WORK}/cas${numero}/Fx")
  ecrit_arbre("${racine}" ${BASE})
  file(WRITE "${racine}/${fichier}" "${contenu}")
  verifie_cas("${nom}" "${attendu}"
    ${CMAKE_COMMAND} -DPRODUCT_DIR=${racine} -DENTRY=FxMain.cpp -DEFFECT_CLASSES=CFx -DEDITOR_CLASSES=FxEdit
    -DINTERFACES=${interfaces} -P ${CHECK})
endforeach()
if(FAUTES)
  message(FATAL_ERROR "${FAUTES}")
endif()
message(STATUS "${numero} cases")
