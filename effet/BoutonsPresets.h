// The editors' preset buttons as both effects run them: the zone copy, the save and the
// save-as (each acting once per gesture, behind one latch), the steps to the previous and
// next preset, and the conversion of the current preset to a factory preset. Each effect
// names which of its indices is which button.
#pragma once

#include "effet/Boutons.h"
#include "presets/ChunkDeuxZones.h"
#include "presets/GestionnairePresets.h"

namespace qeffet {

enum class BoutonPreset { CopieZone, Sauve, SauveNouveau, Precedent, Suivant, VersUsine };

// An effect's index of a button.
struct IndexBouton {
    int index;
    BoutonPreset bouton;
};

// The button of index in the effect's table; false when index is none of them.
template <std::size_t N>
bool BoutonDeIndex(const IndexBouton (&table)[N], int index, BoutonPreset* bouton) {
    for (const IndexBouton& b : table) {
        if (b.index == index) {
            *bouton = b.bouton;
            return true;
        }
    }
    return false;
}

// Button b moved to value. The zone copy acts on a press (above 0.5), the saves on the
// release (below 0.5), once each until the latch is released; the steps and the factory
// conversion on a press. True when a step loaded a preset (the editor's bank menu then
// follows the new current preset).
template <typename Zone>
bool ActionBoutonPreset(BoutonPreset b, float value, int& verrou, qpresets::ChunkDeuxZones<Zone>& chunk,
                        qpresets::GestionnairePresets& presets) {
    switch (b) {
        case BoutonPreset::CopieZone:
            BoutonUneFois(verrou, value > 0.5f, [&chunk] {
                qpresets::CopieZoneActive(chunk);
                return true;
            });
            return false;
        case BoutonPreset::Sauve:
            BoutonUneFois(verrou, value < 0.5f, [&presets] { return presets.SauvePresetCourant(); });
            return false;
        case BoutonPreset::SauveNouveau:
            BoutonUneFois(verrou, value < 0.5f, [&presets] {
                presets.NouveauPresetMemeNom();
                return true;
            });
            return false;
        case BoutonPreset::Precedent:
        case BoutonPreset::Suivant:
            return value > 0.5f && presets.PresetVoisin(b == BoutonPreset::Precedent ? -1 : 1);
        case BoutonPreset::VersUsine:
            if (value > 0.5f) presets.PresetCurrentToFactory();
            return false;
    }
    return false;
}

// The editor's zone header: the kick that copies the active zone, whose label names it
// (skin 0 "A>B" while zone A is active, 1 "B>A"), and the two zone lamps, of which only the
// active zone's is lit. Shown whole after every write of the selector or of a lamp, so that
// the kick copies the zone its label names.
struct TagsZones {
    int copie, lampeA, lampeB;
};
template <class Editeur>
void MontreZoneActive(Editeur& ed, const TagsZones& tags, float selecteur) {
    const bool a = qpresets::NumeroZone(selecteur) == 0;
    ed.ChangementTypeComposant(tags.copie, a ? 0 : 1);
    ed.MiseAjourComposantGraphique(tags.lampeA, a ? 1.0f : 0.0f);
    ed.MiseAjourComposantGraphique(tags.lampeB, a ? 0.0f : 1.0f);
}

}  // namespace qeffet
