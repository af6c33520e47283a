// The widgets' facade: every operation reaches the effect's operation of the same name with
// its arguments as given and hands its answer back unchanged; the few that do otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace {

// One row of the forwarding table: a call made through the facade, and the exact journal line it
// must produce in the effect.
struct Appel {
    // What the facade answers, as text ("" for an operation without answer).
    std::function<std::string(CInterfaceEffetVst&)> faire;
    // Pointer arguments appear here as the addresses built by adresse, matching how the recorder
    // logs pointers.
    std::string attendu;  // the effect's log line
};

// Formats a pointer the way the recorder's ecrit does (ostream of const void*), so both sides
// produce the same string for the same buffer.
std::string adresse(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

class Facade : public ::testing::Test {
protected:
    // Declared before facade, so it is constructed first and outlives it; facade keeps its
    // address.
    EffetEnregistreur effet;
    CInterfaceEffetVst facade{&effet};
    // Only the buffers' distinct addresses matter here: the recorder never reads their text.
    char a[64] = "a", b[64] = "b", c[64] = "c";
    float cellules[4] = {};
};

TEST_F(Facade, EveryOperationForwardsItsArgumentsAndAnswer) {
    // Wraps a call whose answer is ignored and returns "", which makes the loop skip the answer
    // check.
    auto vide = [](auto f) {
        return [f](CInterfaceEffetVst& x) {
            f(x);
            return std::string();
        };
    };
    // Turns the answer into text the same way the recorder's defaults print: an int 7 gives "7"
    // and a float 0.625 gives "0.625". Text answers are passed through adresse first, so they
    // compare as addresses.
    auto rend = [](auto f) {
        return [f](CInterfaceEffetVst& x) {
            std::ostringstream out;
            out << f(x);
            return out.str();
        };
    };
    const std::string A = adresse(a), B = adresse(b), C = adresse(c), M = adresse(cellules);
    // Where the facade's name differs from the effect's, the expected line carries the effect's
    // name: getEtatLed logs GetEtatLed and NoteOnOff logs TraitEvenement. Bit-ored button words
    // are logged as their sum, so 2 | 16 becomes 18.
    const Appel appels[] = {
        {vide([](auto& f) { f.setParameter(12, 0.25f); }), "setParameter(12,0.25)"},
        {vide([](auto& f) { f.setParameterAutomated(94, 0.75f); }), "setParameterAutomated(94,0.75)"},
        {rend([](auto& f) { return f.getParameter(3); }), "getParameter(3)"},
        {rend([](auto& f) { return f.getEtatLed(5); }), "GetEtatLed(5)"},
        {vide([](auto& f) { f.setEtatLed(5, 1.0f); }), "SetEtatLed(5,1)"},
        {rend([](auto& f) { return f.GetNbrVoiesEntreeSortie(1); }), "GetNbrVoiesEntreeSortie(1)"},
        {vide([](auto& f) { f.IndiqueBoutons(2 | 16, 40); }), "IndiqueBoutons(18,40)"},
        {vide([](auto& f) { f.SetProgramEnCours(1); }), "SetProgramEnCours(1)"},
        {rend([](auto& f) { return f.RetourneIncrementMolette(); }), "RetourneIncrementMolette()"},
        {rend([](auto& f) { return f.RetourneModeDualKnob(); }), "RetourneModeDualKnob()"},
        {rend([](auto& f) { return f.RetourneIndexEnCours(); }), "RetourneIndexEnCours()"},
        {rend([](auto& f) { return f.NoteOnOff(60, 100, 1, 9); }), "TraitEvenement(60,100,1,9)"},
        {rend([](auto& f) { return adresse(f.ParamName(8, 0)); }), "ParamName(8,0)"},
        {rend([](auto& f) { return adresse(f.ParamToValue(8)); }), "ParamToValue(8)"},
        {rend([](auto& f) { return adresse(f.ParamToUnit(8)); }), "ParamToUnit(8)"},
        {vide([](auto& f) { f.MiseAJourTableValeurDefaut(1); }), "MiseAJourTableValeurDefaut(1)"},
        {vide([](auto& f) { f.SetValeurDefaut(4, 0.5f); }), "SetValeurDefaut(4,0.5)"},
        {rend([](auto& f) { return f.GetValeurDefaut(4); }), "GetValeurDefaut(4)"},
        {rend([](auto& f) { return f.GetTypeComposantGraphique(454); }), "GetTypeComposantGraphique(454)"},
        {vide([this](auto& f) { f.SetMatriceFloat(2, cellules, 4); }), "SetMatriceFloat(2," + M + ",4)"},
        {vide([this](auto& f) { f.GetMatriceFloat(2, cellules, 4); }), "GetMatriceFloat(2," + M + ",4)"},
        {rend([](auto& f) { return f.RetourneUseFactory(); }), "RetourneUseFactory()"},
        {rend([](auto& f) { return f.RetourneTriCourant(8); }), "RetourneTriCourant(8)"},
        {rend([](auto& f) { return f.RetourneGroupeCourant(7); }), "RetourneGroupeCourant(7)"},
        {rend([](auto& f) { return f.RetourneUsineCourant(); }), "RetourneUsineCourant()"},
        {rend([](auto& f) { return f.RetournePresetCourant(); }), "RetournePresetCourant()"},
        {rend([](auto& f) { return f.RetourneNombreGroupe(8, 2); }), "RetourneNombreGroupe(8,2)"},
        {rend([](auto& f) { return f.RetourneNombreSousGroupe(7, 3); }), "RetourneNombreSousGroupe(7,3)"},
        {rend([](auto& f) { return f.RetourneNombrePreset(7, 1, 2); }), "RetourneNombrePreset(7,1,2)"},
        {vide([this](auto& f) { f.RetourneNomPreset(a, b, c, 1, 2, 3); }),
         "RetourneNomPreset(" + A + "," + B + "," + C + ",1,2,3)"},
        {vide([this](auto& f) { f.RetourneNomGroupe(a, b, 4, 5); }), "RetourneNomGroupe(" + A + "," + B + ",4,5)"},
        {rend([](auto& f) { return f.RetourneNbrListeChamp(6); }), "RetourneNbrListeChamp(6)"},
        {vide([this](auto& f) { f.RetourneNomListeChamp(6, a, 9); }), "RetourneNomListeChamp(6," + A + ",9)"},
        {rend([](auto& f) { return f.NouveauPreset(1); }), "NouveauPreset(1)"},
        {rend([](auto& f) { return f.EffacePreset(1, 2, 3); }), "EffacePreset(1,2,3)"},
        {rend([](auto& f) { return f.EffaceBanque(1, 2); }), "EffaceBanque(1,2)"},
        {vide([](auto& f) { f.ChangementUsine(); }), "ChangementUsine()"},
        {vide([this](auto& f) { f.ChangeAllNomGroupe(5, a); }), "ChangeAllNomGroupe(5," + A + ")"},
        {vide([this](auto& f) { f.ChangeNomPreset(a); }), "ChangeNomPreset(" + A + ")"},
        {vide([](auto& f) { f.ChangePreset(11); }), "ChangePreset(11)"},
        {vide([](auto& f) { f.ChangeGroupePreset(1, 2, 3); }), "ChangeGroupePreset(1,2,3)"},
        {vide([this](auto& f) { f.ImportBanque(a); }), "ImportBanque(" + A + ")"},
        {rend([](auto& f) { return f.RetourneNombreImportes(); }), "RetourneNombreImportes()"},
        {rend([](auto& f) { return f.RetourneNombreLaisses(); }), "RetourneNombreLaisses()"},
        {rend([](auto& f) { return f.RetourneResultatSauvegarde(); }), "RetourneResultatSauvegarde()"},
        {vide([this](auto& f) { f.ExportBanque(a, b); }), "ExportBanque(" + A + "," + B + ")"},
        {vide([this](auto& f) { f.ExportPreset(b, a); }), "ExportPreset(" + B + "," + A + ")"},
        {vide([](auto& f) { f.InitImageDisqueRecherchePreset(); }), "InitImageDisqueRecherchePreset()"},
        {vide([this](auto& f) { f.ChangeNomBanque(a); }), "ChangeNomBanque(" + A + ")"},
        {vide([this](auto& f) { f.ChangeNomAuteur(a); }), "ChangeNomAuteur(" + A + ")"},
        {vide([this](auto& f) { f.ChangeNomProjet(a); }), "ChangeNomProjet(" + A + ")"},
        {vide([this](auto& f) { f.ChangeNomGenre(a); }), "ChangeNomGenre(" + A + ")"},
        {vide([this](auto& f) { f.ChangeNomType(a); }), "ChangeNomType(" + A + ")"},
        {vide([this](auto& f) { f.ChangeNomFeeling(a); }), "ChangeNomFeeling(" + A + ")"},
        {rend([](auto& f) { return f.GetControlMidi(30); }), "GetControlMidi(30)"},
        {vide([](auto& f) { f.SetControlMidi(30, 74); }), "SetControlMidi(30,74)"},
        {vide([](auto& f) { f.ApprentissageControlMIDI(30); }), "ApprentissageControlMIDI(30)"},
        {vide([](auto& f) { f.ArretApprentissageControlMIDI(); }), "ArretApprentissageControlMIDI()"},
        {vide([](auto& f) { f.setMIDI_Index(30); }), "setMIDI_Index(30)"},
        {vide([](auto& f) { f.FenetreEditeur(1); }), "FenetreEditeur(1)"},
    };
    for (const Appel& appel : appels) {
        // Each operation is checked on its own, so the journal must not carry lines from the
        // previous one.
        effet.journal.clear();
        const std::string rendu = appel.faire(facade);
        // Exactly one effect call per facade operation. ASSERT stops at the first operation that
        // makes none or several, and names it.
        ASSERT_EQ(effet.journal.size(), 1u) << appel.attendu;
        EXPECT_EQ(effet.dernier(), appel.attendu);
        // Every answer is the effect's own: 7, 0.625 or its text buffer.
        if (!rendu.empty()) {
            // The answer must be one of the recorder's reply values, unchanged by the facade.
            EXPECT_TRUE(rendu == "7" || rendu == "0.625" || rendu == adresse(effet.reponseTexte))
                << appel.attendu << " answered " << rendu;
        }
    }
}

TEST_F(Facade, MultiParameterIsTheParameterAndNeverSeveral) {
    // A value other than the default 0.625, so the result can only have come from this call.
    effet.reponseFloat = 0.375f;
    // Both outputs start at values the facade must overwrite: -1 and true.
    float value = -1.0f;
    bool several = true;
    facade.getMultiParameter(17, value, several);
    EXPECT_FALSE(several);
    EXPECT_EQ(value, 0.375f);
    EXPECT_EQ(value, facade.getParameter(17));
    // Only one effect call is behind the multi-parameter: getParameter(17), logged before the
    // check's own getParameter.
    EXPECT_EQ(effet.journal.front(), "getParameter(17)");
}

TEST_F(Facade, MidiTestAnswersExactlyZeroOrOne) {
    // Any nonzero answer becomes 1 and zero stays 0. For example, 95 gives 1, and so do -1 and 1
    // << 30.
    for (int answer : {0, 1, 2, -1, 95, 1 << 30}) {
        effet.reponseEntier = answer;
        EXPECT_EQ(facade.TestParametreMidifiable(12), answer ? 1 : 0) << answer;
    }
    EXPECT_EQ(effet.dernier(), "TestParametreMidifiable(12)");
}

TEST_F(Facade, KnobModeIsZeroWithoutAskingTheEffect) {
    effet.reponseEntier = 1;
    EXPECT_EQ(facade.getKnobMode(), 0);
    // The facade answers without calling the effect.
    EXPECT_TRUE(effet.journal.empty());
    // Forwarded, unlike getKnobMode, so it returns the effect's 1.
    EXPECT_EQ(facade.RetourneModeDualKnob(), 1);  // the concentric-knob option is read there
}

TEST_F(Facade, KnowsItsHubOnceTold) {
    EXPECT_EQ(facade.getInterfaceComposantGraphique(), nullptr);
    // Built with a null argument; only the two-way link is exercised, and no effect call is made.
    CInterfaceComposantGraphique hub(nullptr);
    facade.setInterfaceComposantGraphique(&hub);
    hub.setInterfaceEffetVst(&facade);
    EXPECT_EQ(facade.getInterfaceComposantGraphique(), &hub);
    EXPECT_EQ(hub.getInterfaceEffetVst(), &facade);
    EXPECT_TRUE(effet.journal.empty());
}

// An editor's adapter appends its own operations and reaches the effect as the base does.
class AdaptateurEssai : public CInterfaceEffetVst {
public:
    using CInterfaceEffetVst::CInterfaceEffetVst;
    // Goes through effet(), so the extra operation reaches the same recorder that was given to the
    // constructor, as the journal check below shows.
    virtual void Supplement() { effet()->ChangementUsine(); }
};

TEST_F(Facade, AnAdapterExtendsIt) {
    AdaptateurEssai adaptateur(&effet);
    CInterfaceEffetVst& base = adaptateur;
    base.setParameter(1, 0.5f);
    adaptateur.Supplement();
    // One shared journal for both calls, in call order: the inherited operation first, then the
    // adapter's own.
    EXPECT_EQ(effet.journal, (std::vector<std::string>{"setParameter(1,0.5)", "ChangementUsine()"}));
}

}  // namespace
