// The on-screen keyboards, both kinds on one geometry (claviers_essai.h), built by the hub
// and driven through the offscreen presenter as a window drives them: their numbering and
// lighting, their layouts, the key under each point, the notes, velocities, channels and
// buttons the effect hears for each gesture, the held notes, the newer keyboard's frames,
// deep copies, and a storm of gestures after which every note-on has had its note-off and
// every edit its end.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/ElementClavier.h"
#include "classesGraphiques36/elements/ElementClavierNouveau.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/claviers_essai.h"

namespace {

using claviers::Plage;

constexpr int kTag = 40;
constexpr long kX = 20, kY = 30;  // where the hub places the keyboards in the frame

enum class Sorte { Ancien, Nouveau };

std::string nomSorte(const testing::TestParamInfo<Sorte>& info) {
    return info.param == Sorte::Ancien ? "ElementClavier" : "ElementClavierNouveau";
}

// A point given relative to the keyboard, in the frame.
CPoint P(long x, long y) { return CPoint(kX + x, kY + y); }

std::string note(int n, int velocity, long buttons) {
    return "TraitEvenement(" + std::to_string(n) + "," + std::to_string(velocity) + ",-1," + std::to_string(buttons) +
           ")";
}
std::string on(int n, long buttons = kLButton) { return note(n, 60, buttons); }
std::string off(int n, long buttons = kLButton) { return note(n, 0, buttons); }

class Claviers : public ::testing::TestWithParam<Sorte> {
protected:
    Claviers() {
        hub.setInterfaceEffetVst(&b.facade);
        b.facade.setInterfaceComposantGraphique(&hub);
    }

    // Built by the hub from descriptor `type` (0: C4 to C5, 1: E3 to B4, 2: C3 to B4).
    CClavierCommun* construit(long type = 0, CViewContainer* container = nullptr) {
        CControl* c = GetParam() == Sorte::Ancien ? hub.InitClavier(kX, kY, kTag, type, &b.ecouteur, container)
                                                  : hub.InitClavierNouveau(kX, kY, kTag, type, &b.ecouteur, container);
        return dynamic_cast<CClavierCommun*>(c);
    }
    // Built by hand on a range, attached to nothing; the caller forgets it.
    CClavierCommun* horsHub(Plage p) {
        const CRect r(kX, kY, kX + claviers::kLargeurFond, kY + claviers::kHauteurFond);
        if (GetParam() == Sorte::Ancien) {
            ancien_.push_back(std::make_unique<CTypeClavier>(images.type(p)));
            return new CElementClavier(r, &b.ecouteur, kTag, &b.facade, p.premiereOctave, p.derniereOctave,
                                       p.premiereNote, p.derniereNote, ancien_.back().get(), images.fond_);
        }
        nouveau_.push_back(std::make_unique<CTypeClavierNouveau>(images.typeNouveau(p)));
        return new CElementClavierNouveau(r, &b.ecouteur, kTag, &b.facade, p.premiereOctave, p.derniereOctave,
                                          p.premiereNote, p.derniereNote, nouveau_.back().get(), nullptr);
    }
    std::vector<std::string> notes() const { return b.appels("TraitEvenement"); }
    // The keys lit, by index.
    static std::vector<int> allumees(const CClavierCommun& c) {
        std::vector<int> out;
        for (int k = 0; k < c.nombreTouches(); ++k)
            if (c.etat(k) != 0) out.push_back(k);
        return out;
    }

