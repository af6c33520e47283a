// What both effects do alike with the host's time: the tempo range, the samples a tempo
// change still ran at the old tempo, the bar's length from the time signature, and the
// quantised manual start and stop of the masks (restart mode 0 free, 1 next bar, 2 next
// half bar).
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/vst2/vst2_abi.h"

namespace qeffet {

// What both effects ask the host for with its time: the tempo, the musical position and
// the transport, and the bar start and time signature that the bars are read from. A host
// may fill only the fields asked for (Ardour does): without the last two it tells no bar.
inline constexpr vst2::VstInt32 kDemandeTempsHote = vst2::kVstTempoValid | vst2::kVstPpqPosValid |
                                                    vst2::kVstTransportPlaying | vst2::kVstBarsValid |
                                                    vst2::kVstTimeSigValid;
static_assert(kDemandeTempsHote == 0x2E02);

// Tempo from the host, in BPM: the masks and the synced times work within this range.
inline constexpr double kTempoMin = 1.0;
inline constexpr double kTempoMax = 350.0;

// Of the n samples of the last block (taken as this one's length), how many ran at the
// new tempo t rather than the old one: the clock corrects its position with it.
inline double EchantillonsAncienTempo(double sampleRate, double ppq, double ppqRef, double n, double t, double avant) {
    return (60.0 * sampleRate * (ppq - ppqRef) - n * t) / (avant - t);
}

// The host's tempo in its record (info, null without one) as a block takes it, held to
// kTempoMin..kTempoMax; -1 for none (not valid, not a number).
inline double TempoDuRecord(const vst2::VstTimeInfo* info) {
    if (!info || !(info->flags & vst2::kVstTempoValid) || std::isnan(info->tempo)) return -1.0;
    return std::clamp(info->tempo, kTempoMin, kTempoMax);
}

// The host's bar in quarter notes, the one figure of both effects for their bar
// positions, masks, grid steps and editors' grids: a bar of n/d is 4n/d quarter notes
// (7/8 is 3.5, 2/2 is 4, 12/16 is 3). Nonsense (a numerator or denominator below 1),
// whose bar would have no length, counts as 4/4; a bar beyond any metre a score writes
// (1/64, 64/1) is held to kMesureMin..kMesureMax quarter notes, so that a mask or a bar
// count from it never divides by nothing nor runs beyond the numbers that hold it.
inline constexpr double kMesureQuatreQuatre = 4.0;
inline constexpr double kMesureMin = 0.125;  // a 1/32 bar
inline constexpr double kMesureMax = 128.0;  // a 32/1 bar
inline double TempsParMesure(int numerateur, int denominateur) {
    if (numerateur < 1 || denominateur < 1) return kMesureQuatreQuatre;
    const double b = 4.0 * numerateur / denominateur;
    return b < kMesureMin ? kMesureMin : (b > kMesureMax ? kMesureMax : b);
}
// The same from the host's time record; no signature from the host counts as 4/4.
inline double TempsParMesureHote(const vst2::VstTimeInfo& info) {
    if (!(info.flags & vst2::kVstTimeSigValid)) return kMesureQuatreQuatre;
    return TempsParMesure(info.timeSigNumerator, info.timeSigDenominator);
}

// When a pending manual start or stop runs, and the beats handed to the masks.
struct Execution {
    bool maintenant = false;
    double temps = 0.0;
};
struct ExecutionsStartStop {
    Execution arret;
    Execution depart;
};

// While the transport plays: bar index `mesure`, `dansMesure` of it gone (0..1), bars
// of b beats, position p in beats; the request was made in bar requestBar at
// requestPosition of it. Mode 0 acts at once; 1 stops once in another bar and starts
// at the next bar line; 2 likewise at the next half bar. Other modes wait.
inline ExecutionsStartStop QuantificationStartStop(int mode, int mesure, double dansMesure, double b, double p,
                                                   int requestBar, float requestPosition) {
    ExecutionsStartStop e;
    // Signed distance to the next bar line, in beats: 0 on the line, negative inside.
    const double versMesure = p - (mesure + 1) * b;
    const bool autreMesure = mesure != requestBar;
    switch (mode) {
        case 0:
            e.arret = e.depart = {true, 0.0};
            break;
        case 1:
            e.arret = {autreMesure, 0.0};
            e.depart = {true, versMesure};
            break;
        case 2:
            if (requestPosition < 0.5f) {
                e.arret = {dansMesure >= 0.5, b * (dansMesure - 0.5)};
                e.depart = {true, (p - mesure * b) - 0.5 * b};
            } else {
                e.arret = {autreMesure, b * dansMesure};
                e.depart = {true, versMesure};
            }
            break;
        default:
            break;
    }
    return e;
}

// The host-time state both effects keep: the reference of the host's position, the bar
// the host plays in, and the manual start and stop asked for. The audio side writes the
// bar and carries out the requests; the UI side raises them.
struct EtatTempsHote {
    // The host's musical position at the last block whose sample position changed.
    void NotePosition(double samplePos, double ppq) {
        if (samplePos == lastSamplePos) return;
        lastSamplePos = samplePos;
        ppqAtLastSamplePos = ppq;
    }
    // A manual start (0) or stop (1): one request at a time, stamped with the bar
    // position it was made at so that the quantisation can wait for the next bar or half
    // bar. False when refused.
    bool Demande(int command) {
        if (command != 0 && command != 1) return false;
        if (startRequest || stopRequest) return false;
        requestBar = currentBar.load();
        requestPosition = static_cast<float>(positionInBar.load());
        (command == 0 ? startRequest : stopRequest) = 1;
        return true;
    }
    void Initialise() {
        OubliePosition();
        startRequest = 0;
        stopRequest = 0;
        requestBar = -1;
        requestPosition = -1.0f;
    }
    // The audio side's part as a new instance has it: no position of the host's known.
    void OubliePosition() {
        lastSamplePos = 0.0;
        ppqAtLastSamplePos = 0.0;
        currentBar = -1;
        positionInBar = -1.0;
    }

