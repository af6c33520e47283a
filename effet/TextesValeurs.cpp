/*
 * Turns a stored parameter value into the text an effect shows, and names the unit shown beside
 * it. TexteRegle picks a rule: numeric rules scale or clamp the value, or map it through a
 * conversion table, then print it; the others choose a fixed label. TexteUnite picks a unit text
 * that some of the effect's state flags blank out.
 */
#include "effet/TextesValeurs.h"

#include "effet/Conversions.h"
#include "platform/sys/float_int.h"
#include "platform/sys/text.h"

namespace qeffet {

namespace {

// A NaN passes through unchanged, since both comparisons are false.
float Borne(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

void Nombre(char* t, std::size_t n, double x) { qsys::formatText(t, n, "%.2f", x); }

}  // namespace

void TexteRegle(RegleTexte regle, float v, char* t, std::size_t n) {
    // A null or zero-size buffer gets nothing written.
    if (!t || n == 0) return;
    switch (regle) {
        case RegleTexte::Pourcent:
            Nombre(t, n, 100.0 * v);
            break;
        case RegleTexte::PourcentBorne:
            Nombre(t, n, 100.0 * Borne(v));
            break;
        case RegleTexte::Bipolaire:
            // Maps 0..1 onto -100..100: v = 0.75 gives 200 * 0.75 - 100 = 50, printed "50.00".
            Nombre(t, n, static_cast<double>(200.0f * v - 100.0f));
            break;
        case RegleTexte::BipolaireBorne:
            Nombre(t, n, static_cast<double>(200.0f * Borne(v) - 100.0f));
            break;
        case RegleTexte::NiveauBorne:
            Nombre(t, n, static_cast<double>(ParamVersTable(Borne(v), kTableNiv10)));
            break;
        case RegleTexte::Gain:
            Nombre(t, n, static_cast<double>(ParamVersTable(v, kTableNiv40)));
            break;
        case RegleTexte::Attaque:
            Nombre(t, n, static_cast<double>(ParamVersTable(v, kTableTempsAttack)));
            break;
        case RegleTexte::Release:
            Nombre(t, n, static_cast<double>(ParamVersTable(v, kTableTempsRelease)));
            break;
        case RegleTexte::Resonance:
            Nombre(t, n, static_cast<double>(ParamVersTable(v, TableResonance(0.0f))));
            break;
        case RegleTexte::TypeFiltre: {
            const double d = v;
            // Each band excludes its upper limit: v = 0.4 reads "BP6"; 0.9, anything above it and
            // NaN read "HP12".
            qsys::copyText(t, n, d < 0.2 ? "LP12" : d < 0.4 ? "LP24" : d < 0.6 ? "BP6" : d < 0.9 ? "BP12" : "HP12");
            break;
        }
        case RegleTexte::Quantisation:
            // Exact comparisons: only exactly 0 and 1 get their own labels, so 0.5 or 0.999 read
            // "Next 1/2 Bar".
            qsys::copyText(t, n, v == 0.0f ? "Free" : v == 1.0f ? "Next Bar" : "Next 1/2 Bar");
            break;
        case RegleTexte::Controleur: {
            const int c = qsys::truncatedInt(v, -1);
            if (c < 0) {
                qsys::copyText(t, n, "None");
            } else {
                qsys::formatText(t, n, "%d", c);
            }
            break;
        }
    }
}

// The build gives the version text; the date is the one this file was compiled on, in the
// compiler's form ("Mmm dd yyyy").
void TexteVersion(char* t, std::size_t n) { qsys::formatText(t, n, "%s %s", QUARVIN_VERSION_TEXT, __DATE__); }

}  // namespace qeffet

namespace qeffet {

const char* TexteUnite(Unite unite, const EtatUnites& etat) {
    switch (unite) {
        case Unite::Aucune:
            break;
        case Unite::Pourcent:
            return "%";
        case Unite::MilliS:
            return "mS";
        case Unite::Coupure:
            return etat.notes ? "" : "Hz";
        case Unite::TempsDelai:
            return etat.delaiSynchro ? "" : "ms";
        case Unite::FrequenceLfo:
            // suitTempo is tested first, so a rate that follows the tempo has no unit even when
            // rates are shown in Bpm.
            return etat.suitTempo ? "" : etat.frequencesEnBpm ? "Bpm" : "Hz";
    }
    // Every path returns a string literal and never null, so callers can print the result
    // directly.
    return "";
}

}  // namespace qeffet