    claviers::Images images;
    banc::Banc b;
    claviers::Hub hub{b.frame, images};
    std::vector<std::unique_ptr<CTypeClavier>> ancien_;
    std::vector<std::unique_ptr<CTypeClavierNouveau>> nouveau_;
};

INSTANTIATE_TEST_SUITE_P(DeuxSortes, Claviers, testing::Values(Sorte::Ancien, Sorte::Nouveau), nomSorte);

// ---------------------------------------------------------------------------------------
// Range and numbering

TEST_P(Claviers, RangesGiveTheirKeysAndNotes) {
    struct Cas {
        Plage plage;
        int touches;
        std::vector<std::pair<int, int>> toucheNote;  // key -> MIDI note
        std::vector<std::pair<int, int>> noteTouche;  // MIDI note -> NoteMidiToNoteAffiche
    };
    const Cas cas[] = {
        {{3, 4, 0, 11}, 24, {{0, 36}, {13, 49}, {23, 59}}, {{36, 0}, {49, 13}, {59, 23}, {60, -1}, {35, -1}, {-1, -1}}},
        // From E3: a note of octave 3 below E names no key (callers take [0, count) only).
        {{3, 4, 4, 11}, 20, {{0, 40}, {19, 59}}, {{40, 0}, {38, -2}, {52, 12}, {59, 19}, {64, -1}}},
        {{4, 5, 0, 0}, 13, {{0, 48}, {12, 60}}, {{48, 0}, {60, 12}, {61, 13}, {72, -1}}},
        {{4, 4, 5, 5}, 1, {{0, 53}}, {{53, 0}, {52, -1}, {54, 1}}},
        {{5, 4, 0, 0}, 0, {}, {{60, -1}}},  // ends before it begins: no key
        {{4, 4, 7, 3}, 0, {}, {{50, -5}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.plage.premiereOctave << "/" << c.plage.premiereNote << " to "
                                        << c.plage.derniereOctave << "/" << c.plage.derniereNote);
        CClavierCommun* k = horsHub(c.plage);
        EXPECT_EQ(k->nombreTouches(), c.touches);
        for (auto [touche, midi] : c.toucheNote) EXPECT_EQ(k->NoteAfficheToNoteMidi(touche), midi) << touche;
        for (auto [midi, touche] : c.noteTouche) EXPECT_EQ(k->NoteMidiToNoteAffiche(midi), touche) << midi;
        for (int note_ : {-3, 0, 49, 200}) k->MiseAJourClavier(kTag, note_, 1);  // nothing out of range
        k->forget();
    }
}

TEST_P(Claviers, KeysAreLitOnlyThroughTheHubsKeyboardUpdate) {
    struct Pas {
        int note, etat;
        std::vector<int> allumees;
    };
    // Descriptor 2: C3 to B4, 24 keys (MIDI 36 to 59).
    CClavierCommun* k = construit(2);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->nombreTouches(), 24);
    for (const Pas& p :
         {Pas{49, 1, {13}}, Pas{36, 7, {0, 13}}, Pas{59, 1, {0, 13, 23}}, Pas{60, 1, {0, 13, 23}},
          Pas{35, 1, {0, 13, 23}}, Pas{49, 0, {0, 23}}, Pas{-1, 0, {}}, Pas{50, 1, {14}}, Pas{-7, 1, {}}}) {
        hub.MiseAJourClavier(kTag, p.note, p.etat);
        EXPECT_EQ(allumees(*k), p.allumees) << "note " << p.note << " state " << p.etat;
        EXPECT_TRUE(k->isDirty());
        b.presenter->idle();
        b.presenter->update();
        EXPECT_FALSE(k->isDirty());
    }
    EXPECT_EQ(k->etat(1), 0);
    hub.MiseAJourClavier(kTag, 37, 5);
    EXPECT_EQ(k->etat(1), 5);  // the state as given

    // From E3 (descriptor 1): D3 lies below the first key, C5 above the last.
    CClavierCommun* e = construit(1);
    hub.MiseAJourClavier(kTag, -1, 0);
    for (int n : {38, 39, 60, 72}) hub.MiseAJourClavier(kTag, n, 1);
    EXPECT_TRUE(allumees(*e).empty());
    hub.MiseAJourClavier(kTag, 40, 1);
    EXPECT_EQ(allumees(*e), std::vector<int>{0});
    EXPECT_TRUE(b.effet.journal.empty());  // lighting calls nothing back
}

// ---------------------------------------------------------------------------------------
// Layout: the same zones on both kinds, relative to the keyboard; the pictures' rectangles
// in the frame (the keyboard at (20, 30), pictures from an offset of (1, 1)).

TEST_P(Claviers, KeysAreLaidOutFromTheirDescriptor) {
    struct Cas {
        int touche;
        CRect zone;
        std::vector<CRect> exclusions;  // those that remove something
        CRect dessin;
    };
    const Cas cas[] = {
        {0, {10, 6, 30, 86}, {{24, 6, 30, 56}}, {29, 35, 51, 117}},                           // C
        {1, {24, 6, 36, 56}, {}, {43, 35, 57, 87}},                                           // C sharp
        {2, {30, 6, 50, 86}, {{30, 6, 36, 56}, {44, 6, 50, 56}}, {49, 35, 71, 117}},          // D
        {3, {44, 6, 56, 56}, {}, {63, 35, 77, 87}},                                           // D sharp
        {4, {50, 6, 70, 86}, {{50, 6, 56, 56}}, {69, 35, 91, 117}},                           // E
        {5, {70, 6, 90, 86}, {{84, 6, 90, 56}}, {89, 35, 111, 117}},                          // F
        {6, {84, 6, 96, 56}, {}, {103, 35, 117, 87}},                                         // F sharp
        {9, {110, 6, 130, 86}, {{110, 6, 116, 56}, {124, 6, 130, 56}}, {129, 35, 151, 117}},  // A
        {10, {124, 6, 136, 56}, {}, {143, 35, 157, 87}},                                      // A sharp
        {11, {130, 6, 150, 86}, {{130, 6, 136, 56}}, {149, 35, 171, 117}},                    // B
        {12, {150, 6, 170, 86}, {{164, 6, 170, 56}}, {169, 35, 191, 117}},                    // the last C
    };
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getViewSize(), CRect(20, 30, 200, 126));  // the background's size
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touche);
        const ZoneClic& z = k->zone(c.touche);
        EXPECT_EQ(z.zone, c.zone);
        std::vector<CRect> effectives;
        for (int i = 0; i < z.nbrExclusions; ++i)
            if (!z.exclusions[i].isEmpty()) effectives.push_back(z.exclusions[i]);
        EXPECT_EQ(effectives, c.exclusions);
        // The older keyboard counts only its shape's notches; the newer always has two.
        EXPECT_EQ(z.nbrExclusions, GetParam() == Sorte::Ancien ? static_cast<int>(c.exclusions.size()) : 2);
        EXPECT_EQ(k->rectangleDessin(c.touche), c.dessin);
    }
}

