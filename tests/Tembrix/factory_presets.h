// The factory presets as the tests read them from the built factory folder: their
// information and parameter lines, and where the preset browser places each one when an
// instance starts (grouped by bank, the banks and the names within a bank in byte order),
// which is what a MIDI bank select and program change pick; how a test hands one to an
// instance, and the input the tests play through them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/lignes_cle.h"
#include "tests/support/test_host.h"

namespace quarvin_test {

struct PresetUsine {
    int numero = -1;
    std::map<std::string, std::string> information;  // key -> text
    std::map<std::string, float> valeurs;            // parameter key -> value
    int banque = -1;                                 // subgroup a bank select picks
    int position = -1;                               // program number within it
    std::string nom() const { return information.count("NOM_PRESET") ? information.at("NOM_PRESET") : ""; }
    std::string nomBanque() const { return information.count("NOM_BANQUE") ? information.at("NOM_BANQUE") : ""; }
};

// Every factory preset of folder (numbers 0 upward until the first gap), placed as the
// browser places them.
inline std::vector<PresetUsine> LitPresetsUsine(const std::string& dossier) {
    std::vector<PresetUsine> presets;
    for (int n = 0; n < 1000; ++n) {
        char nom[24];  // room for any int, so that no optimisation level sees a cut
        std::snprintf(nom, sizeof nom, "preset%.4d", n);
        const std::string base = dossier + "/" + nom;
        std::ifstream sonde(base + ".inf");
        if (!sonde) break;
        PresetUsine p;
        p.numero = n;
        p.information = LignesCle(base + ".inf");
        for (const auto& [cle, texte] : LignesCle(base + ".prt")) {
            p.valeurs[cle] = std::strtof(texte.c_str(), nullptr);
        }
        presets.push_back(p);
    }
    std::vector<std::string> banques;
    for (const PresetUsine& p : presets) banques.push_back(p.nomBanque());
    std::sort(banques.begin(), banques.end());
    banques.erase(std::unique(banques.begin(), banques.end()), banques.end());
    for (PresetUsine& p : presets) {
        p.banque = static_cast<int>(std::find(banques.begin(), banques.end(), p.nomBanque()) - banques.begin());
        p.position = 0;
        for (const PresetUsine& q : presets) {
            if (q.nomBanque() != p.nomBanque()) continue;
            if (q.nom() < p.nom() || (q.nom() == p.nom() && q.numero < p.numero)) ++p.position;
        }
    }
    return presets;
}

// A preset reaches an instance as a host hands it a saved state: the instance's own
// chunk with the preset file's values in both zones, restored and programmed by the next
// idle tick. False when the instance gave no state of the expected size or refused it.
inline bool ChargePreset(vst2::AEffect* effect, const PresetUsine& p) {
    void* donnees = nullptr;
    const vst2::VstIntPtr taille = effect->dispatcher(effect, vst2::effGetChunk, 0, 0, &donnees, 0);
    if (taille != 9120 || !donnees) return false;
    std::vector<unsigned char> etat(static_cast<const unsigned char*>(donnees),
                                    static_cast<const unsigned char*>(donnees) + taille);
    for (const auto& [cle, valeur] : p.valeurs) {
        const int mot = tembrix::tembrixcles::MotDeCle(tembrix::tembrixcles::IndexDeCle(cle.c_str()));
        if (mot < 0) continue;
        for (const std::size_t zone : {std::size_t{4}, std::size_t{4444}}) {
            std::memcpy(&etat[zone + 4 * static_cast<std::size_t>(mot)], &valeur, 4);
        }
    }
    return effect->dispatcher(effect, vst2::effSetChunk, 0, taille, etat.data(), 0) == 0;
}

// Plays a stereo input through an instance as a host does, in blocks of `bloc` samples at
// 44.1 kHz with the transport running from the song's start at `tempo`: `t` is the time
// record the host hands the instance, moved on before each block; `avant(debut)`, when
// given, runs before the block that starts at sample `debut` (a host's automation).
inline void JoueStereo(vst2::AEffect* e, vst2::VstTimeInfo& t, const std::vector<float>& l, const std::vector<float>& r,
                       std::vector<float>& outL, std::vector<float>& outR, double tempo, int bloc = 512,
                       const std::function<void(int debut)>& avant = {}) {
    const int n = static_cast<int>(std::min(l.size(), r.size()));
    outL.assign(n, 0.0f);
    outR.assign(n, 0.0f);
    std::vector<float> inL = l, inR = r;
    for (int debut = 0; debut < n; debut += bloc) {
        const int m = std::min(bloc, n - debut);
        if (avant) avant(debut);
        t.tempo = tempo;
        t.samplePos = debut;
        t.ppqPos = debut * tempo / (60.0 * 44100.0);
        t.flags |= vst2::kVstTransportPlaying;
        float* ins[2] = {inL.data() + debut, inR.data() + debut};
        float* outs[2] = {outL.data() + debut, outR.data() + debut};
        e->processReplacing(e, ins, outs, m);
    }
}

// Plays a stereo input through a new instance of the bundle `main` given preset p, as
// JoueStereo plays it at `tempo`; false when no instance could be had or it refused the preset.
inline bool RendPreset(vst2::PluginMainProc main, const PresetUsine& p, const std::vector<float>& l,
                       const std::vector<float>& r, std::vector<float>& outL, std::vector<float>& outR, double tempo) {
    hostLog().reset();
    HostedInstance fx(main, 512);
    if (!fx.get() || !ChargePreset(fx.get(), p)) return false;
    JoueStereo(fx.get(), hostLog().time, l, r, outL, outR, tempo);
    return true;
}

// Our test input: a beat of noise bursts over two detuned tones, different per channel.
struct Signal {
    std::vector<float> l, r;
    explicit Signal(int n) : l(n), r(n) {
        std::uint32_t x = 22222u;
        for (int i = 0; i < n; ++i) {
            x = x * 1664525u + 1013904223u;
            const float bruit = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
            const float t = static_cast<float>(i) / 44100.0f;
            const float coup = std::exp(-static_cast<float>(i % 11025) / 1500.0f);
            l[i] = 0.5f * coup * bruit + 0.15f * std::sin(6.2831853f * 110.0f * t);
            r[i] = 0.4f * coup * bruit + 0.15f * std::sin(6.2831853f * 165.5f * t);
        }
    }
};

}  // namespace quarvin_test
