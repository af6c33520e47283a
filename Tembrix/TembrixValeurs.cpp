// The texts a user reads for a parameter value: levels, times, frequencies or note
// names, tempo divisions, filter names, and the texts of the preset browser and its
// dialogs. Every text is built in sharedText and valid until the next text request.
#include <cmath>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixConversions.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixTable.h"
#include "effet/TextesValeurs.h"
#include "platform/sys/text.h"

namespace tembrix {

using namespace tembrixidx;

namespace {

using tembrixtable::Texte;

// The text rule of an index, as its row has it.
Texte TexteDe(int index) {
    const tembrixtable::Ligne* l = tembrixtable::LigneDe(index);
    return l ? l->texte : Texte::Vide;
}

// Room a caller of AfficheFreqNotes gives: the longest text, a flat note below 1000 Hz
// with its mark and "(18000.00 Hz)", takes 22 characters.
constexpr std::size_t kTailleTexteFrequence = 32;

// Where the preset manager's texts sit among the indices.
constexpr qpresets::IndicesTextesPresets kIndicesTextesPresets = {
    kNomGroupe,        kNomSousGroupe,    kNomPreset,         kChampsInfoPreset,
    kListesInfoPreset, kTextesNavigateur, kLignesCommentaire, kCommentaire,
};

// A synced offset's text: the note value of its length, and the side it goes to.
void TexteOffsetSynchro(char* t, std::size_t n, float v, const char* gauche, const char* droite) {
    const float w = static_cast<float>(2.0 * (static_cast<double>(v) - 0.5));
    qeffet::TexteHoteDivision(t, n, std::fabs(w));
    qsys::appendText(t, n, v < 0.5f ? gauche : droite);
}

}  // namespace

bool CTembrix::Synchronise(int index) {
    const int s = tembrixtable::SynchroDe(index);
    return s >= 0 && getParameter(s) > 0.5f;
}

// A host shows the editor's text, cut to its eight characters: a time or a rate on the
// tempo's divisions reads as a note value, which fits; a synced offset's side as its letter.
const char* CTembrix::TexteHote(int index, float value) {
    if (TexteDe(index) != Texte::OffsetLR || value == 0.5f || !Synchronise(index))
        return ConvertParamToValue(index, value);
    TexteOffsetSynchro(sharedText, sizeof sharedText, value, "->L", "->R");
    return sharedText;
}

const char* CTembrix::ConvertParamToValue(int index, float value) {
    char* t = sharedText;
    constexpr std::size_t n = sizeof sharedText;
    t[0] = 0;
    const float v = value;
    switch (TexteDe(index)) {
        case Texte::Vide:
            break;
        case Texte::Pourcent:
            qeffet::TexteRegle(qeffet::RegleTexte::Pourcent, v, t, n);
            break;
        case Texte::PourcentBorne:
            qeffet::TexteRegle(qeffet::RegleTexte::PourcentBorne, v, t, n);
            break;
        case Texte::Bipolaire:
            qeffet::TexteRegle(qeffet::RegleTexte::Bipolaire, v, t, n);
            break;
        case Texte::TypeFiltre:
            qeffet::TexteRegle(qeffet::RegleTexte::TypeFiltre, v, t, n);
            break;
        case Texte::Tempo:
            qsys::formatText(t, n, "%.2f", static_cast<double>(TempoMasques()));
            break;
        case Texte::ControleurMidi:
            qeffet::TexteRegle(qeffet::RegleTexte::Controleur, getParameter(kControleurMidi), t, n);
            break;
        case Texte::ControleurSource:
            qeffet::TexteRegle(qeffet::RegleTexte::Controleur, v, t, n);
            break;
        case Texte::NomParametreMidi:
            // ParamName writes sharedText itself; an index outside the host parameters
            // has an empty name.
            ParamName(indexMidiEnCours, 0);
            break;
        case Texte::Version:
            qeffet::TexteVersion(t, n);
            break;
        case Texte::Preset:
            presets.TextePreset(kIndicesTextesPresets, index, t, n);
            if (index == kNomPreset && ZoneActive().modifiedMark) qsys::appendText(t, n, "*");
            break;
        case Texte::DemarrageMasques:
            qeffet::TexteRegle(qeffet::RegleTexte::Quantisation, v, t, n);
            break;
        default:
            TexteConversion(index, v);
            break;
    }
    return sharedText;
}

const char* CTembrix::ParamToValue(int index) { return ConvertParamToValue(index, getParameter(index)); }

// The rows made from the value conversions, written into sharedText.
void CTembrix::TexteConversion(int index, float value) {
    using namespace tembrixconv;
    char* t = sharedText;
    constexpr std::size_t n = sizeof sharedText;
    const float v = value;
    const bool synchro = Synchronise(index);
    switch (TexteDe(index)) {
        case Texte::Gain:
            qeffet::TexteRegle(qeffet::RegleTexte::Gain, v, t, n);
            break;
        case Texte::Coupure:
            AfficheFreqNotes(ParamVersTable(v, kTableFreqFiltreDynamique), noteDisplayModifier, t);
            break;
        case Texte::Resonance:
            qeffet::TexteRegle(qeffet::RegleTexte::Resonance, v, t, n);
            break;
        case Texte::TempsDelai:
            if (synchro) {
                qeffet::TexteHoteDivision(t, n, v);
            } else {
                qsys::formatText(t, n, "%.2f", static_cast<double>(ParamVersTempsDelay(v)));
            }
            break;
        case Texte::OffsetLR: {
            const float w = static_cast<float>(2.0 * (static_cast<double>(v) - 0.5));
            if (v == 0.5f) {
                qsys::copyText(t, n, "Center");
            } else if (synchro) {
                TexteOffsetSynchro(t, n, v, "->Left", "->Right");
            } else {
                const float ms = ParamVersTempsDelay(w);
                if (ms < 0.0f) {
                    qsys::formatText(t, n, "%.2f->Left", static_cast<double>(-ms));
                } else {
                    qsys::formatText(t, n, "%.2f->Right", static_cast<double>(ms));
                }
            }
            break;
        }
        case Texte::DelaiEnveloppe:
            if (synchro) {
                qeffet::TexteHoteDivision(t, n, 1.0f - v, qeffet::SensFacteur::Inverse);
            } else {
                qsys::formatText(t, n, "%.2f", static_cast<double>(ParamVersTempsDelay(v)));
            }
            break;
        case Texte::Attaque:
            qeffet::TexteRegle(qeffet::RegleTexte::Attaque, v, t, n);
            break;
        case Texte::Release:
            qeffet::TexteRegle(qeffet::RegleTexte::Release, v, t, n);
            break;
        case Texte::FrequenceLfo:
            if (synchro) {
                // The division the LFO runs at, as the length of its cycle.
                qeffet::TexteHoteDivision(t, n, v, qeffet::SensFacteur::Inverse);
            } else {
                // Snapping to a whole BPM changes the copy only.
                float copie = v;
                FrequenceAccrochee(&copie, kTableFreqLfo, freqAsBpmFlag != 0, freeBpmModifier != 0, t, n);
            }
            break;
        default:
            break;
    }
}

void CTembrix::AfficheFreqNotes(float hz, int noteMode, char* text) {
    qeffet::AfficheFreqNotes(hz, noteMode, text, kTailleTexteFrequence);
}

void CTembrix::AffichePan(float value, char* text) {
    if (!text) return;
    // The longest pan text, "L:100.00%", takes 9 characters.
    constexpr std::size_t n = 16;
    if (value == 0.5f) {
        qsys::copyText(text, n, " C ");
    } else if (value == 0.0f) {
        qsys::copyText(text, n, "L ");
    } else if (value == 1.0f) {
        qsys::copyText(text, n, "R ");
    } else if (value < 0.5f) {
        qsys::formatText(text, n, "L:%.2f%%", static_cast<double>(200.0f * (0.5f - value)));
    } else {
        qsys::formatText(text, n, "R:%.2f%%", static_cast<double>(200.0f * (value - 0.5f)));
    }
}

}  // namespace tembrix