// ---------------------------------------------------------------------------------------
// The key under the pointer, heard through a click

TEST_P(Claviers, AClickPlaysTheKeyUnderItsPoint) {
    struct Cas {
        CPoint point;  // relative to the keyboard
        int note;      // -1: no key
    };
    const Cas cas[] = {
        {{15, 70}, 48},                   // C below the black keys
        {{25, 30}, 49},                   // in C's notch: C sharp
        {{33, 30}, 49},                   // in D's left notch: C sharp
        {{40, 30}, 50},                   // D between its notches
        {{24, 55}, 49},                   // C sharp's last row
        {{24, 56}, 48},                   // below C sharp: its bottom and C's notch bottom are outside
        {{33, 56}, 50},  {{86, 20}, 54},  // F sharp
        {{90, 70}, 55},                   // G's left column is inside
        {{15, 6}, -1},                    // a zone's top row is outside
        {{15, 7}, 48},   {{10, 70}, 48},  // its left column inside
        {{9, 70}, -1},                    // left of the keys
        {{15, 85}, 48},  {{15, 86}, -1},  // its bottom outside
        {{169, 70}, 60},                  // the last C
        {{170, 70}, -1},                  // its right column outside
        {{166, 20}, -1},                  // the last C's notch: no black key follows it
    };
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.h << ", " << c.point.v << ")");
        b.oublie();
        b.presenter->click(P(c.point.h, c.point.v), kLButton);
        if (c.note < 0)
            EXPECT_TRUE(notes().empty());
        else
            EXPECT_EQ(notes(), (std::vector<std::string>{on(c.note), off(c.note)}));
        EXPECT_EQ(k->ToucheSous(c.point), c.note < 0 ? -1 : c.note - 48);
    }
    EXPECT_TRUE(b.editeur.equilibre());
}

// ---------------------------------------------------------------------------------------
// Gestures

struct Evenement {
    enum Quoi { Presse, Bouge, Relache } quoi;
    CPoint point;  // relative to the keyboard
    long boutons;
};

void joue(banc::Banc& b, const std::vector<Evenement>& geste) {
    for (const Evenement& e : geste) {
        const CPoint p = P(e.point.h, e.point.v);
        switch (e.quoi) {
            case Evenement::Presse:
                b.presenter->mouseDown(p, e.boutons);
                break;
            case Evenement::Bouge:
                b.presenter->mouseMove(p, e.boutons);
                break;
            case Evenement::Relache:
                b.presenter->mouseUp(p, e.boutons);
                break;
        }
    }
}

