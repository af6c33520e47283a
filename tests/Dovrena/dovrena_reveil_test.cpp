// Dovrena asleep in silence and awake again, every factory preset through the bundle as a
// host plays it: exact zeros once the echoes are over, and a wake that sounds as an
// instance kept awake, its mask clock on the host's grid all along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dovrena/Chunk.h"
#include "tests/Dovrena/hote_audio.h"
#include "tests/support/reveil.h"

namespace {

using namespace dovrena_audio;

class DovrenaReveil : public DovrenaAudio {};

// Every factory preset: music, then silence for longer than its echoes last (exact zeros
// by the end), then music again, from where its beat stood. From the first sample heard
// on, an instance that slept sounds as one a whisper just above -140 dBFS kept awake:
// the first 10 ms sample by sample, the first second as a whole; its mask clock, on the
// host's grid all along, opens its gates where the other's do. What may set them apart is
// the filters' resonance noise that the lines of the instance kept awake hold, louder
// behind a narrow band-pass. A preset with its filter in the feedback path does not sleep
// within the pause: Darkening Eighths' loop, half its feedback of 0.8 times the filter's
// bounded gain of 2.28, 0.91 a pass, loses so little that its echoes are given 51 s, and the
// resonance noise circulates in it meanwhile (at -104 dBFS); both instances stay awake.
TEST_F(DovrenaReveil, EveryPresetSleepsToZerosAndWakesAsAnInstanceKeptAwake) {
    // The longest tail: Bar Freeze's one-bar echo (2 s) at feedback 0.3, 17 passes from
    // +18 dBFS down to -140 dBFS, after the filter's second. The wake falls 333 samples
    // into a beat, part-way through a frame and a block.
    const long avant = kTaux, pause = 37 * kTaux + 333;
    const long total = avant + pause + kTaux + kBloc;
    const auto entree = [&](float murmure) {
        return Signal(total, [&](long i, int c) {
            if (i < avant || i >= avant + pause) return Musique(i, c);
            const float m = (i % 2) != 0 ? murmure : -murmure;
            return c == 0 ? m : -m;
        });
    };
    const Stereo dort = entree(0.0f), veille = entree(2e-7f);
    const long r = avant + pause + kLatence;
    // The first second after the wake, under its own energy.
    const auto bruitDb = [](int preset) { return preset == 9 ? -60.0 : -80.0; };
    for (int preset = 0; preset < 15; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        const std::vector<unsigned char> etat = dovrena_test::EtatDuPreset(preset);
        ASSERT_EQ(etat.size(), sizeof(dovrena::ZoneChunk_1_0));
        const auto* chunk = reinterpret_cast<const dovrena::ZoneChunk_1_0*>(etat.data());
        const bool dortPeut = dovrena::LitMot(chunk->zoneA, dovrena::motzone::FILTRE_FEEDBACK) < 0.5f;
        Hote a("audio", preset), b("audio", preset);
        ASSERT_TRUE(a.Pret());
        const Stereo x = a.Rend(dort), y = b.Rend(veille);
        const EcartsReveil e = CompareReveil(x.l, x.r, y.l, y.r, r, kTaux);
        if (dortPeut) {
            EXPECT_EQ(e.nonNuls, 0);
        } else {
            EXPECT_GT(e.nonNuls, 0);
        }
        ASSERT_GT(e.energieEveillee, 0.0);
        EXPECT_LT(e.premiers, 1e-4);
        EXPECT_LT(e.db, bruitDb(preset));
    }
}

}  // namespace
