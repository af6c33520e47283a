// The derived flags of the button word: fine, left and command, for each word a gesture
// of the knobs and faders gives.
#include "classesGraphiques36/elements/Gestes.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
    long mot;
    bool fin, gauche, gaucheBrut, commande, apprentissage;
};

// Left 2, middle 4, right 8, Shift 16, Command 32, Option 64, Control 128.
constexpr Cas kCas[] = {
    {0, false, false, false, false, false},
    {2, false, true, true, false, false},             // left drag
    {8, true, false, false, false, false},            // right drag: fine
    {2 | 16, true, false, true, false, false},        // Shift with the left button: fine, not left
    {4, false, false, false, false, false},           // middle button
    {2 | 32, false, true, true, true, false},         // Command-click: back to the default
    {8 | 32, true, false, false, true, false},        // Command with the right button: store the default
    {2 | 16 | 32, true, false, true, true, false},    // Command with Shift: store the default
    {2 | 32 | 128, false, true, true, false, true},   // Control and Command: learning, no default gesture
    {8 | 32 | 128, true, false, false, false, true},  // the same with the right button
    {2 | 128, false, true, true, false, false},       // Control alone
    {2 | 64, false, true, true, false, false},        // Option: no gesture of its own
    {2 | 1024, false, true, true, false, false},      // a double click counts as a click
};

TEST(Gestes, LesDrapeauxDeChaqueMot) {
    for (const Cas& c : kCas) {
        SCOPED_TRACE(c.mot);
        EXPECT_EQ(gestes::fin(c.mot), c.fin);
        EXPECT_EQ(gestes::gauche(c.mot), c.gauche);
        EXPECT_EQ(gestes::gaucheBrut(c.mot), c.gaucheBrut);
        EXPECT_EQ(gestes::commande(c.mot), c.commande);
        EXPECT_EQ(gestes::apprentissage(c.mot), c.apprentissage);
        const auto d = gestes::Drapeaux::depuis(c.mot);
        EXPECT_EQ(d.fin, c.fin);
        EXPECT_EQ(d.gauche, c.gauche);
        EXPECT_EQ(d.commande, c.commande);
    }
}

// The word is the one the widgets were designed around.
static_assert(gestes::kBoutonGauche == 2 && gestes::kBoutonDroit == 8 && gestes::kMajuscule == 16);
static_assert(gestes::kCommande == 32 && gestes::kControle == 128 && gestes::kMasqueFin == 24);

}  // namespace
