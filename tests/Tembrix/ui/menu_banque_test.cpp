// Tembrix's bank menu and its dialogs on the real effect, as a host runs it
// (tests/support/menu_banque_essai.h): every sort choice (one restored by the host), "Use
// Factory", the menus after a command, the rename panel, the delete confirmations (a mask
// preset's too, and one that deletes nothing), the notice of a bank file not written or not
// imported, long paths, the information panel's save of a factory preset and the name entry.
#include <gtest/gtest.h>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "platform/gui/controls.h"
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

// A user folder deeper than the old 200 bytes saves; one whose preset files pass the
// system's longest path saves nothing and says so.
using MenuBanqueTembrixDossier300 = essai_menu_banque::DossierLong<MenuBanqueTembrix, 300>;
using MenuBanqueTembrixDossierPlein = essai_menu_banque::DossierLong<MenuBanqueTembrix, 4050>;
TEST_F(MenuBanqueTembrixDossier300, NewSavesInADeepUserFolder) { VerifieNouveauDossierLong(true); }
TEST_F(MenuBanqueTembrixDossierPlein, NewSaysWhyNothingIsSavedPastTheLongestPath) { VerifieNouveauDossierLong(false); }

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
