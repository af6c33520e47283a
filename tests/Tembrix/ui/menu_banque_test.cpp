// Tembrix's bank menu and its dialogs on the real effect, as a host runs it
// (tests/support/menu_banque_essai.h): every sort choice (one restored by the host), "Use
// Factory", the menus after a command, the rename panel, the delete confirmations (a mask
// preset's too, and one that deletes nothing), the notice of a bank file not written or not
// imported, long paths, the information panel's save of a factory preset and the name entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "classesGraphiques36/elements/AfficheTexte.h"
#include "platform/gui/controls.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/menu_banque_essai.h"

namespace {

class MenuBanqueTembrix : public essai_menu_banque::MenuBanqueSurEffet<tembrix::CTembrix, tembrix::TembrixEdit> {
protected:
    MenuBanqueTembrix() : MenuBanqueSurEffet(TEMBRIX_RESOURCES, {"Tembrix", 473}) {}
};

TEST_F(MenuBanqueTembrix, EachSortListsItsFieldsValuesAndMarksTheLoadedPreset) { VerifieChaqueTri(); }
TEST_F(MenuBanqueTembrix, ARestoredSortChoiceGroupsTheMenuAndIsMarked) { VerifieTriRestaure(); }
TEST_F(MenuBanqueTembrix, UseFactoryHidesAndShowsFactoryPresetsAndItsMarkFollows) { VerifieUsine(); }
TEST_F(MenuBanqueTembrix, AfterACommandTheMenusShowTheLoadedPresetAgain) { VerifieMenusApresCommandes(); }
TEST_F(MenuBanqueTembrix, RenamePanelOpensOnTheGroupAndSaysWhyItCannotRename) { VerifieRenomme(); }
TEST_F(MenuBanqueTembrix, DeleteConfirmationsNameWhatTheyDelete) { VerifieConfirmations(); }
TEST_F(MenuBanqueTembrix, AnExportNotWrittenSaysSo) { VerifieExports(); }
TEST_F(MenuBanqueTembrix, ADeleteThatDeletesNothingSaysSoAndChangesNothing) { VerifieEffacementSansRien(); }
TEST_F(MenuBanqueTembrix, ABankFileNotImportedSaysWhyAndChangesNothing) { VerifieImports(); }
TEST_F(MenuBanqueTembrix, PathsUpToTheSystemsLongestWorkAndLongerOnesAreTold) { VerifieCheminsLongs(); }
TEST_F(MenuBanqueTembrix, SaveOfAFactoryPresetKeepsTheInformationPanelAndSaysSo) { VerifieSauveUsine(); }
TEST_F(MenuBanqueTembrix, NameEntryOpensFocusedWithItsLineAndTakesOnlyGoodNames) { VerifieSaisieNom(); }
TEST_F(MenuBanqueTembrix, ACutOrDamagedBankSaysSoAndHowManyPresetsCameIn) { VerifieImportsIncomplets(); }
TEST_F(MenuBanqueTembrix, APresetKeyedByAFramingWordComesBackWithItsWholeBank) { VerifieMotsDeCadre(); }
TEST_F(MenuBanqueTembrix, LongFileNamesEndWithAnEllipsisInsideTheQuotes) { VerifieNomsLongsDansLaNotice(); }
TEST_F(MenuBanqueTembrix, TheInformationPanelsNameTakesOnlyGoodNames) { VerifieNomInformation(); }
TEST_F(MenuBanqueTembrix, ARefusedNameSavesNothingAndEachButtonThenTakesTheNameKept) { VerifieNomRefuseParChaqueBouton(); }

// A user folder deeper than the old 200 bytes saves; one whose preset files pass the
// system's longest path saves nothing and says so.
using MenuBanqueTembrixDossier300 = essai_menu_banque::DossierLong<MenuBanqueTembrix, 300>;
using MenuBanqueTembrixDossierPlein = essai_menu_banque::DossierLong<MenuBanqueTembrix, 4050>;
TEST_F(MenuBanqueTembrixDossier300, NewSavesInADeepUserFolder) { VerifieNouveauDossierLong(true); }
TEST_F(MenuBanqueTembrixDossierPlein, NewSaysWhyNothingIsSavedPastTheLongestPath) { VerifieNouveauDossierLong(false); }

// User folders about the deepest that takes a user preset's files: New, an import and a
// save finish with the files, or say that the path is too long.
using MenuBanqueTembrixProfond = essai_menu_banque::DossierProfond<MenuBanqueTembrix>;
TEST_P(MenuBanqueTembrixProfond, NewImportAndSaveFinishWithTheFilesOrSayThePathIsTooLong) {
    VerifieDossierProfond(tient());
}

// The new-preset initialisation dialog of the partial presets, in reach.
struct DialogueNouveauPartiel : tembrix::TembrixEdit {
    using TembrixEdit::choixInit_;
    using TembrixEdit::texteChoixInit_;
};

// A new mask preset (its files in the user folder's "Sequencer/") is saved where its files
// fit, and the initialisation dialog closes; where they do not, it finishes at once, writes
// nothing, and the dialog stays open saying that the path is too long.
TEST_P(MenuBanqueTembrixProfond, ANewMaskPresetIsSavedOrSaysThePathIsTooLong) {
    namespace fs = std::filesystem;
    ouvre();
    const std::string sequencer = dossierPrefs() + "/Quarvin/Tembrix/User/Sequencer/";
    const bool tientIci = sequencer.size() <= presets_test::DossierPresetLePlusLong();
    const auto fichiers = [&sequencer] {
        std::error_code absent;
        int n = 0;
        for (const auto& e : fs::directory_iterator(sequencer, absent)) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    CTembrixFonctions& f = *fx;
    const int avant = f.RetourneNombrePresetSequencer();
    CControl menu(CRect(0, 0, 1, 1), ed, 509);
    menu.setValue(static_cast<float>(avant + 1));  // "New Velmar Preset"
    ed->valueChanged(&menu);
    const auto& dialogue = ed->*(&DialogueNouveauPartiel::choixInit_);
    ASSERT_TRUE(montre(dialogue.conteneur));
    cliquePanneau(dialogue.conteneur, 96 + 5, 91 + 5);  // keep the settings
    idle();
    EXPECT_EQ(montre(dialogue.conteneur), !tientIci);
    EXPECT_EQ(f.RetourneNombrePresetSequencer(), avant + (tientIci ? 1 : 0));
    EXPECT_EQ(fichiers(), tientIci ? 2 : 0);
    if (tientIci) return;
    const auto& lignes = ed->*(&DialogueNouveauPartiel::texteChoixInit_);
    EXPECT_EQ(texte(lignes[0]), "Nothing was saved: the user folder's");
    EXPECT_EQ(texte(lignes[1]), "path is too long for preset files.");
}

INSTANTIATE_TEST_SUITE_P(UserFolders, MenuBanqueTembrixProfond, ::testing::ValuesIn(essai_menu_banque::kProfondeurs),
                         essai_menu_banque::NomProfondeur);

// A mask preset's and a MIDI-modulation preset's delete, from their menus: the
// confirmation names the kind and the preset.
TEST_F(MenuBanqueTembrix, PartialPresetDeletesNameWhatTheyDelete) {
    ouvre();
    CTembrixFonctions& f = *fx;
    f.NouveauPresetSequencer(0);
    f.NouveauPresetMidi(0);
    idle();
    struct Cas {
        int tag;
        const char* genre;
        int (CTembrixFonctions::*nombre)();
        std::string nom;
    };
    char sequence[64] = "", midi[64] = "";
    f.RetourneNomPresetSequencer(sequence, f.RetournePresetSequencerCourant(0));
    f.RetourneNomPresetMidi(midi, f.RetournePresetMidiCourant());
    for (const Cas& c : {Cas{509, "Velmar preset", &CTembrixFonctions::RetourneNombrePresetSequencer, sequence},
                         Cas{512, "Vosk preset", &CTembrixFonctions::RetourneNombrePresetMidi, midi}}) {
        SCOPED_TRACE(c.tag);
        ASSERT_FALSE(c.nom.empty());
        CControl menu(CRect(0, 0, 1, 1), ed, c.tag);
        menu.setValue(static_cast<float>((f.*c.nombre)() + 4));  // "Delete Velmar Preset: ..."
        ed->valueChanged(&menu);
        EXPECT_TRUE(montre(ed->confirmationPreset_.conteneur));
        EXPECT_EQ(texte(ed->texteConfirmationPreset_),
                  std::string("Delete the ") + c.genre + " \"" + c.nom + "\" for good?");
        ed->FermetureDialogueOuverts();
    }
}

}  // namespace
