// Dovrena's factory presets auditioned through the bundle, as a host plays them (the
// audition is audition.h's): a new instance loaded through the VST entry, given the state
// a host saves with the preset loaded (made by the preset manager from the build's
// factory folder), switched on, and played through processReplacing in 512-sample blocks
// while the host's time record tells the tempo and the transport, which runs from beat 0
// after two seconds stopped. Freeze is switched on as a host parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Dovrena/audition.h"
#include "tests/Dovrena/etat_preset.h"
#include "tests/support/test_host.h"

namespace {

using namespace dovrena_audition;
using namespace quarvin_test;

class Greffon : public Joueur {
public:
    // Preset `numero` at `bpm`, the host telling its bars in `metre`; `retouche` changes
    // the state before the instance takes it.
    using Retouche = std::function<void(dovrena::ZoneChunk_1_0&)>;
    Greffon(int numero, double bpm, Signature metre = {4, 4}, const Retouche& retouche = {})
        : bpm_(bpm), metre_(metre) {
        setEnvironment("audio", preferences_.path(), builtSupportFolder());
        hostLog().reset();
        fx_ = std::make_unique<HostedInstance>(bundleMain(DOVRENA_BUNDLE), kBloc);
        vst2::AEffect* e = fx_->get();
        std::vector<unsigned char> etat = dovrena_test::EtatDuPreset(numero);
        if (!e || etat.empty()) {
            ADD_FAILURE() << "instance " << (e != nullptr) << ", state of preset " << numero << ": " << etat.size()
                          << " bytes from " << builtSupportFolder();
            return;
        }
        if (retouche) {
            dovrena::ZoneChunk_1_0 chunk;
            std::memcpy(&chunk, etat.data(), sizeof chunk);
            retouche(chunk);
            std::memcpy(etat.data(), &chunk, sizeof chunk);
        }
        // (1: the state taken.)
        charge_ = fx_->call(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(etat.size()), etat.data()) == 0;
        // The name as the restored state holds it: zone A's preset information.
        void* donnees = nullptr;
        const vst2::VstIntPtr taille = fx_->call(vst2::effGetChunk, 0, 0, &donnees);
        constexpr std::size_t kNomZoneA = 4 + 2980;
        if (donnees && taille > static_cast<vst2::VstIntPtr>(kNomZoneA + 64)) {
            const char* nom = static_cast<const char*>(donnees) + kNomZoneA;
            nom_.assign(nom, strnlen(nom, 64));
        }
        // Two seconds stopped, then the host plays from beat 0.
        const std::vector<float> zero(2 * kTaux, 0.0f);
        Joue(zero, zero);
        joue_ = true;
    }
    bool Charge() override { return charge_; }
    std::string Nom() override { return nom_; }
    double SamplesParTemps() const override { return 60.0 * kTaux / bpm_; }
    Sortie Rend(const std::vector<float>& l, const std::vector<float>& r) override { return Joue(l, r); }
    void Gel() override { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::DELAY_FREEZE_LEFT, 1.0f); }
    void Melange(float melange) override { fx_->get()->setParameter(fx_->get(), dovrena::dovrenaidx::DRY_WET_LEVEL, melange); }

private:
    Sortie Joue(const std::vector<float>& l, const std::vector<float>& r) {
        vst2::AEffect* e = fx_->get();
        const long n = static_cast<long>(l.size());
        Sortie s{std::vector<float>(n), std::vector<float>(n)};
        if (!e) return s;
        std::vector<float> inL(l), inR(r);
        vst2::VstTimeInfo& t = hostLog().time;
        for (long debut = 0; debut < n; debut += kBloc) {
            const int m = static_cast<int>(std::min<long>(kBloc, n - debut));
            t.tempo = bpm_;
            t.timeSigNumerator = metre_.num;
            t.timeSigDenominator = metre_.den;
            t.samplePos = static_cast<double>(position_);
            t.ppqPos = static_cast<double>(position_) / SamplesParTemps();
            if (joue_) {
                t.flags |= vst2::kVstTransportPlaying;
            } else {
                t.flags &= ~vst2::kVstTransportPlaying;
            }
            float* ins[2] = {inL.data() + debut, inR.data() + debut};
            float* outs[2] = {s.l.data() + debut, s.r.data() + debut};
            e->processReplacing(e, ins, outs, m);
            if (joue_) position_ += m;
        }
        return s;
    }

    double bpm_;
    Signature metre_;
    TempFolder preferences_;
    std::unique_ptr<HostedInstance> fx_;
    std::string nom_;
    bool charge_ = false;
    bool joue_ = false;
    long position_ = 0;
};

class AuditionBundle : public ::testing::TestWithParam<int> {};

TEST_P(AuditionBundle, EveryTempoDoesWhatTheDesignSays) {
    Auditionne(GetParam(), [](int numero, double bpm) { return std::make_unique<Greffon>(numero, bpm); });
}

