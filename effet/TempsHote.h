// What both effects do alike with the host's time: the tempo range, the samples a tempo
// change still ran at the old tempo, the bar's length from the time signature, the bars
// counted as the host plays them, and the quantised manual start and stop of the masks
// (restart mode 0 free, 1 next bar, 2 next half bar).
//
// The bars: a playing block's bar is placed from the line where the host says it began
// (barStartPos) and numbered on from the last one (CompteMesures), and each bar line the
// host gives is counted once (EtatTempsHote::NotePlace). A request remembers the count it
// was made at. A quantised stop acts on the first block at or after its moment: the next
// bar line the count shows, or the half of the request's bar. A start waits for the same
// moment and is carried out in the block that holds it, the masks starting exactly there;
// nothing of it reaches the masks before, so that a change of tempo or metre until then,
// or a host's position rounded to its ticks, cannot start them early. A stopped mask stays
// stopped, at its place in its mask, until a start.
#pragma once

#include <algorithm>
#include <array>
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

// Where a playing host stands in its bars: bar number `mesure`, `dansMesure` of it gone
// (0..1), and the position `p` in quarter notes the masks take their phase from.
struct PlaceMesure {
    int mesure = 0;
    double dansMesure = 0.0;
    double p = 0.0;
};

// While the transport plays at `place` in bars of b beats, `nouvelleMesure` once the host
// has given a bar line since the request, made at requestPosition of its bar; the block
// runs `bloc` beats from `place`. Mode 0 acts at once. Mode 1 acts on the next bar line,
// mode 2 likewise on the next half bar (the request's bar's half for a request in its
// first half). A stop acts on the first block at or after that moment. A start waits for
// it as the stop does, and is carried out in the block the moment falls in, its distance
// from the block's start (negative: the masks start that far into the block) handed to
// the masks; a moment already passed (a jump) hands them the beats since the last one, as
// if they had started there. So a start waits for the bar line the host gives, whatever
// the tempo and the metre do until then and however the host rounds its position. Other
// modes wait.
inline ExecutionsStartStop QuantificationStartStop(int mode, const PlaceMesure& place, double b, bool nouvelleMesure,
                                                   float requestPosition, double bloc) {
    ExecutionsStartStop e;
    const int mesure = place.mesure;
    const double dansMesure = place.dansMesure;
    const double p = place.p;
    // Signed distance to the next bar line, in beats: 0 on the line, negative inside.
    const double versMesure = p - (mesure + 1) * b;
    // A start on the next bar line: once the host has given one, from this bar's; else in
    // the block that holds it.
    const Execution departMesure =
        nouvelleMesure ? Execution{true, b * dansMesure} : Execution{versMesure + bloc > 0.0, versMesure};
    switch (mode) {
        case 0:
            e.arret = e.depart = {true, 0.0};
            break;
        case 1:
            e.arret = {nouvelleMesure, 0.0};
            e.depart = departMesure;
            break;
        case 2:
            if (requestPosition < 0.5f) {
                const double versMoitie = b * (dansMesure - 0.5);
                e.arret = {dansMesure >= 0.5, versMoitie};
                e.depart = {dansMesure >= 0.5 || versMoitie + bloc > 0.0, versMoitie};
            } else {
                e.arret = {nouvelleMesure, b * dansMesure};
                e.depart = departMesure;
            }
            break;
        default:
            break;
    }
    return e;
}

// The place from the host's musical position P alone, in bars of b quarter notes counted
// from the song's start.
inline PlaceMesure PlaceDepuisDebut(double P, double b) {
    PlaceMesure m;
    m.p = P;
    m.mesure = static_cast<int>(P / b);
    m.dansMesure = (P - m.mesure * b) / b;
    return m;
}

// Quarter notes of rounding in a host's figures (a tick of its grid): far under the
// shortest bar. Two bar lines this close are one.
inline constexpr double kJeuMesure = 1e-3;
// Bar numbers stay within an int's range.
inline constexpr double kNumeroMesureMax = 2.0e9;

