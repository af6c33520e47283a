// The component hub: updates fan out to every receiver of an index in registration order,
// hit tests ask the receivers in key order, descriptor tables fill once and never move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "platform/gui/bitmap.h"
#include "tests/classesGraphiques36/recepteur_essai.h"

namespace {

using Journal = std::vector<std::string>;

class Hub : public ::testing::Test {
protected:
    Journal journal;
    CInterfaceComposantGraphique hub{nullptr};
};

TEST_F(Hub, EveryUpdateReachesTheReceiversOfItsTagInRegistrationOrder) {
    RecepteurEssai premier("premier", journal), second("second", journal), autre("autre", journal);
    // Registered out of key order, and "second" before "premier" under 40 only.
    hub.addParameterListener(40, &second);
    hub.addParameterListener(7, &autre);
    hub.addParameterListener(40, &premier);

    struct Cas {
        void (*faire)(CInterfaceComposantGraphique&);
        Journal attendu;
    };
    const Cas cas[] = {
        {[](auto& h) { h.MiseAjourComposantGraphique(40, 0.5f); }, {"second:valeur(40,0.5)", "premier:valeur(40,0.5)"}},
        {[](auto& h) { h.ChangementTypeComposantGraphique(40, 3); }, {"second:type(40,3)", "premier:type(40,3)"}},
        {[](auto& h) { h.AddRemoveComposant(40, 0); }, {"second:montre(40,0)", "premier:montre(40,0)"}},
        {[](auto& h) { h.MiseAJourClavier(40, -1, 1); }, {"second:clavier(40,-1,1)", "premier:clavier(40,-1,1)"}},
        {[](auto& h) { h.MiseAJourMenuSousMenu(40, 2, 5); }, {"second:menu(40,2,5)", "premier:menu(40,2,5)"}},
        // The receivers of an enable order get no tag.
        {[](auto& h) { h.MiseAJourEnableMenu(40, 3.75f, 0); }, {"second:enable(3.75,0)", "premier:enable(3.75,0)"}},
        {[](auto& h) { h.MiseAjourComposantGraphique(7, 1.0f); }, {"autre:valeur(7,1)"}},
        // An index without receivers: nothing.
        {[](auto& h) {
             h.MiseAjourComposantGraphique(8, 1.0f);
             h.ChangementTypeComposantGraphique(41, 1);
             h.AddRemoveComposant(-1, 1);
             h.MiseAJourEnableMenu(0, 1, 1);
         },
         {}},
    };
    for (const Cas& c : cas) {
        journal.clear();
        c.faire(hub);
        EXPECT_EQ(journal, c.attendu);
    }
}

TEST_F(Hub, AReceiverUnderTwoTagsHearsTheTagThatChanged) {
    RecepteurEssai double_("double", journal), voisin("voisin", journal);
    hub.addParameterListener(30, &double_);  // outer ring
    hub.addParameterListener(31, &double_);  // inner disc
    hub.addParameterListener(31, &voisin);
    hub.MiseAjourComposantGraphique(31, 0.25f);
    hub.MiseAjourComposantGraphique(30, 0.75f);
    EXPECT_EQ(journal, (Journal{"double:valeur(31,0.25)", "voisin:valeur(31,0.25)", "double:valeur(30,0.75)"}));
}

TEST_F(Hub, RemovingAPairKeepsTheOthersInOrder) {
    RecepteurEssai a("a", journal), b("b", journal), c("c", journal);
    for (auto* r : {&a, &b, &a, &c}) hub.addParameterListener(5, r);  // the same pair twice
    hub.addParameterListener(6, &a);
    hub.removeParameterListener(5, &a);
    hub.removeParameterListener(5, &a);   // no longer there: nothing
    hub.removeParameterListener(99, &b);  // never there: nothing
    hub.MiseAjourComposantGraphique(5, 1);
    hub.MiseAjourComposantGraphique(6, 1);
    EXPECT_EQ(journal, (Journal{"b:valeur(5,1)", "c:valeur(5,1)", "a:valeur(6,1)"}));
}

TEST_F(Hub, HitTestsAskInKeyOrderAndTheLowestIndexWins) {
    // Three zones overlapping at (50, 50); registered highest index first.
    RecepteurEssai haut("haut", journal, 300, 0, 0, 100, 100);
    RecepteurEssai milieu("milieu", journal, 200, 40, 40, 60, 60);
    RecepteurEssai bas("bas", journal, 100, 50, 50, 51, 51);
    hub.addParameterListener(300, &haut);
    hub.addParameterListener(200, &milieu);
    hub.addParameterListener(100, &bas);

    struct Cas {
        int x, y, attendu;
    };
    const Cas cas[] = {
        {50, 50, 100},  // all three: the lowest index
        {51, 50, 200},  // just past the small zone's right edge
        {40, 40, 200},  // the middle zone's top-left corner is inside
        {60, 45, 300},  // its right edge is not
        {99, 99, 300},  // the large zone's last pixel
        {100, 99, -1},  // outside every zone
        {-5, 50, -1},
    };
    for (const Cas& c : cas) EXPECT_EQ(hub.GetIndexVST(c.x, c.y), c.attendu) << c.x << "," << c.y;

    // The walk stops at the first answer: the higher keys are not asked.
    journal.clear();
    hub.GetIndexVST(50, 50);
    EXPECT_EQ(journal, (Journal{"bas:hit(50,50)"}));
}

TEST_F(Hub, AReceiverUnderTwoTagsIsAskedTwiceAndMayAnswerAnotherIndex) {
    // A concentric knob registered under 30 and 31 that answers 31 (its disc) for the point.
    RecepteurEssai disque("disque", journal, 31, 10, 10, 20, 20);
    hub.addParameterListener(30, &disque);
    hub.addParameterListener(31, &disque);
    EXPECT_EQ(hub.GetIndexVST(15, 15), 31);
    journal.clear();
    EXPECT_EQ(hub.GetIndexVST(0, 0), -1);
    EXPECT_EQ(journal, (Journal{"disque:hit(0,0)", "disque:hit(0,0)"}));
}

TEST_F(Hub, WithoutReceiversAHitTestAnswersMinusOne) { EXPECT_EQ(hub.GetIndexVST(0, 0), -1); }

// A receiver that overrides only the value: it ignores every other order.
class SeulementValeur : public CReceptionMiseAJourComposant {
public:
    int valeurs = 0;
    void MiseAJourComposant(int, float) override { ++valeurs; }
};

TEST_F(Hub, AReceiverIgnoresWhatItDoesNotOverride) {
    SeulementValeur r;
    hub.addParameterListener(9, &r);
    hub.ChangementTypeComposantGraphique(9, 1);
    hub.AddRemoveComposant(9, 0);
    hub.MiseAJourClavier(9, 60, 1);
    hub.MiseAJourMenuSousMenu(9, 1, 1);
    hub.MiseAJourEnableMenu(9, 1, 0);
    EXPECT_EQ(hub.GetIndexVST(0, 0), -1);
    EXPECT_EQ(r.GetTagVST(), -1);
    EXPECT_EQ(r.GetBackground(), nullptr);
    EXPECT_EQ(r.valeurs, 0);
    hub.MiseAjourComposantGraphique(9, 1);
    EXPECT_EQ(r.valeurs, 1);
}

// An editor's hub: its tables hold what its creation operations append.
class HubEditeur : public CInterfaceComposantGraphique {
public:
    explicit HubEditeur(CBitmap* strip) : CInterfaceComposantGraphique(nullptr), strip_(strip) {}
    int creationsSwitch = 0, creationsKick = 0, creationsLed = 0;
    bool ajoutTardif = true;