constexpr CPoint kDo{15, 70}, kDo2{16, 70}, kRe{40, 70}, kRe2{41, 70}, kDessous{15, 90};
constexpr long kG = kLButton, kD = kRButton, kGMaj = kLButton | kShift;

TEST_P(Claviers, GesturesPlayTheirNotesInOrder) {
    using E = Evenement;
    struct Cas {
        const char* nom;
        int reponse;  // the effect's answer to a note
        std::vector<Evenement> geste;
        std::vector<std::string> notes;
    };
    const Cas cas[] = {
        {"a key is heard at the event after the one that reached it",
         0,
         {{E::Presse, kDo, kG}, {E::Bouge, kRe, kG}, {E::Bouge, kRe2, kG}, {E::Relache, kRe2, kG}},
         {on(48), off(48), on(50), off(50)}},
        {"released after a single move over the next key",
         0,
         {{E::Presse, kDo, kG}, {E::Bouge, kRe, kG}, {E::Relache, kRe, kG}},
         {on(48), off(48)}},
        {"moves within a key send nothing more",
         0,
         {{E::Presse, kDo, kG}, {E::Bouge, kDo2, kG}, {E::Bouge, kDo, kG}, {E::Relache, kDo, kG}},
         {on(48), off(48)}},
        {"over no key the key sounds on",
         0,
         {{E::Presse, kDo, kG},
          {E::Bouge, kDessous, kG},
          {E::Bouge, kDessous, kG},
          {E::Bouge, kRe, kG},
          {E::Bouge, kRe2, kG},
          {E::Relache, kRe2, kG}},
         {on(48), off(48), on(50), off(50)}},
        {"the right button's word", 0, {{E::Presse, kRe, kD}, {E::Relache, kRe, kD}}, {on(50, kD), off(50, kD)}},
        {"held: the right button, an effect that answers 1",
         1,
         {{E::Presse, kDo, kD}, {E::Bouge, kRe, kD}, {E::Bouge, kRe2, kD}, {E::Relache, kRe2, kD}},
         {on(48, kD), on(50, kD)}},
        {"held: Shift", 1, {{E::Presse, kDo, kGMaj}, {E::Relache, kDo, kGMaj}}, {on(48, kGMaj)}},
        {"not held when the effect answers 0",
         0,
         {{E::Presse, kDo, kD}, {E::Bouge, kRe, kD}, {E::Bouge, kRe2, kD}, {E::Relache, kRe2, kD}},
         {on(48, kD), off(48, kD), on(50, kD), off(50, kD)}},
        {"not held without the right button or Shift",
         1,
         {{E::Presse, kDo, kG}, {E::Relache, kDo, kG}},
         {on(48), off(48)}},
        // The modifiers of the event before the one that scans the key count.
        {"Shift at the event that reached the key holds it",
         1,
         {{E::Presse, kDo, kG}, {E::Bouge, kRe, kGMaj}, {E::Bouge, kRe2, kG}, {E::Relache, kRe2, kG}},
         {on(48), off(48), on(50)}},
        {"a held key left for another is not released",
         1,
         {{E::Presse, kDo, kD}, {E::Bouge, kRe, kG}, {E::Bouge, kRe2, kG}, {E::Relache, kRe2, kG}},
         {on(48, kD), on(50), off(50)}},
        {"a move without a button plays nothing", 0, {{E::Bouge, kDo, 0}, {E::Bouge, kRe, 0}, {E::Bouge, kRe2, 0}}, {}},
        {"a press that misses every key plays nothing, nor do its moves over no key",
         0,
         {{E::Presse, kDessous, kG}, {E::Bouge, kDessous, kG}, {E::Relache, kDessous, kG}},
         {}},
        // Begun elsewhere in the window: the keyboard never gets its release.
        {"a drag begun outside the keyboard plays nothing",
         0,
         {{E::Presse, {300, 250}, kG}, {E::Bouge, kDo, kG}, {E::Bouge, kRe, kG}, {E::Relache, kRe, kG}},
         {}},
        // A second press on the keyboard begins anew: the key it leaves is released first.
        {"a second press during a press",
         0,
         {{E::Presse, kDo, kG}, {E::Presse, kRe, kG | kD}, {E::Relache, kRe, kG}},
         {on(48), off(48, kG | kD), on(50, kG | kD), off(50)}},
        // A press elsewhere takes the pointer from the keyboard, which gets no release.
        {"a press elsewhere during a press",
         0,
         {{E::Presse, kDo, kG}, {E::Presse, {300, 250}, kG | kD}, {E::Relache, {300, 250}, kG}},
         {on(48), off(48)}},
    };
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        b.oublie();
        b.effet.reponseEntier = c.reponse;
        joue(b, c.geste);
        EXPECT_EQ(notes(), c.notes);
        EXPECT_TRUE(b.editeur.equilibre());
        b.presenter->leave();
    }
}

