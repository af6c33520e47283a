// Tembrix's audio side: the processing loop in engine frames with the program-change
// crossfade, the processing set-up, MIDI intake and the host's time information.
#include <cmath>
#include <cstring>

#include "Tembrix/Tembrix.h"

namespace {

void Zero(float* buffer, int n) {
    if (buffer && n > 0) std::memset(buffer, 0, sizeof(float) * static_cast<std::size_t>(n));
}

// A MIDI data byte, 0..127.
int Donnee(char octet) { return static_cast<unsigned char>(octet) & 127; }

constexpr float kUnSur127 = 1.0f / 127.0f;

// Parameters whose values depend on the tempo, re-sent on each tempo change.
constexpr int kParametresTempo[] = {119, 124, 129, 86, 89, 74, 81, 90};

}  // namespace

void CTembrix::processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) {
    float* outL = outputs ? outputs[0] : nullptr;
    float* outR = outputs ? outputs[1] : nullptr;
    float* inL = inputs ? inputs[0] : nullptr;
    float* inR = inputs ? inputs[1] : nullptr;
    const int n = sampleFrames;

    if (mute) {
        // Queued events wait for the next processed block.
        Zero(outL, n);
        Zero(outR, n);
        return;
    }
    if (!effectReady || !outL) {
        Zero(outL, n);
        Zero(outR, n);
        nombreEvenements = 0;
        return;
    }

    nbrVoiesEntree = !inL ? 0 : (!inR ? 1 : 2);
    nbrVoiesSortie = outR ? 2 : 1;
    eventReadIndex = 0;
    int trame = algo.RetourneLongueurTrame();
    if (trame < 1) trame = 1;
    int offset = 0;
    int reste = n;

    TraitementTimeInfo(0, n);

    while (reste > 0) {
        while (eventReadIndex < nombreEvenements && evenements[eventReadIndex].offset <= offset) {
            const EvenementMidi& e = evenements[eventReadIndex++];
            TraitEvenement(e.note, e.velocity, e.channel, e.type);
        }
        int longueur = trame;
        if (reste <= trame) {
            // The block's last sub-block takes every event still queued.
            longueur = reste;
            while (eventReadIndex < nombreEvenements) {
                const EvenementMidi& e = evenements[eventReadIndex++];
                TraitEvenement(e.note, e.velocity, e.channel, e.type);
            }
        }
        LissageControlMIDI();

        float* sL = nullptr;
        float* sR = nullptr;
        if (nbrVoiesEntree >= 1) sL = inL + offset;
        if (nbrVoiesEntree == 2) sR = inR + offset;
        float* dL = outL + offset;
        float* dR = nbrVoiesSortie == 2 ? outR + offset : nullptr;
        algo.Replace(sL, sR, dL, dR, longueur, nbrVoiesEntree, nbrVoiesSortie);
        if (fadeActive) Fondu(dL, dR, longueur);

        offset += longueur;
        reste -= longueur;
    }
    nombreEvenements = 0;
}

// One crossfade step over a sub-block that the engine has just written. The gain is
// moved before it is applied, so the first faded sample already has 1 - fadeStep.
void CTembrix::Fondu(float* outL, float* outR, int n) {
    const double pas = fadeStep;
    double g = fadeOutGain;
    if (g > 0.0) {
        for (int i = 0; i < n; ++i) {
            g -= pas;
            if (g < 0.0) g = 0.0;
            outL[i] = static_cast<float>(outL[i] * g);
            if (outR) outR[i] = static_cast<float>(outR[i] * g);
        }
        fadeOutGain = g;
        // Faded out: the idle timer may now reprogram the engine.
        if (g <= 0.0) reprogramPending = 1;
        return;
    }
    if (reprogramPending > 0) {
        Zero(outL, n);
        Zero(outR, n);
        return;
    }
    double h = fadeInGain;
    if (h < 1.0) {
        for (int i = 0; i < n; ++i) {
            h += pas;
            if (h > 1.0) h = 1.0;
            outL[i] = static_cast<float>(outL[i] * h);
            if (outR) outR[i] = static_cast<float>(outR[i] * h);
        }
        fadeInGain = h;
        if (h >= 1.0) fadeActive = 0;
    }
}

void CTembrix::initProcess() {
    sampleRateEffect = 44100.0f;
    invSampleRate = 1.0f / 44100.0f;
    algo.Init(44100.0f);

    noteDisplayModifier = 0;
    freeBpmModifier = 0;
    boutonSouris = 0;
    indexEnEdition = -1;
    verrouBouton = 0;
    popUpActiveFlag = 1;
    namePopUpActiveFlag = 1;

    programmeEnCours = 1;
    mute = 0;

    std::memset(evenements, 0, sizeof evenements);
    nombreEvenements = 0;
    for (LissageMidi& l : lissages) l = {-1, 0.0f, 0.0f};
    nombreLissages = 0;
    for (auto& slots : parametresControleur) {
        for (int& parametre : slots) parametre = -1;
    }
    for (int& controleur : controleurParametre) controleur = -1;
    std::memset(listeApprentissage, 0, sizeof listeApprentissage);
    nombreApprentissage = 0;
    apprentissageActif = 0;
    indexMidiEnCours = -1;
    coefRapide = static_cast<float>(1.0 - std::exp(-1000.0 / 44100.0));
    coefLent = static_cast<float>(1.0 - std::exp(-125.0 / 44100.0));

    lastTempo = -1.0;
    lastSamplePos = 0.0;
    ppqAtLastSamplePos = 0.0;
    startRequest = 0;
    stopRequest = 0;
    requestBar = -1;
    requestPosition = -1.0f;
    currentBar = -1;
    positionInBar = -1.0;
}

