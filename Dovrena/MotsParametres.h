// Which zone word each parameter index of Dovrena reads: the host parameters, the menus
// and switches of the settings, the locators of the mask (the left channel's mask 0; a
// write stores the right channel's copy too), the fixed tempo, the editor's state and the
// right side. The store, the read-back and the default table are written over it.
#pragma once

#include <iterator>

#include "Dovrena/Chunk.h"
#include "Dovrena/DovrenaIndices.h"

namespace dovrena {

namespace detail {
// Words of indices 0..67 (-1: the three requests, never stored).
inline constexpr int kMotsAvantLocators[] = {
    0,   1,   2,   3,   4,   5,   6,   8,   9,  18, 19, 20, 21, 22, 23, 32, 31,  338, 339, 340, 341, 690, 688,
    685, 686, 691, 42,  43,  44,  45,  10,  11, 12, 13, 14, 15, 16, 17, 7,  24,  25,  28,  689, -1,  -1,  -1,
    692, 693, 700, 701, 676, 684, 679, 681, 34, 35, 36, 37, 38, 39, 40, 41, 682, 677, 678, 680, 683, 33,
};
static_assert(std::size(kMotsAvantLocators) == dovrenaidx::kLocators.first);
// Words of indices 384..420.
inline constexpr int kMotsCoteDroit[] = {
    27,  26,  30,  342, 343, 344, 346, 347, 356, 357, 358, 359, 360, 365, 368, 369, 370, 380, 381,
    348, 349, 350, 351, 352, 353, 354, 355, 345, 362, 363, 364, 366, 372, 373, 376, 377, 371,
};
static_assert(std::size(kMotsCoteDroit) == dovrenaidx::kCoteDroit.size());
}  // namespace detail

// The zone word that index reads, -1 for an index that reads none.
constexpr int MotDuParametre(int index) {
    using namespace dovrenaidx;
    if (index >= 0 && index < kLocators.first) return detail::kMotsAvantLocators[index];
    if (kLocators.contains(index)) return motzone::Locator(0, NumeroDuLocator(index), ChampDuLocator(index));
    if (index == kTempoFixe) return motzone::fixedTempo;
    if (index == FILTRE_HQ) return motzone::FILTRE_HQ;
    if (kZoomGrille <= index && index <= kSelectionImpairs) return motzone::gridZoom + (index - kZoomGrille);
    if (kBoutonsRadio.contains(index)) return motzone::pageButton + (index - kBoutonsRadio.first);
    if (kCoteDroit.contains(index)) return detail::kMotsCoteDroit[index - kCoteDroit.first];
    return -1;
}

// The default table's word of index, -1 for an index without a default: the sound
// settings, the menus and switches of the settings page, the locators, the high-quality
// filter and the right side; not the requests, the fixed tempo or the editor's state.
constexpr int MotDeValeurDefaut(int index) {
    using namespace dovrenaidx;
    const bool avecDefaut = (index >= 0 && index <= ACTIF_GENERAL) ||
                            (index >= DISABLE_VELMAR && index <= kLocators.last) || index == FILTRE_HQ ||
                            kCoteDroit.contains(index);
    return avecDefaut ? MotDuParametre(index) : -1;
}

}  // namespace dovrena