// Everything the effect hears of one drag: the buttons of every event with a button, and, on
// the newer keyboard, the release's IndiqueBoutons(0, tag) before its note-off.
TEST_P(Claviers, ADragTellsTheEffectItsButtonsAndTheHostOneEdit) {
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    b.oublie();
    joue(b, {{Evenement::Presse, kDo, kG}, {Evenement::Bouge, kRe, kG}, {Evenement::Bouge, kRe2, kG}});
    EXPECT_EQ(b.editeur.ouvertes[kTag], 1);
    joue(b, {{Evenement::Relache, kRe2, kG}});
    const std::string ib = "IndiqueBoutons(2,40)";
    std::vector<std::string> attendu = {ib, on(48), ib, ib, off(48), on(50)};
    if (GetParam() == Sorte::Nouveau) attendu.push_back("IndiqueBoutons(0,40)");
    attendu.push_back(off(50));
    EXPECT_EQ(b.effet.journal, attendu);
    EXPECT_EQ(b.editeur.debuts, 1);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.ecouteur.debuts, 1);
    EXPECT_EQ(b.ecouteur.fins, 1);
    EXPECT_TRUE(b.ecouteur.valeurs.empty());  // a keyboard reports no value
    EXPECT_EQ(k->toucheCourante(), 2);        // kept until the next press
}

// Random presses, moves and releases with every button: the host hears as many ends as
// begins, and the notes come in pairs, each note-on followed by its own note-off, so that no
// note is left sounding.
TEST_P(Claviers, AStormOfGesturesLeavesNoNoteSoundingAndEveryEditEnded) {
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    b.oublie();
    std::mt19937 alea(33);
    const long boutons[] = {kG, kD, kGMaj, kG | kD, kD | kShift, kG | kControl, kMButton};
    auto point = [&](bool dehors) {
        std::uniform_int_distribution<long> x(dehors ? -40 : 0, dehors ? 260 : 179);
        std::uniform_int_distribution<long> y(dehors ? -40 : 0, dehors ? 200 : 95);
        return P(x(alea), y(alea));
    };
    for (int i = 0; i < 3000; ++i) {
        const long bouton = boutons[alea() % std::size(boutons)];
        switch (alea() % 7) {
            case 0:
                b.presenter->mouseDown(point(alea() % 4 == 0), bouton);
                break;
            case 1:
                b.presenter->mouseUp(point(true), bouton);
                break;
            case 2:
                b.presenter->mouseMove(point(true), 0);
                break;
            default:
                b.presenter->mouseMove(point(true), bouton);
                break;
        }
    }
    b.presenter->mouseUp(P(0, 0), kG);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_GT(b.editeur.debuts, 100);
    EXPECT_EQ(b.ecouteur.debuts, b.ecouteur.fins);
    const std::vector<std::string> n = notes();
    ASSERT_GT(n.size(), 100u);
    ASSERT_EQ(n.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
        const std::string a = n[i].substr(0, n[i].find(',') + 1), z = n[i + 1].substr(0, n[i + 1].find(',') + 1);
        ASSERT_EQ(a, z) << "note " << i;
        ASSERT_NE(n[i].find(",60,-1,"), std::string::npos) << n[i];
        ASSERT_NE(n[i + 1].find(",0,-1,"), std::string::npos) << n[i + 1];
    }
    (void)k;
}

// ---------------------------------------------------------------------------------------
// Copies, the hub's build

