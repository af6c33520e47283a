// Dovrena's factory presets auditioned through the bundle, as a host plays them (the
// audition is audition.h's): a new instance loaded through the VST entry, given the state
// a host saves with the preset loaded (made by the preset manager from the build's
// factory folder), switched on, and played through processReplacing in 512-sample blocks
// while the host's time record tells the tempo and the transport, which runs from beat 0
// after two seconds stopped. Freeze is switched on as a host parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dovrena/DovrenaIndices.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Dovrena/audition.h"
#include "tests/Dovrena/etat_preset.h"
#include "tests/support/test_host.h"

namespace {

using namespace dovrena_audition;
using namespace quarvin_test;

class Greffon : public Joueur {
public:
    Greffon(int numero, double bpm) : bpm_(bpm) {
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
    void Gel() override { fx_->get()->setParameter(fx_->get(), dovrenaidx::DELAY_FREEZE_LEFT, 1.0f); }
    void Melange(float melange) override {
        fx_->get()->setParameter(fx_->get(), dovrenaidx::DRY_WET_LEVEL, melange);
    }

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

INSTANTIATE_TEST_SUITE_P(Presets, AuditionBundle, ::testing::Range(0, kNombreDesigns),
                         [](const ::testing::TestParamInfo<int>& i) { return "Preset" + std::to_string(i.param); });

}  // namespace