    void CreationTypeSwitch() override {
        ++creationsSwitch;
        for (int frames = 1; frames <= 40; ++frames)  // enough to make a vector grow several times
            AjouteType(CTypeSwitch(strip_, nullptr, frames, 0, 0, nullptr, nullptr, nullptr));
    }
    void CreationTypeKick() override {
        ++creationsKick;
        AjouteType(CTypeKick(strip_, nullptr, 2, 1, 0, nullptr, nullptr, nullptr));
    }
    void CreationTypeLed() override { ++creationsLed; }  // appends nothing

    // An append outside the creation of its kind.
    bool ajouteSwitch() { return AjouteType(CTypeSwitch(strip_, nullptr, 2, 0, 0, nullptr, nullptr, nullptr)); }

private:
    CBitmap* strip_;
};

TEST(HubTables, FillOnFirstUseOnceAndNeverMove) {
    CBitmap strip(20, 120);
    HubEditeur hub(&strip);
    EXPECT_EQ(hub.NombreTypes<CTypeSwitch>(), 0);
    EXPECT_EQ(hub.creationsSwitch, 0);

    CTypeSwitch* premier = hub.GetTypeSwitch(0);
    ASSERT_NE(premier, nullptr);
    EXPECT_EQ(hub.creationsSwitch, 1);
    EXPECT_EQ(hub.NombreTypes<CTypeSwitch>(), 40);
    CTypeSwitch* dernier = hub.GetTypeSwitch(39);
    EXPECT_EQ(dernier->nbrFrames, 40);
    EXPECT_EQ(dernier->hauteurFrame, 3);

    // Other kinds have their own tables and numbering.
    EXPECT_EQ(hub.GetTypeKick(0)->inverse, 1);
    EXPECT_EQ(hub.GetTypeKick(1), nullptr);
    EXPECT_EQ(hub.creationsKick, 1);

    // Once filled, a table neither refills nor grows: its addresses hold.
    EXPECT_FALSE(hub.ajouteSwitch());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hub.GetTypeSwitch(0), premier);
        EXPECT_EQ(hub.GetTypeSwitch(39), dernier);
    }
    EXPECT_EQ(hub.creationsSwitch, 1);
    EXPECT_EQ(hub.NombreTypes<CTypeSwitch>(), 40);
}

TEST(HubTables, IndicesOutsideTheTableFindNothing) {
    CBitmap strip(20, 120);
    HubEditeur hub(&strip);
    for (int index : {-1, 40, 41, 1 << 30}) EXPECT_EQ(hub.GetTypeSwitch(index), nullptr) << index;
    EXPECT_NE(hub.GetTypeSwitch(0), nullptr);
    // A kind the editor leaves empty has no valid index, and is asked again each time.
    EXPECT_EQ(hub.GetTypeLed(0), nullptr);
    EXPECT_EQ(hub.GetTypeLed(0), nullptr);
    EXPECT_EQ(hub.creationsLed, 2);
    // The hub's own creation operations add nothing.
    CInterfaceComposantGraphique nu(nullptr);
    EXPECT_EQ(nu.GetTypeBoutonRotatif(0), nullptr);
    EXPECT_EQ(nu.GetTypeClavierNouveau(0), nullptr);
    EXPECT_EQ(nu.GetTypeVuMetreAiguille(0), nullptr);
}

}  // namespace