    double lastSamplePos = 0.0;
    double ppqAtLastSamplePos = 0.0;
    std::atomic<int> startRequest{0};
    std::atomic<int> stopRequest{0};
    std::atomic<int> requestBar{-1};  // written before a request's flag, read after it
    std::atomic<float> requestPosition{-1.0f};
    std::atomic<int> currentBar{-1};
    std::atomic<double> positionInBar{-1.0};
};

// Where a playing host stands in its bars: bar number `mesure`, `dansMesure` of it gone
// (0..1), and the position `p` in quarter notes the masks take their phase from.
struct PlaceMesure {
    int mesure = 0;
    double dansMesure = 0.0;
    double p = 0.0;
};

// The place from the host's musical position P alone, in bars of b quarter notes counted
// from the song's start.
inline PlaceMesure PlaceDepuisDebut(double P, double b) {
    PlaceMesure m;
    m.p = P;
    m.mesure = static_cast<int>(P / b);
    m.dansMesure = (P - m.mesure * b) / b;
    return m;
}

// The place when the host tells where its bar began (barStartPos, with kVstBarsValid): the
// position since that bar line, in the bar's own b quarter notes. The count from the
// song's start is right only while every bar so far had the current one's length: a pickup,
// an odd bar or a change of metre leaves it off the host's bar lines for the rest of the
// song. The bar's number, from which the masks of several bars take their turn, is the bar
// line's nearest whole number of bars of b from the song's start, from that block's record
// alone: the same while the host plays on as after a start or a jump to it, so that a song
// sounds the same at a place whichever way the host came there. A bar line a host's
// rounding puts on a half of such a bar goes to the later number, as the exact half does,
// so that bars of one metre take one number each. The position is the number's bars of b
// and the place in the bar. In bars of one length from the song's start the place is the
// count's, to the bit. A start that is no number, or that the position does not fall in,
// leaves the count's place as it is.
inline PlaceMesure PlaceDansMesureHote(const vst2::VstTimeInfo& info, double P, double b) {
    // Quarter notes of rounding in a host's figures (a tick of its grid): far under the
    // shortest bar.
    constexpr double kJeu = 1e-3;
    constexpr double kNumeroMax = 2.0e9;
    const PlaceMesure depuisDebut = PlaceDepuisDebut(P, b);
    const double s = info.barStartPos;
    const double q = P - s;
    if (!(info.flags & vst2::kVstBarsValid) || !std::isfinite(s) || !(q > -kJeu && q < b + kJeu) ||
        !(std::fabs(s / b) < kNumeroMax)) {
        return depuisDebut;
    }
    const int n = static_cast<int>(std::round((s + kJeu) / b));
    // The count's own figures where it stands on the host's bar line.
    if (n == depuisDebut.mesure && n * b == s) return depuisDebut;
    PlaceMesure m;
    m.p = n * b + q;
    // A position a hair before the bar line the host gives (its rounding) is the end of the
    // bar before.
    m.mesure = q < 0.0 ? n - 1 : n;
    m.dansMesure = q < 0.0 ? 1.0 + q / b : q / b;
    return m;
}

// One block's reading of the host's time, alike in both effects: the tempo, the bar, the
// masks' clock put on the host's position, the manual start and stop carried out as the
// restart mode quantises them. `info` is the host's record (none: no time from the host),
// `avance` the samples into the block where the engine's next frame begins (the masks'
// distances are taken from there), `offset` where a request runs in the block, `mode` the
// restart mode. The engine (Moteur) takes SetTempo, StartStop, ManualStartStop and
// CaleSurHote. The effect's own part, through its hooks (Crochets):
//   double Tempo();                  the tempo in force (-1 or so before the host's first)
//   double TempoProgrammation();     the tempo its synced values are programmed with
//   void NouveauTempo(double t);     a new tempo, the engine told already
//   double Mesure();                 the bar in force, in quarter notes
//   void NouvelleMesure(double b);   a new bar length
//   void TransportArrete();          the host tells it does not play
//   void SansTempsHote();            no time from the host this block
//   void ApresLecture();             the reading done, before the requests run
//   void AvantArretManuel();         a manual stop about to run
template <class Moteur, class Crochets>
void LectureTempsHote(const vst2::VstTimeInfo* info, double sampleRate, int offset, int sampleFrames, int avance,
                      float mode, EtatTempsHote& etat, bool& transportEnMarche, Moteur& algo, Crochets& c) {
    Execution arret{false, 0.0};
    Execution depart{false, 0.0};
    // Where the host plays, for the masks' phase: its musical position when it plays and
    // tells it, its song start when it starts without telling it.
    bool joue = false;
    bool demarre = false;
    bool positionConnue = false;
    double position = 0.0;
    // The engine takes what follows as its next frame begins, `avance` samples into the
    // block, where the masks then stand: that many samples on, in beats.
    double beatsAvance = 0.0;

    if (info) {
        // A position that is not a number tells nothing; it counts as the song's start.
        const double P = std::isfinite(info->ppqPos) ? info->ppqPos : 0.0;
        const double tempoAvance =
            (info->flags & vst2::kVstTempoValid) && info->tempo >= kTempoMin && info->tempo <= kTempoMax
                ? info->tempo
                : c.TempoProgrammation();
        beatsAvance = avance * tempoAvance / (60.0 * sampleRate);

        // Tempo.
        if (const double t = TempoDuRecord(info); t > 0.0) {
            const double avant = c.Tempo();
            if (t != avant) {
                // Samples of the previous block (taken as this one's length) that still
                // ran at the old tempo: the masks move their position by one beat when
                // they wrapped within them.
                const double n = sampleFrames;
                const double x = EchantillonsAncienTempo(sampleRate, P, etat.ppqAtLastSamplePos, n, t, avant);
                // The masks stand `avance` samples on from the block's start.
                algo.SetTempo(t, n - x + avance);
                c.NouveauTempo(t);
            }
        }

        etat.NotePosition(info->samplePos, P);

        if (info->flags & vst2::kVstTransportPlaying) {
            joue = true;
            demarre = !transportEnMarche;
            const double b = TempsParMesureHote(*info);
            // A new bar length reprograms what follows it at once, as a new tempo does.
            if (b != c.Mesure()) c.NouvelleMesure(b);
            double p = 0.0;
            int mesure = 0;
            double dansMesure = 0.0;
            // A bar number beyond an int's range is no position either.
            if ((info->flags & vst2::kVstPpqPosValid) && std::fabs(P / b) < 2.0e9) {
                const PlaceMesure m = PlaceDansMesureHote(*info, P, b);
                p = m.p;
                mesure = m.mesure;
                dansMesure = m.dansMesure;
                positionConnue = true;
            }
            position = p;
            etat.currentBar = mesure;
            etat.positionInBar = dansMesure;
            // Signed distance to the next bar line, in beats: 0 on the line, negative inside.
            const double versMesure = p - (mesure + 1) * b;
            algo.StartStop(1, (dansMesure <= 0.0 ? b * dansMesure : versMesure) + beatsAvance);

            if (etat.startRequest || etat.stopRequest) {
                // Truncated as an int; a mode out of any int's range waits like the others.
                const int m = (mode > -2.0f && mode < 1000.0f) ? static_cast<int>(mode) : -1;
                const ExecutionsStartStop e =
                    QuantificationStartStop(m, mesure, dansMesure, b, p, etat.requestBar, etat.requestPosition);
                arret = e.arret;
                depart = e.depart;
            }
        } else {
            c.TransportArrete();
        }
    } else {
        c.SansTempsHote();
    }
    transportEnMarche = joue;
    c.ApresLecture();

    // Restart mode 0 runs a request on the next block, transport or not.
    if (mode == 0.0f) {
        arret = depart = {true, 0.0};
        offset = 0;
    }
    // A start runs as the engine's next frame begins, `avance` samples on from the block's
    // start where its distances were taken: the masks start that much further on.
    offset += avance;
    // A stop runs before a start; a start still behind a waiting stop waits with it.
    if (etat.stopRequest && arret.maintenant) {
        c.AvantArretManuel();
        algo.ManualStartStop(1, arret.temps, offset);
        etat.stopRequest = 0;
    }
    if (etat.startRequest && !etat.stopRequest && depart.maintenant) {
        algo.ManualStartStop(0, depart.temps, offset);
        etat.startRequest = 0;
    }
    // After the requests, so that a manual start places its own loop start: the masks
    // take the phase of the host's position at once, at a start inside a bar as after
    // any jump of it (a locate, a loop's return). A host that plays without telling its
    // position starts from its song's start.
    if (joue && (positionConnue || demarre)) algo.CaleSurHote(position + beatsAvance, demarre);
}

}  // namespace qeffet
