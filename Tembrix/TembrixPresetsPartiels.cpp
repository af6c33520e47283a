// Tembrix's two kinds of partial presets, which the preset manager loads, saves, lists,
// renames and deletes: sequencer presets (the 16 locators of one mask, loadable into any
// mask; subfolder "Sequencer") and MIDI-modulation presets (routing and amounts of the
// MIDI sources; subfolder "Vosk"). Here: their description, what their files hold of the
// active zone, their reset hooks and their editor menus, and the effect's operations on
// them, each the manager's.
#include <algorithm>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "platform/sys/text.h"
#include "presets/TokenReader.h"

namespace tembrix {

namespace {

// The length of the key prefix a sequencer file's keys take from the target mask.
constexpr std::size_t kLongueurPrefixe = 8;

// Fills indices with the parameter indices of the mask's 16 locators, five per locator in
// kOrdreChamps order, and returns how many it wrote; it stops writing at taille. With taille 80
// all 16 × 5 = 80 go in; with taille 7 the result is locator 0's five fields and then locator 1's
// ACTIF and ON, and 7 is returned.
int IndicesSequencer(int mask, int* indices, int taille) {
    // Per locator: ACTIF, ON, OFF, LEVEL1, LEVEL2.
    constexpr int kOrdreChamps[5] = {2, 0, 1, 3, 4};
    int n = 0;
    for (int j = 0; j < 16; ++j) {
        for (int k : kOrdreChamps) {
            if (n < taille) indices[n++] = tembrixidx::IndexLocator(mask, j, k);
        }
    }
    return n;
}

// Two index ranges, each walked from its first to its last index, destinations first and then
// amounts; both loops stop at taille, so a short array gets a prefix of that order, and the count
// written is returned.
int IndicesMidi(int* indices, int taille) {
    // The MIDI sources' destinations and the learned controller's source, then their amounts.
    int n = 0;
    for (int i = tembrixidx::DEST_MODWHEEL_MODUL1; i <= tembrixidx::SOURCE_CONTRMIDI_MODUL && n < taille; ++i) {
        indices[n++] = i;
    }
    for (int i = tembrixidx::AMOUNT_MOD_WHEEL_DESTINATION1; i <= tembrixidx::AMOUNT_CONTR_DESTINATION2 && n < taille;
         ++i) {
        indices[n++] = i;
    }
    return n;
}

}  // namespace

// One row per partial kind, the sequencer's first, matching kPartielSequencer and kPartielMidi.
// Each row holds the kind's subfolder name, its editor menu tag and its reset tag; the Vosk row
// has -1 where the sequencer row has the first grid tag.
const qpresets::GenrePartiel CTembrix::kGenresPartiels[kNombreGenresPartiels] = {
    {"Sequencer", true, 1, tembrixidx::kMenuPresetsSequencer, tembrixidx::kGrilles.first,
     tembrixidx::kInitPresetSequencer},
    {"Vosk", false, 2, tembrixidx::kMenuPresetsMidi, -1, tembrixidx::kInitPresetMidi},
};

// A settings page that maps to no mask (a negative result) falls back to mask 0, so the manager
// always gets a usable mask.
int CTembrix::MasqueSelectionne() { return std::max(0, MasqueDeLaPage(ZoneActive().selectChoixSettings)); }

// ---------------------------------------------------------------------------------
// What the manager asks of Tembrix for its partial presets.

int CTembrix::AdaptateurPresets::MasquePartiel() { return effet_.MasqueSelectionne(); }

// The MIDI kind has one preset number per zone, so the mask is ignored. The sequencer kind has one
// per mask; a mask outside 0..2 gives nullptr.
int* CTembrix::AdaptateurPresets::PositionPartielle(int genre, int mask) {
    ParamProgramme_1_0& zone = effet_.ZoneActive();
    if (genre == kPartielMidi) return &zone.midiPresetNumber;
    return mask >= 0 && mask < 3 ? &zone.sequencerPresetNumber[mask] : nullptr;
}

// Any kind other than the sequencer gets the MIDI list, and for that list the mask plays no part.
int CTembrix::AdaptateurPresets::IndicesPartiels(int genre, int mask, int* indices, int taille) {
    return genre == kPartielSequencer ? IndicesSequencer(mask, indices, taille) : IndicesMidi(indices, taille);
}

void CTembrix::AdaptateurPresets::EcritParametre(int index, std::FILE* file) {
    effet_.EcritureParametreFichier(&effet_.ZoneActive(), index, file);
}

// A sequencer key's first 8 characters are replaced by the target mask's prefix. For mask 1 the
// prefix is "VELMAR2_", so "VELMAR1_xyz" saved from mask 0 lands as "VELMAR2_xyz". A key shorter
// than the prefix, or one whose rewrite fails, is dropped. MIDI keys pass through unchanged, and
// AffecteParametre then bounds the value and ignores unknown keys.
void CTembrix::AdaptateurPresets::AffecteClePartielle(int genre, int mask, const char* key, float value) {
    const char* nom = key;
    char cible[qpresets::kTailleJeton];
    if (genre == kPartielSequencer) {
        // The keys name the saved mask ("VELMAR<n>_"); the target mask's prefix takes its
        // place.
        char prefixe[kLongueurPrefixe + 1];
        qsys::formatText(prefixe, "VELMAR%d_", mask + 1);
        nom = std::strlen(key) >= kLongueurPrefixe && qsys::formatText(cible, "%s%s", prefixe, key + kLongueurPrefixe)
                  ? cible
                  : nullptr;
    }
    if (nom) effet_.AffecteParametre(&effet_.ZoneActive(), nom, value, 0);
}

// A sequencer reset touches only the given mask. The MIDI kind is reset as a whole.
void CTembrix::AdaptateurPresets::ReinitialisePartiel(int genre, int mask) {
    if (genre == kPartielSequencer) {
        effet_.DefaultSequencer(mask);
    } else {
        effet_.DefaultMidi();
    }
}

// A new sequencer preset resets all three masks, because no single mask is the target here.
void CTembrix::AdaptateurPresets::ReinitialisePartielNouveau(int genre) {
    if (genre == kPartielSequencer) {
        for (int m = 0; m < 3; ++m) effet_.DefaultSequencer(m);
    } else {
        effet_.DefaultMidi();
    }
}

// The same two words of the active zone are cleared whatever the kind.
void CTembrix::AdaptateurPresets::MarquePartielEffacee() {
    ParamProgramme_1_0& zone = effet_.ZoneActive();
    zone.spare3[0] = zone.spare3[1] = 0.0f;
}

// Goes through setParameter, so a loaded value follows the same path as any other parameter
// change.
void CTembrix::AdaptateurPresets::ChangeParametre(int index, float value) { effet_.setParameter(index, value); }

// With no editor open there is no menu to rebuild, so nothing happens.
void CTembrix::AdaptateurPresets::MiseAjourMenuPartiel(int genre) {
    CTembrixEditeur* ed = effet_.Editeur();
    if (!ed) return;
    if (genre == kPartielSequencer) {
        ed->MiseAjourMenuPresetSequencer();
    } else {
        ed->MiseAjourMenuPresetMidi();
    }
}

// As above, nothing is done without an editor.
void CTembrix::AdaptateurPresets::CocheMenuPartiel(int genre) {
    CTembrixEditeur* ed = effet_.Editeur();
    if (!ed) return;
    if (genre == kPartielSequencer) {
        ed->CheckMenuSequencer();
    } else {
        ed->CheckMenuMidi();
    }
}

// ---------------------------------------------------------------------------------
// The effect's operations on each kind: the manager's.

void CTembrix::RetourneNomPresetSequencer(char* name, int position) {
    // Each sequencer operation hands the call to the preset manager with kPartielSequencer; the
    // ones that take a mask pass it on.
    presets.NomPartiel(kPartielSequencer, name, position);
}
int CTembrix::RetourneNombrePresetSequencer() { return presets.NombrePartiels(kPartielSequencer); }
int CTembrix::RetourneUsineSequencerCourant(int mask) { return presets.UsinePartielCourant(kPartielSequencer, mask); }
int CTembrix::RetournePresetSequencerCourant(int mask) { return presets.PartielCourant(kPartielSequencer, mask); }
void CTembrix::ChangeNomPresetSequencer(char* name) { presets.ChangeNomPartiel(kPartielSequencer, name); }
void CTembrix::NouveauPresetSequencer(int initDefaults) { presets.NouveauPartiel(kPartielSequencer, initDefaults); }
void CTembrix::EcriturePresetSequencer(int initDefaults, int asNew) {
    presets.EcriturePartiel(kPartielSequencer, initDefaults, asNew);
}
void CTembrix::ChangePresetSequencer(int position) { presets.ChangePartiel(kPartielSequencer, position); }
void CTembrix::EffacePresetSequencer(int position) { presets.EffacePartiel(kPartielSequencer, position); }
void CTembrix::InitImageDisquePresetsSequencer() { presets.ScanPartiel(kPartielSequencer); }
int CTembrix::LecturePresetSequencer(int number) { return presets.LecturePartiel(kPartielSequencer, number); }
int CTembrix::EcritureInformationPresetSequencer(char* name, int number) {
    return presets.EcritureInformationPartiel(kPartielSequencer, name, number);
}
int CTembrix::RechercheNumeroSequencerLibre() { return presets.NumeroPartielLibre(kPartielSequencer); }

// The MIDI operations mirror the sequencer ones. Where the manager asks for a mask they pass 0,
// since MIDI presets keep one position per zone.
void CTembrix::RetourneNomPresetMidi(char* name, int position) { presets.NomPartiel(kPartielMidi, name, position); }
int CTembrix::RetourneNombrePresetMidi() { return presets.NombrePartiels(kPartielMidi); }
int CTembrix::RetourneUsineMidiCourant() { return presets.UsinePartielCourant(kPartielMidi, 0); }
int CTembrix::RetournePresetMidiCourant() { return presets.PartielCourant(kPartielMidi, 0); }
void CTembrix::ChangeNomPresetMidi(char* name) { presets.ChangeNomPartiel(kPartielMidi, name); }
void CTembrix::NouveauPresetMidi(int initDefaults) { presets.NouveauPartiel(kPartielMidi, initDefaults); }
void CTembrix::EcriturePresetMidi(int initDefaults, int asNew) {
    presets.EcriturePartiel(kPartielMidi, initDefaults, asNew);
}
void CTembrix::ChangePresetMidi(int position) { presets.ChangePartiel(kPartielMidi, position); }
void CTembrix::EffacePresetMidi(int position) { presets.EffacePartiel(kPartielMidi, position); }
void CTembrix::InitImageDisquePresetsMidi() { presets.ScanPartiel(kPartielMidi); }
int CTembrix::LecturePresetMidi(int number) { return presets.LecturePartiel(kPartielMidi, number); }
int CTembrix::EcritureInformationPresetMidi(char* name, int number) {
    return presets.EcritureInformationPartiel(kPartielMidi, name, number);
}
int CTembrix::RechercheNumeroMidiLibre() { return presets.NumeroPartielLibre(kPartielMidi); }

}  // namespace tembrix