// The bar line where the host tells its bar began (barStartPos, with kVstBarsValid), for
// the position P in bars of b quarter notes: false when it tells none, or one that is no
// number or that P does not fall in (a hair before it counts: the host's rounding).
inline bool LigneMesureHote(const vst2::VstTimeInfo& info, double P, double b, double& ligne) {
    const double s = info.barStartPos;
    const double q = P - s;
    if (!(info.flags & vst2::kVstBarsValid) || !std::isfinite(s) || !(q > -kJeuMesure && q < b + kJeuMesure) ||
        !(std::fabs(s / b) < kNumeroMesureMax)) {
        return false;
    }
    ligne = s;
    return true;
}

// The place at P in the bar of b quarter notes the host began at its bar line s, numbered
// n: the position is n bars of b and the place in the bar. Where the count from the song's
// start stands on that line with that number, the place is the count's, to the bit.
inline PlaceMesure PlaceSurLigne(double P, double b, double s, int n) {
    const PlaceMesure depuisDebut = PlaceDepuisDebut(P, b);
    if (n == depuisDebut.mesure && n * b == s) return depuisDebut;
    const double q = P - s;
    PlaceMesure m;
    m.p = n * b + q;
    // A position a hair before the bar line the host gives (its rounding) is the end of the
    // bar before.
    m.mesure = q < 0.0 ? n - 1 : n;
    m.dansMesure = q < 0.0 ? 1.0 + q / b : q / b;
    return m;
}

// The number of a bar from its line s alone, in a part of the song the instance has not
// played: the line's nearest whole number of bars of b from the song's start. A line a
// host's rounding puts on a half of such a bar goes to the later number, as the exact half
// does, so that bars of one metre take one number each. In bars of one length from the
// song's start it is the count's.
inline int NumeroParPosition(double s, double b) { return static_cast<int>(std::round((s + kJeuMesure) / b)); }

// The song's bars as an instance has heard the host play them: stretches of bars of one
// length, each from a bar line on, with the number of its first bar and how many of its
// bars were played. A host's time record tells where the bar began and its metre, never
// its number, so that only a song played from its start, or from a part played before,
// numbers its bars as the host does through changes of metre. Kept for the instance's
// life, not in its state; a fixed store, which the audio side alone reads and writes.
class BarresApprises {
public:
    static constexpr int kTroncons = 256;

    // The number of the bar of b quarter notes that begins at s, as it was played: false
    // when no bar played began there, or one of another length (the song was edited).
    bool Numero(double s, double b, int& n) const {
        const Lieu l = Situe(s);
        if (l.i < 0 || !l.surLigne || t_[l.i].b != b) return false;
        n = t_[l.i].numero + l.k;
        return true;
    }

    // The bar of b quarter notes from the line s, numbered n, played. What was learned
    // against it (a line, a length or a number otherwise, a line inside its bar) is
    // forgotten from there on: the song was edited, or a guess is replaced by the count.
    void Apprend(double s, double b, int n) {
        const Lieu l = Situe(s);
        if (l.i >= 0) {
            const Troncon& t = t_[l.i];
            if (l.surLigne && t.b == b && t.numero + l.k == n) return;
            Oublie(s);
        } else {
            for (int i = 0; i < nombre_; ++i) {
                if (t_[i].debut > s + kJeuMesure && t_[i].debut < s + b - kJeuMesure) {
                    Oublie(s);
                    break;
                }
            }
        }
        Ajoute(s, b, n);
    }

