// Dovrena's names, units and value texts, as the parameter table gives them (short name
// as the host shows it, long name, unit, text rule); the rules that need the effect's
// state (the delay time, the cutoff, the LFO rate, the tempo, the preset texts, the
// version, the learned controller) are written here.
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

using namespace dovrenaidx;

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
    qsys::copyText(text, size, LigneDe(index).nomCourt);
}

const char* CParametresDovrena::ParamName(int index, int /*form*/) {
    qsys::copyText(texte_, LigneDe(index).nom);
    return texte_;
}

bool CParametresDovrena::LfoSynchro() const { return !(Zone()[MotDuParametre(LFO_SYNCHRO_LEFT)] < 0.5f); }

const char* CParametresDovrena::ParamToUnit(int index) {
    const qeffet::EtatUnites etat{noteKey != 0, Zone()[motzone::MIDI_SYNC] > 0.5f, tempoEnBpm != 0,
                                  LigneDe(index).texte == Texte::FrequenceLfo && LfoSynchro()};
    qsys::copyText(texte_, qeffet::TexteUnite(LigneDe(index).unite, etat));
    return texte_;
}

const char* CParametresDovrena::ConvertParamToValue(int index, float value) {
    char* t = texte_;
    constexpr std::size_t n = sizeof texte_;
    t[0] = 0;
    const Texte regle = LigneDe(index).texte;
    if (RegleCommune(regle)) {
        qeffet::TexteRegle(RegleDe(regle), value, t, n);
        return texte_;
    }
    const float v = value;
    switch (regle) {
        case Texte::Preset:
            // A field longer than the buffer (the whole comment) is cut to it.
            services_.TexteChamp(index, t, n);
            if (index == kNomPreset && chunk_.ZoneActive().modifiedMark != 0) qsys::appendText(t, n, "*");
            break;
        case Texte::Tempo:
            qsys::formatText(t, n, "%.2f", static_cast<double>(services_.TempoCourant()));
            break;
        case Texte::Version:
            qeffet::TexteVersion(t, n);
            break;
        case Texte::Controleur:
            qeffet::TexteRegle(qeffet::RegleTexte::Controleur, static_cast<float>(services_.ControleurMidi(learningIndex)),
                               t, n);
            break;
        case Texte::NomParametre:
            return ParamName(learningIndex, 0);
        case Texte::TempsDelai:
            if (Zone()[motzone::MIDI_SYNC] > 0.5f) {
                qeffet::TexteHoteDivision(t, n, Borne(v));
            } else {
                qsys::formatText(t, n, "%.2f", static_cast<double>(ParamVersTempsDelay(Borne(v))));
            }
            break;
        case Texte::Coupure:
            qeffet::AfficheFreqNotes(qeffet::ParamVersFreqFiltreDynamique(v), noteKey, t, n);
            break;
        case Texte::FrequenceLfo:
            if (!LfoSynchro()) {
                float copie = v;
                qeffet::ParamVersFreqLfo(&copie, tempoEnBpm != 0, exactBpmKey != 0, t, n);
            } else {
                // The division the LFO runs at, as the length of its cycle.
                qeffet::TexteHoteDivision(t, n, Borne(v), qeffet::SensFacteur::Inverse);
            }
            break;
        default:
            break;
    }
    return texte_;
}

}  // namespace dovrena