TEST_P(Claviers, ACopyHasItsOwnStatesZonesAndRectangles) {
    CClavierCommun* k = construit();
    ASSERT_NE(k, nullptr);
    hub.MiseAJourClavier(kTag, 48, 1);
    hub.MiseAJourClavier(kTag, 52, 1);
    auto* copie = dynamic_cast<CClavierCommun*>(k->newCopy());
    ASSERT_NE(copie, nullptr);
    EXPECT_TRUE(copie->isTypeOf(GetParam() == Sorte::Ancien ? "CElementClavier" : "CElementClavierNouveau"));
    EXPECT_EQ(allumees(*copie), (std::vector<int>{0, 4}));
    ASSERT_EQ(copie->nombreTouches(), 13);
    for (int t = 0; t < 13; ++t) {
        EXPECT_EQ(copie->zone(t).zone, k->zone(t).zone);
        EXPECT_EQ(copie->rectangleDessin(t), k->rectangleDessin(t));
    }
    EXPECT_NE(&copie->zone(0), &k->zone(0));
    EXPECT_NE(&copie->rectangleDessin(0), &k->rectangleDessin(0));

    hub.MiseAJourClavier(kTag, -1, 0);  // reaches the original only
    EXPECT_TRUE(allumees(*k).empty());
    EXPECT_EQ(allumees(*copie), (std::vector<int>{0, 4}));
    copie->MiseAJourClavier(kTag, 55, 1);
    EXPECT_EQ(k->etat(7), 0);

    // The copy is drawn, then goes (with its own arrays); the original plays on.
    b.frame->addView(copie);
    b.presenter->update();
    b.frame->removeView(copie);
    b.presenter->click(P(15, 70), kG);
    EXPECT_EQ(notes(), (std::vector<std::string>{on(48), off(48)}));
    b.presenter->update();
}

TEST_P(Claviers, TheHubBuildsTheKeyboardFromItsDescriptor) {
    const bool ancien = GetParam() == Sorte::Ancien;
    CViewContainer* page = new CViewContainer(CRect(0, 0, 300, 200), b.frame);
    b.frame->addView(page);
    CClavierCommun* k = construit(1, page);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(page->isChild(k));
    EXPECT_EQ(k->nombreTouches(), 20);  // the descriptor's range: E3 to B4
    EXPECT_EQ(k->NoteAfficheToNoteMidi(0), 40);
    EXPECT_TRUE(k->isTypeOf(ancien ? "CElementClavier" : "CElementClavierNouveau"));
    EXPECT_FALSE(k->isTypeOf(ancien ? "CElementClavierNouveau" : "CElementClavier"));
    EXPECT_TRUE(k->isTypeOf("CControl"));
    EXPECT_EQ(k->getBackground(), ancien ? images.fond_ : images.fondNouveau_);
    // The update interface's defaults for the rest.
    EXPECT_EQ(k->GetIndexVST(kX + 15, kY + 70), -1);
    EXPECT_EQ(k->GetTagVST(), -1);
    EXPECT_EQ(hub.GetIndexVST(kX + 15, kY + 70), -1);
    hub.MiseAJourClavier(kTag, 41, 1);
    EXPECT_EQ(k->etat(1), 1);
    // A value pushed to its tag only redraws it.
    b.presenter->update();
    ASSERT_TRUE(b.presenter->pendingArea().isEmpty());
    hub.MiseAjourComposantGraphique(kTag, 0.75f);
    EXPECT_EQ(b.presenter->pendingArea(), CRect(20, 30, 200, 126));
    EXPECT_EQ(k->etat(1), 1);

    const int avant = page->getNbViews();
    EXPECT_EQ(
        ancien ? hub.InitClavier(0, 0, kTag, 3, nullptr, page) : hub.InitClavierNouveau(0, 0, kTag, 3, nullptr, page),
        nullptr);
    EXPECT_EQ(
        ancien ? hub.InitClavier(0, 0, kTag, -1, nullptr, page) : hub.InitClavierNouveau(0, 0, kTag, -1, nullptr, page),
        nullptr);
    EXPECT_EQ(page->getNbViews(), avant);
}

// ---------------------------------------------------------------------------------------
// What each kind draws with

class ClavierAncien : public Claviers {};
INSTANTIATE_TEST_SUITE_P(Ancien, ClavierAncien, testing::Values(Sorte::Ancien), nomSorte);