    int Troncons() const { return nombre_; }

private:
    struct Troncon {
        double debut;  // its first bar line, quarter notes
        double b;      // its bars' length
        int numero;    // its first bar's number
        int barres;    // bars played, one at least
        double Ligne(int k) const { return debut + k * b; }
        double Fin() const { return debut + barres * b; }
    };
    // Where a bar line stands in what was learned: on bar line k of stretch i, inside a bar
    // of stretch i (surLigne false), or outside every stretch played (i -1).
    struct Lieu {
        int i = -1;
        int k = 0;
        bool surLigne = false;
    };
    Lieu Situe(double s) const {
        for (int i = 0; i < nombre_; ++i) {
            const Troncon& t = t_[i];
            if (s < t.debut - kJeuMesure || s >= t.Fin() - kJeuMesure) continue;
            const double k = std::round((s - t.debut) / t.b);
            const bool sur = k < t.barres && std::fabs(t.Ligne(static_cast<int>(k)) - s) <= kJeuMesure;
            return {i, sur ? static_cast<int>(k) : 0, sur};
        }
        return {};
    }
    // Forgets every bar from s on, and a bar that would reach past s.
    void Oublie(double s) {
        int j = 0;
        for (int i = 0; i < nombre_; ++i) {
            Troncon t = t_[i];
            const double avant = std::floor((s + kJeuMesure - t.debut) / t.b);
            if (!(avant >= 1.0)) continue;
            if (avant < t.barres) t.barres = static_cast<int>(avant);
            t_[j++] = t;
        }
        nombre_ = j;
    }
    // The bar at s after the stretch whose next line it is, or a stretch of its own, joined
    // to the stretch that follows it when that goes on with the same bars.
    void Ajoute(double s, double b, int n) {
        int i = 0;
        while (i < nombre_ && t_[i].debut < s) ++i;
        if (i > 0) {
            Troncon& t = t_[i - 1];
            if (t.b == b && std::fabs(t.Fin() - s) <= kJeuMesure && static_cast<long long>(t.numero) + t.barres == n) {
                ++t.barres;
                Joint(i - 1);
                return;
            }
        }
        if (nombre_ == kTroncons) {
            // Full: the stretch farthest from this bar goes.
            if (s - t_[0].debut > t_[nombre_ - 1].debut - s) {
                for (int k = 1; k < nombre_; ++k) t_[k - 1] = t_[k];
                --i;
            }
            --nombre_;
        }
        for (int k = nombre_; k > i; --k) t_[k] = t_[k - 1];
        t_[i] = {s, b, n, 1};
        ++nombre_;
        Joint(i);
    }
    void Joint(int i) {
        if (i + 1 >= nombre_) return;
        Troncon& t = t_[i];
        const Troncon& u = t_[i + 1];
        if (u.b != t.b || std::fabs(t.Fin() - u.debut) > kJeuMesure ||
            static_cast<long long>(t.numero) + t.barres != u.numero) {
            return;
        }
        t.barres += u.barres;
        for (int k = i + 2; k < nombre_; ++k) t_[k - 1] = t_[k];
        --nombre_;
    }

    std::array<Troncon, kTroncons> t_{};
    int nombre_ = 0;
};

// The bars of a playing host, numbered as it plays them: while it plays on, the next bar
// line is the next number, whatever its metre; after a start or a jump (a locate, a
// loop's return), the number learned for that bar line when it was played, and only in a
// part not yet played the line's own (NumeroParPosition). The audio side's.
struct CompteMesures {
    // The place of a playing block at P in bars of b quarter notes (`demarre` when the host
    // has just started): from the bar line the host gives, or, without one, counted from the
    // song's start. That count is right only while every bar so far had the current one's
    // length: a pickup, an odd bar or a change of metre leaves it off the host's bar lines
    // for the rest of the song.
    PlaceMesure Place(const vst2::VstTimeInfo& info, double P, double b, bool demarre) {
        double s = 0.0;
        if (!LigneMesureHote(info, P, b, s)) {
            connue = false;
            return PlaceDepuisDebut(P, b);
        }
        int n = 0;
        const bool suite = connue && !demarre;
        if (suite && std::fabs(s - ligne) <= kJeuMesure) {
            // The same bar: a length the host gives it anew is learned.
            n = numero;
            if (b != longueur) apprises.Apprend(ligne, b, n);
        } else {
            if (suite && std::fabs(s - (ligne + longueur)) <= kJeuMesure && numero + 1.0 < kNumeroMesureMax) {
                n = numero + 1;
            } else if (!apprises.Numero(s, b, n)) {
                n = NumeroParPosition(s, b);
            }
            apprises.Apprend(s, b, n);
            ligne = s;
        }
        connue = true;
        longueur = b;
        numero = n;
        return PlaceSurLigne(P, b, s, n);
    }
    // No bar of the host's known to play on from (a new instance, a block without one).
    void Oublie() { connue = false; }

    BarresApprises apprises;
    // The last playing block's bar: its line, length and number.
    bool connue = false;
    double ligne = 0.0;
    double longueur = 0.0;
    int numero = 0;
};

