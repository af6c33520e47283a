// Dovrena's bank menu and its dialogs on the real effect, as a host runs it
// (tests/support/menu_banque_essai.h): every sort choice (one restored by the host), "Use
// Factory", the menus after a command, the rename panel, the delete confirmations (one that
// deletes nothing too), the notice of a bank file not written or not imported, long paths,
// the information panel's save of a factory preset and the name entry.
#include <gtest/gtest.h>

#include "Dovrena/Dovrena.h"
#include "Dovrena/ui/DovrenaEdit.h"
#include "tests/support/menu_banque_essai.h"

namespace {

class MenuBanqueDovrena : public essai_menu_banque::MenuBanqueSurEffet<dovrena::CDovrena, dovrena::DovrenaEdit> {
protected:
    MenuBanqueDovrena() : MenuBanqueSurEffet(DOVRENA_RESOURCES, {"Dovrena", 320}) {}
};

TEST_F(MenuBanqueDovrena, EachSortListsItsFieldsValuesAndMarksTheLoadedPreset) { VerifieChaqueTri(); }
TEST_F(MenuBanqueDovrena, ARestoredSortChoiceGroupsTheMenuAndIsMarked) { VerifieTriRestaure(); }
TEST_F(MenuBanqueDovrena, UseFactoryHidesAndShowsFactoryPresetsAndItsMarkFollows) { VerifieUsine(); }
TEST_F(MenuBanqueDovrena, AfterACommandTheMenusShowTheLoadedPresetAgain) { VerifieMenusApresCommandes(); }
TEST_F(MenuBanqueDovrena, RenamePanelOpensOnTheGroupAndSaysWhyItCannotRename) { VerifieRenomme(); }
TEST_F(MenuBanqueDovrena, DeleteConfirmationsNameWhatTheyDelete) { VerifieConfirmations(); }
TEST_F(MenuBanqueDovrena, AnExportNotWrittenSaysSo) { VerifieExports(); }
TEST_F(MenuBanqueDovrena, ADeleteThatDeletesNothingSaysSoAndChangesNothing) { VerifieEffacementSansRien(); }
TEST_F(MenuBanqueDovrena, ABankFileNotImportedSaysWhyAndChangesNothing) { VerifieImports(); }
TEST_F(MenuBanqueDovrena, PathsUpToTheSystemsLongestWorkAndLongerOnesAreTold) { VerifieCheminsLongs(); }
TEST_F(MenuBanqueDovrena, SaveOfAFactoryPresetKeepsTheInformationPanelAndSaysSo) { VerifieSauveUsine(); }
TEST_F(MenuBanqueDovrena, NameEntryOpensFocusedWithItsLineAndTakesOnlyGoodNames) { VerifieSaisieNom(); }
TEST_F(MenuBanqueDovrena, ACutOrDamagedBankSaysSoAndHowManyPresetsCameIn) { VerifieImportsIncomplets(); }
TEST_F(MenuBanqueDovrena, APresetKeyedByAFramingWordComesBackWithItsWholeBank) { VerifieMotsDeCadre(); }
TEST_F(MenuBanqueDovrena, LongFileNamesEndWithAnEllipsisInsideTheQuotes) { VerifieNomsLongsDansLaNotice(); }
TEST_F(MenuBanqueDovrena, TheInformationPanelsNameTakesOnlyGoodNames) { VerifieNomInformation(); }
TEST_F(MenuBanqueDovrena, ARefusedNameSavesNothingAndEachButtonThenTakesTheNameKept) { VerifieNomRefuseParChaqueBouton(); }

// A user folder deeper than the old 200 bytes saves; one whose preset files pass the
// system's longest path saves nothing and says so.
using MenuBanqueDovrenaDossier300 = essai_menu_banque::DossierLong<MenuBanqueDovrena, 300>;
using MenuBanqueDovrenaDossierPlein = essai_menu_banque::DossierLong<MenuBanqueDovrena, 4050>;
TEST_F(MenuBanqueDovrenaDossier300, NewSavesInADeepUserFolder) { VerifieNouveauDossierLong(true); }
TEST_F(MenuBanqueDovrenaDossierPlein, NewSaysWhyNothingIsSavedPastTheLongestPath) { VerifieNouveauDossierLong(false); }

// User folders about the deepest that takes a user preset's files: New, an import and a
// save finish with the files, or say that the path is too long.
using MenuBanqueDovrenaProfond = essai_menu_banque::DossierProfond<MenuBanqueDovrena>;
TEST_P(MenuBanqueDovrenaProfond, NewImportAndSaveFinishWithTheFilesOrSayThePathIsTooLong) {
    VerifieDossierProfond(tient());
}
INSTANTIATE_TEST_SUITE_P(UserFolders, MenuBanqueDovrenaProfond, ::testing::ValuesIn(essai_menu_banque::kProfondeurs),
                         essai_menu_banque::NomProfondeur);

}  // namespace