TEST_P(ClavierAncien, EachShapeHasItsPicture) {
    auto* k = dynamic_cast<CElementClavier*>(construit());
    ASSERT_NE(k, nullptr);
    struct Cas {
        int forme, touche;
        CBitmap* image;
    };
    const Cas cas[] = {
        {0, 12, images.dernierDo_}, {0, 0, images.doFa_},  {3, 5, images.doFa_}, {0, 11, images.doFa_},
        {1, 2, images.re_},         {4, 7, images.sol_},   {5, 9, images.la_},   {2, 4, images.miSi_},
        {6, 11, images.miSi_},      {7, 1, images.noire_}, {8, 1, nullptr},      {-1, 0, nullptr},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(k->RechercheImageTouche(c.forme, c.touche), c.image) << c.forme << " " << c.touche;
}

class ClavierNouveau : public Claviers {
protected:
    CElementClavierNouveau* nouveau(Plage p, int frames = -1) {
        nouveau_.push_back(std::make_unique<CTypeClavierNouveau>(images.typeNouveau(p, frames)));
        const CRect r(kX, kY, kX + 180, kY + 96);
        auto* k = new CElementClavierNouveau(r, &b.ecouteur, kTag, &b.facade, p.premiereOctave, p.derniereOctave,
                                             p.premiereNote, p.derniereNote, nouveau_.back().get(), nullptr);
        b.frame->addView(k);
        return k;
    }
    static std::vector<int> frames(const CElementClavierNouveau& k) {
        std::vector<int> out;
        for (int t = 0; t < k.nombreTouches(); ++t) out.push_back(k.frameTouche(t));
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(Nouveau, ClavierNouveau, testing::Values(Sorte::Nouveau), nomSorte);

// C4 to C5: C, F and the last C have 3 frames, D, E, G, A and B 8, the black keys 2.
TEST_P(ClavierNouveau, EachKeysFrameFollowsItAndTheKeysOnItsLeft) {
    struct Cas {
        std::vector<int> notes;  // lit
        std::vector<int> frames;
    };
    const Cas cas[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // D 5: lit after lit C sharp; E 6: lit, D sharp unlit, D lit; F 2: 3 frames after a
        // lit key; G 6; A 3: unlit between two lit keys.
        {{49, 50, 52, 53, 55, 56}, {0, 1, 5, 0, 6, 2, 0, 6, 1, 3, 0, 0, 0}},
        // The first key (3 frames) and the last C (picture 12, 3 frames), nothing lit before.
        {{48, 60}, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{59, 60}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2}},
        {{57, 58}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 3, 0}},  // B 3: unlit after two lit keys
    };
    CElementClavierNouveau* k = nouveau({});
    EXPECT_EQ(k->imageTouche(12), CElementClavierNouveau::kDernierDo);
    EXPECT_EQ(k->imageTouche(0), 0);
    EXPECT_EQ(k->imageTouche(11), 11);
    for (const Cas& c : cas) {
        k->MiseAJourClavier(kTag, -1, 0);
        for (int n : c.notes) k->MiseAJourClavier(kTag, n, 1);
        EXPECT_EQ(frames(*k), c.frames);
    }

    // 8-frame keys first: D as key 0 shows 4 x L(0); D as key 1 4 x L(1) + L(0).
    CElementClavierNouveau* d0 = nouveau({4, 4, 2, 11});
    d0->MiseAJourClavier(kTag, 50, 1);
    EXPECT_EQ(d0->frameTouche(0), 4);
    d0->MiseAJourClavier(kTag, 51, 1);
    EXPECT_EQ(d0->frameTouche(0), 4);  // what lies to its right does not count
    CElementClavierNouveau* d1 = nouveau({4, 4, 1, 11});
    d1->MiseAJourClavier(kTag, 49, 1);
    EXPECT_EQ(d1->frameTouche(1), 1);
    d1->MiseAJourClavier(kTag, 50, 1);
    EXPECT_EQ(d1->frameTouche(1), 5);
}

// Pictures with fewer frames than the rule asks for show their last frame; a frame count
// below one counts as one.
TEST_P(ClavierNouveau, AFrameBeyondTheStripShowsItsLastFrame) {
    struct Cas {
        int frames;
        std::vector<int> attendues;
    };
    // Lit: C sharp, D, E, G.
    const Cas cas[] = {
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, {0, 3, 3, 3, 3, 1, 2, 3, 1, 2, 0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.frames);
        CElementClavierNouveau* k = nouveau({}, c.frames);
        for (int n : {49, 50, 52, 55}) k->MiseAJourClavier(kTag, n, 1);
        EXPECT_EQ(frames(*k), c.attendues);
        b.presenter->update();  // and draws within its strips
        b.frame->removeView(k);
    }
}

}  // namespace