// The host-time state both effects keep: the reference of the host's position, the bar
// the host plays in, the bar lines it has given, and the manual start and stop asked for.
// The audio side writes the bar and carries out the requests; the UI side raises them.
struct EtatTempsHote {
    // The host's musical position at the last block whose sample position changed.
    void NotePosition(double samplePos, double ppq) {
        if (samplePos == lastSamplePos) return;
        lastSamplePos = samplePos;
        ppqAtLastSamplePos = ppq;
    }
    // A manual start (0) or stop (1): one request at a time, stamped with the bar
    // position it was made at so that the quantisation can wait for the next bar line or
    // half bar. False when refused.
    bool Demande(int command) {
        if (command != 0 && command != 1) return false;
        if (startRequest || stopRequest) return false;
        requestBar = currentBar.load();
        requestLigne = lignesMesure.load();
        requestPosition = static_cast<float>(positionInBar.load());
        (command == 0 ? startRequest : stopRequest) = 1;
        return true;
    }
    // Whether a write of `value` to the manual start (0) or stop (1) asks for it: a rise
    // through 0.5 from the level last written there, so that a value held high and written
    // again (as a host plays automation back, every block) asks once, whatever the other's
    // level, until it comes down. Either side may write; a write seen twice asks once.
    bool Montee(int command, float value) {
        if (command != 0 && command != 1) return false;
        const bool haut = value > 0.5f;
        return !niveaux[command].exchange(haut) && haut;
    }
    // A playing block's place: a bar line passed since the last playing block (another bar,
    // or the same one come back to from later in it, as a loop's return) is counted.
    void NotePlace(const PlaceMesure& m, double b) {
        if (!placeConnue || m.mesure != currentBar.load() || (m.dansMesure - positionInBar.load()) * b < -kJeuMesure)
            lignesMesure.store(lignesMesure.load() + 1u);
        placeConnue = true;
        currentBar = m.mesure;
        positionInBar = m.dansMesure;
    }
    void Initialise() {
        OubliePosition();
        startRequest = 0;
        stopRequest = 0;
        requestBar = -1;
        requestLigne = lignesMesure.load();
        requestPosition = -1.0f;
    }
    // The audio side's part as a new instance has it: no position of the host's known. What
    // was learned of the song's bars stays.
    void OubliePosition() {
        lastSamplePos = 0.0;
        ppqAtLastSamplePos = 0.0;
        currentBar = -1;
        positionInBar = -1.0;
        placeConnue = false;
        compte.Oublie();
    }

    double lastSamplePos = 0.0;
    double ppqAtLastSamplePos = 0.0;
    std::atomic<int> startRequest{0};
    std::atomic<int> stopRequest{0};
    std::atomic<int> requestBar{-1};  // written before a request's flag, read after it
    std::atomic<unsigned> requestLigne{0};
    std::atomic<float> requestPosition{-1.0f};
    std::atomic<int> currentBar{-1};
    std::atomic<double> positionInBar{-1.0};
    // The bar lines the playing host has given, counted (the audio side's, read by a request).
    std::atomic<unsigned> lignesMesure{0};
    // The levels last written to the manual start and stop: high above 0.5.
    std::atomic<bool> niveaux[2] = {false, false};
    bool placeConnue = false;
    CompteMesures compte;
};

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
            if ((info->flags & vst2::kVstPpqPosValid) && std::fabs(P / b) < kNumeroMesureMax) {
                const PlaceMesure m = etat.compte.Place(*info, P, b, demarre);
                p = m.p;
                mesure = m.mesure;
                dansMesure = m.dansMesure;
                positionConnue = true;
            } else {
                etat.compte.Oublie();
            }
            position = p;
            const PlaceMesure place{mesure, dansMesure, p};
            etat.NotePlace(place, b);
            // Signed distance to the next bar line, in beats: 0 on the line, negative inside.
            const double versMesure = p - (mesure + 1) * b;
            algo.StartStop(1, (dansMesure <= 0.0 ? b * dansMesure : versMesure) + beatsAvance);

            if (etat.startRequest || etat.stopRequest) {
                // Truncated as an int; a mode out of any int's range waits like the others.
                const int m = (mode > -2.0f && mode < 1000.0f) ? static_cast<int>(mode) : -1;
                const ExecutionsStartStop e =
                    QuantificationStartStop(m, place, b, etat.lignesMesure.load() != etat.requestLigne.load(),
                                            etat.requestPosition, sampleFrames * tempoAvance / (60.0 * sampleRate));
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
