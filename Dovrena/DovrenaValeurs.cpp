// Dovrena's names, units and value texts. The named indices are rows of one table (short
// name as the host shows it, long name, unit, text rule); every other index is "none"
// with empty texts, or has a text of its own (preset fields, version, controller).
#include <cmath>
#include <cstring>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/MotsParametres.h"
#include "effet/Conversions.h"
#include "effet/TextesValeurs.h"
#include "platform/sys/text.h"

namespace dovrena {

namespace {

using qeffet::RegleTexte;

using qeffet::Unite;

enum class Texte : unsigned char {
    Vide,
    Regle,  // a shared rule
    TempsDelai,
    Coupure,
    FrequenceLfo,
};

struct Ligne {
    short index;
    const char* court;
    const char* nom;
    Unite unite;
    Texte texte;
    RegleTexte regle;
};

constexpr RegleTexte kP = RegleTexte::Pourcent;
constexpr RegleTexte kPB = RegleTexte::PourcentBorne;
constexpr RegleTexte kB = RegleTexte::Bipolaire;
constexpr RegleTexte kBB = RegleTexte::BipolaireBorne;
constexpr RegleTexte kNB = RegleTexte::NiveauBorne;
constexpr RegleTexte kG = RegleTexte::Gain;
constexpr RegleTexte kA = RegleTexte::Attaque;
constexpr RegleTexte kR = RegleTexte::Release;
constexpr RegleTexte kRes = RegleTexte::Resonance;
constexpr Texte kRg = Texte::Regle;
constexpr Texte kV = Texte::Vide;
constexpr Unite kSans = Unite::Aucune;
constexpr Unite kPc = Unite::Pourcent;
constexpr Unite kMs = Unite::MilliS;

constexpr Ligne kLignes[] = {
    {0, "TimeL   ", "Time Delay Left", Unite::TempsDelai, Texte::TempsDelai, kP},
    {1, "Feedb L ", "Feedback Delay Left", kPc, kRg, kPB},
    {2, "Pan L   ", "Pan Delay Left", kPc, kRg, kBB},
    {3, "Level L ", "Level Delay Left", kPc, kRg, kNB},
    {4, "FiltFreq", "Filter Cutoff Frequency", Unite::Coupure, Texte::Coupure, kP},
    {5, "FiltRes ", "Filter Resonance", kPc, kRg, kRes},
    {6, "FiltDriv", "Filter Drive", kPc, kRg, kP},
    {7, "LFOToFil", "LFO To Filter Modulation", kPc, kRg, kB},
    {8, "LfoFreq ", "LFO Frequency", Unite::FrequenceLfo, Texte::FrequenceLfo, kP},
    {9, "EnvAtt  ", "Envelope Attack", kMs, kRg, kA},
    {10, "EnvDel  ", "Envelope Decay", kMs, kRg, kA},
    {11, "EnvSus  ", "Envelope Sustain", kPc, kRg, kP},
    {12, "EnvRel  ", "Envelope Release", kMs, kRg, kR},
    {13, "EnvToFil", "Envelope To Filter Modulation", kPc, kRg, kB},
    {14, "EnvToLev", "Envelope To Level Modulation", kPc, kRg, kB},
    {15, "ImpThr  ", "Impulse Follow Thres.", kSans, kRg, kP},
    {16, "ImpDet  ", "Impulse Follow Detec.", kSans, kRg, kP},
    {17, "TimeR   ", "Time Delay Right", Unite::TempsDelai, Texte::TempsDelai, kP},
    {18, "FeedbR  ", "Feedback Delay Right", kPc, kRg, kPB},
    {19, "Pan R   ", "Pan Delay Right", kPc, kRg, kBB},
    {20, "Level R ", "Level Delay Right", kPc, kRg, kNB},
    {21, "Gen Lev ", "General Output Level", kSans, kRg, kG},
    {22, "Dry/Wet ", "Dry/Wet", kSans, kRg, kP},
    {23, "AttkMask", "Attack Mask", kMs, kRg, kA},
    {24, "ReleMask", "Release Mask", kMs, kRg, kA},
    {25, "ModWheel", "Modulation Wheel", kSans, kRg, kP},
    {26, "Amnt1   ", "Amount Modulation1", kPc, kRg, kB},
    {27, "Amnt2   ", "Amount Modulation2", kPc, kRg, kB},
    {28, "Amnt3   ", "Amount Modulation3", kPc, kRg, kB},
    {29, "Amnt4   ", "Amount Modulation4", kPc, kRg, kB},
    {30, "LFO Tria", "LFO Triangle", kSans, kV, kP},
    {31, "LFO Squa", "LFO Square", kSans, kV, kP},
    {32, "LFO Ramp", "LFO Rampe", kSans, kV, kP},
    {33, "LFO saw ", "LFO saw", kSans, kV, kP},
    {34, "LFO S&H ", "LFO S&H", kSans, kV, kP},
    {35, "LFOMSync", "LFO Midi Sync", kSans, kV, kP},
    {36, "LFOTypRst", "LFO Type Reset", kSans, kV, kP},
    {37, "LFOMute ", "LFO Mute", kSans, kV, kP},
    {38, "FiltType", "Filter Type", kSans, kRg, RegleTexte::TypeFiltre},
    {39, "EnvLoop ", "Envelope Loop", kSans, kV, kP},
    {40, "EnvTrigS", "Envelope Trig Source", kSans, kV, kP},
    {41, "Freeze  ", "Freeze", kSans, kV, kP},
    {42, "OnGenOn ", "General On/Off", kSans, kV, kP},
    {43, "ManStart", "Manual Start", kSans, kV, kP},
    {44, "ManStop ", "Manual Stop", kSans, kV, kP},
    {45, "TempoTap", "Manual Tempo Tap", kSans, kV, kP},
    {46, "MaskDsbl", "Mask Disable", kSans, kV, kP},
    {48, "MskLvEnb", "Mask Level Enable", kSans, kV, kP},
    {49, "DrWtEnbl", "Dry/Wet Follows Preset", kSans, kV, kP},
    {51, "TempoMgt", "Tempo management", kSans, kV, kP},
    {66, "none", "", kSans, kRg, RegleTexte::Quantisation},
    {67, "SoloImpL", "Solo Impulse Left", kSans, kV, kP},
    {384, "GateThr ", "Gate Threshold", kPc, kRg, kP},
    {386, "ImpRel  ", "Impulse Follow Release", kMs, kRg, kR},
    {387, "FiFrR   ", "Filter Cutoff Frequency Right", Unite::Coupure, Texte::Coupure, kP},
    {388, "FiReR   ", "Filter Resonance Right", kPc, kRg, kRes},
    {389, "FiDrR   ", "Filter Drive Right", kPc, kRg, kP},
    {390, "FToLFO R", "Filter To LFO Modulation Right", kPc, kRg, kB},
    {391, "LfoFrR  ", "LFO Frequency Right", Unite::FrequenceLfo, Texte::FrequenceLfo, kP},
    {392, "EnvAtR  ", "Envelope Attack Right", kMs, kRg, kA},
    {393, "EnvDeR  ", "Envelope Decay Right", kMs, kRg, kA},
    {394, "EnvSuR  ", "Envelope Sustain Right", kPc, kRg, kP},
    {395, "EnvReR  ", "Envelope Release Right", kMs, kRg, kR},
    {396, "EnvToFiR", "Envelope To Filter Modulation Right", kPc, kRg, kB},
    {397, "GateThrR", "Gate Threshold Right", kPc, kRg, kP},
    {398, "ImpRelR ", "Impulse Follow Release Right", kMs, kRg, kR},
    {399, "ImpDetR ", "Impulse Follow Detec. Right", kPc, kRg, kP},
    {400, "ImpThrR ", "Impulse Follow Thres. Right", kPc, kRg, kP},
    {401, "Amnt1R  ", "Amount Modulation1 Right", kPc, kV, kP},
    {402, "Amnt2R  ", "Amount Modulation2 Right", kPc, kV, kP},
    {420, "SoloImpR", "Solo Impulse  Right", kSans, kV, kP},
};

const Ligne* LigneDe(int index) {
    for (const Ligne& l : kLignes) {
        if (l.index == index) return &l;
    }
    return nullptr;
}

using namespace dovrenaidx;

constexpr double kVersion = 1.0;

// The preset texts the effect holds: groups, edit fields, the current preset's fields
// and the comment lines and whole comment.
bool TextePreset(int index) {
    return (index >= kNomGroupe && index <= kChampsInfoPreset.last) || index == kNomPreset ||
           kTextesNavigateur.contains(index) || kLignesCommentaire.contains(index) || index == kCommentaire;
}

// The free delay times in ms.
constexpr float sTableTempsDelay[16] = {0.0f, 3.0f, 5.0f, 7.0f, 10.0f, 30.0f, 50.0f, 100.0f, 500.0f, 1000.0f, 3000.0f};
constexpr qeffet::TablePoints kTableTempsDelay{sTableTempsDelay, 11};

float Borne(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

float CParametresDovrena::ParamVersTempsDelay(float value) { return qeffet::ParamVersTable(value, kTableTempsDelay); }
const qeffet::TablePoints& CParametresDovrena::TableTempsDelay() { return kTableTempsDelay; }

float CParametresDovrena::ParamToDecompositionTempoDelay(char* text, std::size_t size, float value) {
    return qeffet::ParamToDecompositionTempoDelay(text, size, Borne(value));
}

// At most size - 1 characters of the short name and its terminator: a host's field of 8
// characters takes "LFOTypRst" as "LFOTypRs".
void CParametresDovrena::getParameterName(int index, char* text, std::size_t size) const {
    const Ligne* l = LigneDe(index);
    qsys::copyText(text, size, l ? l->court : "none");
}

const char* CParametresDovrena::ParamName(int index, int /*form*/) {
    const Ligne* l = LigneDe(index);
    qsys::copyText(texte_, l ? l->nom : "");
    return texte_;
}

const char* CParametresDovrena::ParamToUnit(int index) {
    const Ligne* l = LigneDe(index);
    const qeffet::EtatUnites etat{noteKey != 0, Zone()[motzone::MIDI_SYNC] > 0.5f, tempoEnBpm != 0};
    qsys::copyText(texte_, qeffet::TexteUnite(l ? l->unite : Unite::Aucune, etat));
    return texte_;
}

const char* CParametresDovrena::ConvertParamToValue(int index, float value) {
    char* t = texte_;
    constexpr std::size_t n = sizeof texte_;
    t[0] = 0;
    if (TextePreset(index)) {
        // A field longer than the buffer (the whole comment) is cut to it.
        services_.TexteChamp(index, t, n);
        if (index == kNomPreset && chunk_.ZoneActive().modifiedMark != 0) qsys::appendText(t, n, "*");
        return texte_;
    }
    switch (index) {
        case kTempoFixe:
            qsys::formatText(t, n, "%.2f", static_cast<double>(services_.TempoCourant()));
            return texte_;
        case kTexteVersion:
            qeffet::TexteVersion(t, n, kVersion, __DATE__);
            return texte_;
        case kControleurMidi: {
            const int c = services_.ControleurMidi(learningIndex);
            if (c < 0) {
                qsys::copyText(t, n, "None");
            } else {
                qsys::formatText(t, n, "%d", c);
            }
            return texte_;
        }
        case kNomParametreMidi:
            return ParamName(learningIndex, 0);
        default:
            break;
    }
    const Ligne* l = LigneDe(index);
    if (!l) return texte_;
    const float v = value;
    switch (l->texte) {
        case Texte::Vide:
            break;
        case Texte::Regle:
            qeffet::TexteRegle(l->regle, v, t, n);
            break;
        case Texte::TempsDelai:
            if (Zone()[motzone::MIDI_SYNC] > 0.5f) {
                ParamToDecompositionTempoDelay(t, n, v);
            } else {
                qsys::formatText(t, n, "%.2f", static_cast<double>(ParamVersTempsDelay(Borne(v))));
            }
            break;
        case Texte::Coupure:
            qeffet::AfficheFreqNotes(qeffet::ParamVersFreqFiltreDynamique(v), noteKey, t, n);
            break;
        case Texte::FrequenceLfo:
            if (Zone()[MotDuParametre(LFO_SYNCHRO_LEFT)] < 0.5f) {
                float copie = v;
                qeffet::ParamVersFreqLfo(&copie, tempoEnBpm != 0, exactBpmKey != 0, t, n);
            } else {
                const int s = qeffet::ParamToSyncLfo(v);
                if (s < 0) {
                    qsys::formatText(t, n, "Tempo/%.1f", static_cast<double>(-s));
                } else if (s == 1) {
                    qsys::copyText(t, n, "Tempo");
                } else {
                    qsys::formatText(t, n, "Tempo*%.1f", static_cast<double>(s));
                }
            }
            break;
    }
    return texte_;
}

}  // namespace dovrena
