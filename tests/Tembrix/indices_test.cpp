// Tembrix's parameter index names: the numbers that hosts, saved states, preset files
// and the editor's widgets rely on, each name against the number it must stay, and the
// formulas that pick a member of a run against the keys those members carry.
#include <gtest/gtest.h>

#include <string>

#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixTable.h"

using namespace tembrix;

namespace {

using namespace tembrixidx;

struct Nombre {
    const char* nom;
    int valeur;
    int attendu;
};

// Single indices that a host, a state or the editor names by number.
TEST(Indices, LandmarksKeepTheirNumbers) {
    const Nombre cas[] = {
        {"host parameter 0", kAucun, 0},
        {"general level", VOLUME_GENERAL, 1},
        {"dry/wet", DRY_WET_LEVEL, 2},
        {"bypass", ACTIF_GENERAL, 68},
        {"filter type", FILTER_TYPE, 83},
        {"delay offset sync, last sound parameter", DELAY_OFFSET_LR_SYNCHRO, 91},
        {"settings page", SELECT_CHOIX_SETTINGS, 95},
        {"learned controller's source", SOURCE_CONTRMIDI_MODUL, 118},
        {"A/B selector", kSelecteurAB, 374},
        {"current tempo", kTempoCourant, 387},
        {"learned controller's value", kValeurControleurSource, 392},
        {"copy zone", kCopieZone, 453},
        {"save preset", kSauvePreset, 454},
        {"duplicate preset", kDupliquePreset, 456},
        {"subgroup name", kNomSousGroupe, 457},
        {"group name", kNomGroupe, 458},
        {"preset name", kNomPreset, 473},
        {"version text", kTexteVersion, 498},
        {"A switch", kBoutonA, 499},
        {"B switch", kBoutonB, 500},
        {"previous preset", kPresetPrecedent, 503},
        {"next preset", kPresetSuivant, 504},
        {"MIDI controller", kControleurMidi, 505},
        {"MIDI learn", kApprentissageMidi, 506},
        {"MIDI parameter name", kNomParametreMidi, 507},
        {"balance pad x", kBalancePadX, 520},
        {"width right handle", kStereoWidthRight, 523},
        {"note display", kAffichageNote, 524},
        {"grid of mask 2", kGrilles[2], 527},
        {"to factory", kPresetVersUsine, 560},
        {"manual start", kStartManuel, 573},
        {"manual stop", kStopManuel, 574},
        {"tap tempo", kTapTempo, 575},
        {"dry/wet with presets", ENABLE_DRY_WET_PRESET, 577},
        {"start quantisation", kQuantisationStart, 579},
        {"last keyed index", kDernierIndexCle, 577},
        {"last index written to files", kDernierIndexEcrit, 387},
        {"last index reprogrammed", kDernierIndexProgramme, 373},
        {"index count", kNombreIndices, 580},
        {"host parameter count", kNombreParametresHote, 95},
    };
    for (const Nombre& c : cas) EXPECT_EQ(c.valeur, c.attendu) << c.nom;
}

struct Bornes {
    const char* nom;
    Plage plage;
    int premier;
    int dernier;
};

TEST(Indices, RunsKeepTheirEnds) {
    const Bornes cas[] = {
        {"the space", kIndices, 0, 579},
        {"host parameters", kParametresHote, 0, 94},
        {"sound parameters", kSonores, 1, 91},
        {"mask smoothing times", kTempsMasques, 36, 47},
        {"modulation amounts", kAmounts, 48, 67},
        {"mask switches of the host", kMasquesOnOff, 92, 94},
        {"modulation routing", kRoutage, 96, 118},
        {"mask settings", kReglagesMasques, 119, 133},
        {"locators", kLocators, 134, 373},
        {"options", kOptions, 375, 384},
        {"chunk options", kOptionsChunk, 375, 386},
        {"zooms", kZooms, 394, 401},
        {"selection modes", kModesSelection, 402, 404},
        {"selection marks", kMarquesSelection, 405, 452},
        {"information fields", kChampsInfoPreset, 459, 465},
        {"information lists", kListesInfoPreset, 467, 472},
        {"browser texts", kTextesNavigateur, 474, 483},
        {"comment lines", kLignesCommentaire, 513, 517},
        {"comment texts", kCommentaires, 513, 518},
        {"mask grids", kGrilles, 525, 527},
        {"page tabs", kOnglets, 528, 531},
        {"bars-choice buttons", kBoutonsMesure, 532, 535},
        {"grid buttons", kBoutonsGrille, 536, 539},
        {"mask buttons", kBoutonsMasque, 532, 539},
        {"copy mask", kCopieMasques, 551, 553},
        {"paste mask", kCollageMasques, 554, 556},
        {"random pattern", kMotifsAleatoires, 557, 559},
    };
    for (const Bornes& c : cas) {
        EXPECT_EQ(c.plage.first, c.premier) << c.nom;
        EXPECT_EQ(c.plage.last, c.dernier) << c.nom;
        EXPECT_EQ(c.plage.size(), c.dernier - c.premier + 1) << c.nom;
        EXPECT_TRUE(c.plage.contains(c.premier) && c.plage.contains(c.dernier)) << c.nom;
        EXPECT_FALSE(c.plage.contains(c.premier - 1) || c.plage.contains(c.dernier + 1)) << c.nom;
    }
}

std::string Cle(int index) {
    const char* cle = tembrixcles::CleDuParametre(index);
    return cle ? cle : "";
}

// Every locator index by its formula is the one its key names, and comes apart again
// into its mask, locator and field.
TEST(Indices, LocatorFormulaMatchesKeysAndComesApart) {
    const char* const champs[] = {"ON", "OFF", "ACTIF", "LEVEL1", "LEVEL2"};
    int attendu = 134;
    for (int m = 0; m < 3; ++m) {
        for (int j = 0; j < 16; ++j) {
            for (int k = 0; k < 5; ++k, ++attendu) {
                const int index = IndexLocator(m, j, k);
                ASSERT_EQ(index, attendu) << m << " " << j << " " << k;
                EXPECT_EQ(MasqueDuLocator(index), m);
                EXPECT_EQ(NumeroDuLocator(index), j);
                EXPECT_EQ(ChampDuLocator(index), k);
                EXPECT_EQ(Cle(index),
                          "VELMAR" + std::to_string(m + 1) + "_LOCATOR" + std::to_string(j + 1) + "_" + champs[k]);
            }
        }
    }
    EXPECT_EQ(attendu, 374);
}

// The other formulas, each against the key or the number of its member.
TEST(Indices, RunFormulasPickTheRightMember) {
    const char* const masques[] = {"FILTER", "PANLEV", "ADVANCED"};
    const char* const reglages[] = {"CHOIX_MESURE", "SNAP_PRO_GRID", "SNAP_PRO_GRID_VALUE", "TOOGLE_MASK", "ENABLE"};
    const int ks[] = {kChoixMesure, kSnapGrille, kValeurGrille, kInversion, kEnable};
    const char* const temps[] = {"ATTACK1", "RELEASE1", "ATTACK2", "RELEASE2"};
    for (int m = 0; m < 3; ++m) {
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Cle(ReglageMasque(m, ks[k])), std::string("MASK_") + masques[m] + "_" + reglages[k]);
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Cle(TempsMasque(m, k)), std::string(temps[k]) + "_MASK_" + masques[m]);
        }
        EXPECT_EQ(MarqueSelection(m, 0), 405 + 16 * m);
        EXPECT_EQ(MarqueSelection(m, 15), 420 + 16 * m);
    }
    const char* const vues[] = {"FILTER", "PANLEV", "ADVANCED", "OVERVIEW"};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(Cle(ZoomMasque(g)), std::string("MASK_") + vues[g] + "_ZOOM_VALUE");
        EXPECT_EQ(Cle(ZoomMasque(g) + 1), std::string("MASK_") + vues[g] + "_ZOOM_OFFSET");
        EXPECT_EQ(VueDuZoom(ZoomMasque(g)), g);
        EXPECT_EQ(VueDuZoom(ZoomMasque(g) + 1), g);
    }
}