void CTembrix::setSampleRate(float sampleRate) {
    mute = 1;
    vst2::AudioEffectX::setSampleRate(sampleRate);
    // At least 1, and a number: a NaN or endless rate from a host counts as 1.
    sampleRateEffect = (sampleRate >= 1.0f && std::isfinite(sampleRate)) ? sampleRate : 1.0f;
    invSampleRate = 1.0f / sampleRateEffect;
    algo.ChgtFreq(sampleRateEffect);
    mute = 0;
}

void CTembrix::setBlockSize(vst2::VstInt32 blockSize) { vst2::AudioEffectX::setBlockSize(blockSize); }

void CTembrix::resume() { vst2::AudioEffectX::resume(); }

bool CTembrix::setBypass(bool onOff) {
    setParameter(kParametreActifGeneral, onOff ? 0.0f : 1.0f);
    return true;
}

float CTembrix::getVu() { return 0.5f; }

// ---------------------------------------------------------------------------------
// MIDI intake.

void CTembrix::Enfile(int note, int velocity, int offset, int channel) {
    // A full queue keeps its first 127 events and the block's latest one in its last entry.
    const int place = nombreEvenements < kTailleFile ? nombreEvenements++ : kTailleFile - 1;
    evenements[place] = {0, note, velocity, offset, channel};
}

vst2::VstInt32 CTembrix::processEvents(vst2::VstEvents* events) {
    if (!events) return 1;
    for (vst2::VstInt32 i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* e = events->events[i];
        if (!e || e->type != vst2::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(e);
        const int statut = static_cast<unsigned char>(midi->midiData[0]);
        const int d1 = Donnee(midi->midiData[1]);
        const int d2 = Donnee(midi->midiData[2]);
        const int canal = statut & 15;
        const int genre = statut == 0xF8 ? statut : (statut & 0xF0);
        switch (genre) {
            case 0x90:
            case 0x80: {
                const int velocite = genre == 0x80 ? 0 : d2;
                setParameter(12, static_cast<float>(velocite) * kUnSur127);
                setParameter(13, static_cast<float>(d1) * kUnSur127);
                Enfile(d1, velocite, midi->deltaFrames, canal);
                break;
            }
            case 0xB0:
                if (d1 >= 123) {
                    Enfile(-1, 0, midi->deltaFrames, canal);
                    break;
                }
                if (d1 == 1) setParameter(10, static_cast<float>(d2) * kUnSur127);
                if (d1 == numeroControleurSource) setParameter(392, static_cast<float>(d2) * kUnSur127);
                ProgrammationControler(d1, d2, canal);
                break;
            case 0xA0:
                algo.SetAfterTouch(2.0f * (static_cast<float>(d2) * kUnSur127 - 0.5f), -1);
                break;
            case 0xD0:
                algo.SetAfterTouch(2.0f * (static_cast<float>(d1) * kUnSur127 - 0.5f), -1);
                break;
            case 0xE0: {
                const int b = ((d2 << 7) & 0x3F80) | d1;
                setParameter(11, static_cast<float>(b) / 16384.0f);
                break;
            }
            case 0xC0:
                midiProgramNumber = d1;
                midiProgramChangePending = 1;
                break;
            default:
                break;
        }
    }
    return 1;
}

void CTembrix::ProgrammationControler(int /*controller*/, int /*value*/, int /*channel*/) {
    // Bank select and learned controllers come with controller learning.
}

int CTembrix::TraitEvenement(int /*note*/, int /*velocity*/, int /*channel*/, int /*type*/) { return 0; }

void CTembrix::LissageControlMIDI() {
    // Learned controllers glide here once they can be learned; none can yet.
}

// ---------------------------------------------------------------------------------
// Host time.

void CTembrix::TraitementTimeInfo(int /*offset*/, int sampleFrames) {
    const vst2::VstTimeInfo* info =
        getTimeInfo(vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying);
    if (!info) return;
    const double p = info->ppqPos;
    if (info->flags & vst2::kVstTempoValid) {
        double t = info->tempo;
        if (!(t >= 1.0)) t = 1.0;
        if (t > 350.0) t = 350.0;
        if (t != lastTempo) {
            // Samples of the previous block (taken as this one's length) still at the old tempo.
            const double n = sampleFrames;
            const double x = (60.0 * sampleRateEffect * (p - ppqAtLastSamplePos) - n * t) / (lastTempo - t);
            lastTempo = t;
            algo.SetTempo(t, n - x);
            for (int i : kParametresTempo) setParameter(i, getParameter(i));
        }
    }
    if (info->samplePos != lastSamplePos) {
        lastSamplePos = info->samplePos;
        ppqAtLastSamplePos = p;
    }
    // The transport, the bar position and the manual start and stop of the masks come
    // with the host-time handling.
}