TEST_P(AuditionBundle, OtherMetresFollowTheHostsBar) {
    AuditionneMetres(GetParam(), [](int numero, double bpm, Signature metre) {
        return std::make_unique<Greffon>(numero, bpm, metre);
    });
}

INSTANTIATE_TEST_SUITE_P(Presets, AuditionBundle, ::testing::Range(0, kNombreDesigns),
                         [](const ::testing::TestParamInfo<int>& i) { return "Preset" + std::to_string(i.param); });

// The host's bars in every metre, to the sample. Offbeat Echoes with its mask cut down to
// one window, open from half a bar to three quarters of it, the gate at its quickest and a
// single echo a beat later, is played over a sine against the same with its mask off: what
// the gate keeps out of the line begins one beat after each window closes. Each of those
// edges comes one host bar after the one before, to the sample, for sixteen bars: a mask
// that counted its bar otherwise would slide against the host's.
TEST(MesuresBundle, AOneBarMaskRepeatsOncePerHostBarInEveryMetre) {
    namespace mz = dovrena::motzone;
    constexpr int kOffbeat = 12;
    const auto fenetre = [](bool masque) {
        return [masque](dovrena::ZoneChunk_1_0& c) {
            for (dovrena::ParamProgramme_1_0* zone : {&c.zoneA, &c.zoneB}) {
                const dovrena::MotsZone z(*zone);
                for (int canal = 0; canal < 2; ++canal) {
                    for (int j = 0; j < 16; ++j) {
                        z[mz::Channel(canal, mz::Locator(0, j, 0))] = j == 0 ? 0.5f : 0.0f;
                        z[mz::Channel(canal, mz::Locator(0, j, 1))] = j == 0 ? 0.75f : 0.0f;
                        z[mz::Channel(canal, mz::Locator(0, j, 2))] = j == 0 ? 1.0f : 0.0f;
                    }
                    z[mz::Channel(canal, mz::FEEDBACK1)] = 0.0f;
                }
                z[mz::CHOIX_MESURE] = 0.0f;  // one bar
                z[mz::ATTACK_MASK] = 0.0f;
                z[mz::RELEASE_MASK] = 0.0f;
                z[mz::DISABLE_VELMAR] = masque ? 0.0f : 1.0f;
            }
        };
    };
    const int barres = 16;
    for (const Signature m : {Signature{4, 4}, Signature{3, 4}, Signature{2, 2}, Signature{5, 8}, Signature{6, 8},
                              Signature{7, 8}, Signature{12, 16}}) {
        SCOPED_TRACE(std::to_string(m.num) + "/" + std::to_string(m.den));
        Greffon porte(kOffbeat, 120.0, m, fenetre(true));
        Greffon ouvert(kOffbeat, 120.0, m, fenetre(false));
        ASSERT_TRUE(porte.Charge() && ouvert.Charge());
        const double spb = porte.SamplesParTemps();
        const long mesure = std::lround(4.0 * m.num / m.den * spb);  // the host's bar, in samples
        const long n = (barres + 2) * mesure;
        std::vector<float> sinus(n);
        for (long i = 0; i < n; ++i) sinus[i] = static_cast<float>(0.25 * std::sin(2.0 * kPi * 440.0 * i / kTaux));
        const Sortie g = porte.Rend(sinus, sinus), o = ouvert.Rend(sinus, sinus);
        std::vector<double> ecart(n);
        double crete = 0.0;
        for (long i = 0; i < n; ++i) {
            ecart[i] = std::fabs(g.l[i] - o.l[i]) + std::fabs(g.r[i] - o.r[i]);
            crete = std::max(crete, double(std::fabs(o.l[i]) + std::fabs(o.r[i])));
        }
        ASSERT_GT(crete, 0.1);
        // Each bar: from the middle of its window (a beat on, as its echo), nothing differs
        // until the echo of the window's end.
        std::vector<long> fermetures;
        for (int k = 0; k < barres; ++k) {
            const long fin = k * mesure + 3 * mesure / 4 + std::lround(spb) + kLatence;
            long i = k * mesure + 5 * mesure / 8 + std::lround(spb) + kLatence;
            double avant = 0.0;
            for (long j = i; j < fin - 20; ++j) avant = std::max(avant, ecart[j]);
            EXPECT_LE(avant, 1e-5 * crete) << "bar " << k;
            while (i < n && ecart[i] <= 1e-5 * crete) ++i;
            EXPECT_NEAR(double(i), double(fin), 20.0) << "bar " << k;
            fermetures.push_back(i);
        }
        for (int k = 1; k < barres; ++k) EXPECT_EQ(fermetures[k] - fermetures[0], k * mesure) << "bar " << k;
    }
}

}  // namespace
