// A stand-in for Dovrena's effect as its editor sees it (CDovrenaFonctions): the shared
// stand-in (its preset tree, parameters and log of commands); Dovrena adds nothing beyond
// the idle work the shared one counts, and no linked settings.
#pragma once

#include "interface/FonctionsVST.h"
#include "tests/support/faux_effet.h"

class FauxDovrena : public FauxEffet<CDovrenaFonctions> {
public:
    int ParametreEntraine(int) override { return -1; }
};
