// The dynamic filter's frame roads allocate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/support/alloc_counter.h"

// Parameterised over a filter variant, so each build named in the instantiation runs the same
// body.
class FiltreDynamiqueAlloc : public ::testing::TestWithParam<CFiltreDynamique::stVariante> {};

TEST_P(FiltreDynamiqueAlloc, FrameRoadsAllocateNothing) {
    CTablesStatiques t;
    CFiltreDynamique f(GetParam());
    f.Init(44100.0f, 44, t.GetPtrTable(kTableAtan), t.GetPtrTable(kTablePow96));
    f.Actif(1);
    f.GetStructureEchangeSortie();
    // Only the first element is 0.1; the rest are zero.
    float controle[44] = {0.1f};
    stEchangeAudio source{3, kModeControle, controle, 0, 1.0f, 1.0f};
    f.ConnectionEntree(2, &source, 1, 0, 0);
    f.AmountConnectionEntree(1, 2, 0, 12.0f);
    std::vector<float> in(44, 0.25f);
    // Counting starts after Init, the output request and the connections, so only the calls from
    // here to the check are counted.
    alloc_counter::Watch w;
    for (int quality : {0, 1}) {
        f.SetQuality(quality);
        // Modes 7 to 12 for each quality; mode % 2 alternates the drive flag between 0 and 1.
        for (int mode = 7; mode <= 12; ++mode) {
            f.SetFiltre(2000.0f, 3.0f, 0.0f, mode, 1.0f, 0.5f, mode % 2);
            f.TraitementBuffer(in.data(), 4.0f, 44);
            f.Traitement();
            f.InitTraitementFiltre();
            for (int i = 0; i < 44; ++i) f.TraitementFiltreEch(in[i], i);
            f.FinTraitementFiltre();
        }
    }
    f.Restart();
    f.ChgtFreq(48000.0f);
    // Fin runs after the count is read, so it is outside the check.
    EXPECT_EQ(w.allocations(), 0);
    f.Fin();
}

// Both plug-ins' builds.
INSTANTIATE_TEST_SUITE_P(Builds, FiltreDynamiqueAlloc,
                         ::testing::Values(CFiltreDynamique::kPremierPlugin, CFiltreDynamique::kSecondPlugin));