// The names taken from keys are the keys those indices carry in every file.
TEST(Indices, KeyedNamesAreTheirKeys) {
    const struct {
        int index;
        const char* cle;
    } cas[] = {
        {VOLUME_GENERAL, "VOLUME_GENERAL"},
        {ADSR_DELAYFILTER_, "ADSR_DELAYFILTER_"},
        {ACTIF_GENERAL, "ACTIF_GENERAL"},
        {DELAY_OFFSET_LR_SYNCHRO, "DELAY_OFFSET_LR_SYNCHRO"},
        {SELECT_CHOIX_SETTINGS, "SELECT_CHOIX_SETTINGS"},
        {SOURCE_CONTRMIDI_MODUL, "SOURCE_CONTRMIDI_MODUL"},
        {MASK_ADVANCED_ENABLE, "MASK_ADVANCED_ENABLE"},
        {ENABLE_DRY_WET_PRESET, "ENABLE_DRY_WET_PRESET"},
        {kAucun, ""},
        {kMasquesOnOff.first, ""},
        {kSelecteurAB, ""},
        {kNomPreset, ""},
    };
    for (const auto& c : cas) EXPECT_EQ(Cle(c.index), c.cle) << c.index;
}

// ---------------------------------------------------------------------------------
// The parameter table's rows, where a wrong row would not show elsewhere until a host,
// a reset or a restore met it.

using tembrixtable::kTable;

// A host shows eight characters: every host parameter's short name fills them (the
// trailing blanks kept), and no index above the host's has a name it could show.
TEST(Table, NamesFitTheHostsFields) {
    for (int i = 0; i < tembrixtable::kNombreLignes; ++i) {
        SCOPED_TRACE(i);
        const std::string court = kTable[i].nomCourt;
        if (i > kParametresHote.last || court == "none") {
            EXPECT_EQ(court, "none");
            EXPECT_STREQ(kTable[i].nom, "");
            continue;
        }
        EXPECT_EQ(court.size(), 8u) << court;
        EXPECT_NE(std::string(kTable[i].nom), "");
        EXPECT_LT(std::string(kTable[i].nom).size(), 64u);  // the host's label field
    }
}

// Every keyed row has a default (a reset writes exactly the keyed words), inside the
// bounds a restore holds its word to, so that a restored default state is no correction.
TEST(Table, EveryKeyHasADefaultTheRestoreKeeps) {
    for (int i = 0; i < tembrixtable::kNombreLignes; ++i) {
        SCOPED_TRACE(i);
        const tembrixtable::Ligne& l = kTable[i];
        EXPECT_EQ(l.aDefaut, l.cle != nullptr);
        if (!l.cle) continue;
        EXPECT_LT(l.minimum, l.maximum);
        EXPECT_GE(l.defaut, l.minimum);
        EXPECT_LE(l.defaut, l.maximum);
    }
}

// Every sound parameter programs the engine (a row without its edit would be stored and
// shown but never heard).
TEST(Table, SoundParametersAllProgramTheEngine) {
    for (int i = kSonores.first; i <= kSonores.last; ++i) {
        EXPECT_NE(kTable[i].groupe.genre, tembrixtable::GenreEdition::Aucune) << i;
    }
}

}  // namespace
