// Tembrix's default program: the built-in value of every word, and the resets of a
// zone or of the whole chunk to it.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/TembrixTable.h"
#include "platform/sys/text.h"
#include "presets/InformationPreset.h"

namespace tembrix {

namespace {

using qpresets::CopieMots;

// The header and the 80 locator words of one mask block.
void CopieSequence(ParamProgramme_1_0& dst, const ParamProgramme_1_0& src, int m) {
    CopieMots(dst, src, motzone::Masque(m, 0), motzone::Masque(m, 80));
}

// The keyed words before the mask blocks, from word `premier` on, as the parameter table
// has them (in runs of the restore's steps).
void CopieMotsSonores(ParamProgramme_1_0& dst, const ParamProgramme_1_0& src, int premier) {
    for (const qpresets::EtapeCopie& e : tembrixtable::kEtapesSonores) {
        const int debut = std::max(premier, static_cast<int>(e.offset / 4));
        const int fin = static_cast<int>(e.offset / 4) + e.nombre - 1;
        if (debut <= fin) CopieMots(dst, src, debut, fin);
    }
}

// The mask settings from CHOIX_MESURE to RELEASE2 of one block.
void CopieReglagesMasque(ParamProgramme_1_0& dst, const ParamProgramme_1_0& src, int m) {
    CopieMots(dst, src, motzone::Masque(m, 113), motzone::Masque(m, 123));
}

}  // namespace

void CTembrix::InitValeurDefaut() {
    ParamProgramme_1_0& d = defaultZone;
    // The overview's block has no index of its own but its zooms: it takes the filter
    // mask's defaults, and then its own rows'.
    constexpr int kVersVue = motzone::Masque(3, 0) - motzone::Masque(0, 0);
    for (const tembrixtable::Ligne& l : tembrixtable::kTable) {
        if (l.aDefaut && l.mot >= motzone::Masque(0, 0) && l.mot < motzone::Masque(1, 0)) {
            EcritMot(d, l.mot + kVersVue, l.defaut);
        }
    }
    for (const tembrixtable::Ligne& l : tembrixtable::kTable) {
        if (l.aDefaut) EcritMot(d, l.mot, l.defaut);
    }
    // The words no index names.
    for (MaskBlock& b : d.masques) b.maskHeader = 0.0f;
    d.restartMode = 0.0f;
    std::memset(d.spare2, 0, sizeof d.spare2);
    for (int k = 1068; k <= 1099; ++k) EcritMot(d, k, 0.0f);
}

float CTembrix::GetValeurDefaut(int index) {
    return tembrixcles::AUneCle(index) ? LitMot(defaultZone, MotDuParametre(index)) : 0.0f;
}

void CTembrix::SetValeurDefaut(int index, float value) {
    if (tembrixcles::AUneCle(index)) EcritMot(defaultZone, MotDuParametre(index), value);
    EcritureFichierDefaut();
}

// The current settings become the defaults: every word a zone reset takes from the
// defaults, the output level and the dry/wet mix included.
void CTembrix::MiseAJourTableValeurDefaut(int writeFile) {
    ParamProgramme_1_0& d = defaultZone;
    const ParamProgramme_1_0& zone = ZoneActive();
    CopieMotsSonores(d, zone, 0);
    for (int m = 0; m < 4; ++m) {
        CopieSequence(d, zone, m);
        CopieReglagesMasque(d, zone, m);
    }
    CopieMots(d, zone, motzone::SELECT_CHOIX_SETTINGS, motzone::ENABLE_DRY_WET_PRESET);
    if (writeFile) EcritureFichierDefaut();
}

void CTembrix::PresetDefaultZone(ParamProgramme_1_0* zone) {
    ParamProgramme_1_0& z = *zone;
    const ParamProgramme_1_0& d = defaultZone;
    z.modifiedMarkShown = 0;
    z.modifiedMark = 0;
    // Every reset brings the editor back to the default page.
    z.selectChoixSettings = d.selectChoixSettings;
    if (outputFollowPresetFlag) z.mots[motzone::VOLUME_GENERAL] = d.mots[motzone::VOLUME_GENERAL];
    z.mots[motzone::ACTIF_GENERAL] = d.mots[motzone::ACTIF_GENERAL];
    z.enableDryWetPreset = d.enableDryWetPreset;
    z.restartMode = d.restartMode;
    if (z.enableDryWetPreset < 0.5f) z.mots[motzone::DRY_WET_LEVEL] = d.mots[motzone::DRY_WET_LEVEL];
    // The sound words but the three above.
    CopieMotsSonores(z, d, motzone::ACTIF_GENERAL + 1);
    for (int m = 0; m < 4; ++m) {
        CopieSequence(z, d, m);
        CopieReglagesMasque(z, d, m);
    }
}

void CTembrix::PresetDefault() {
    ParamProgramme_1_0& zone = ZoneActive();
    qpresets::NomProgrammeDefaut(zone.programName, kNomEffet, numInstance, zoneChunk->zoneSelector);
    PresetDefaultZone(&zone);
    DefaultSequencer(0);
    DefaultSequencer(1);
    DefaultSequencer(2);
    DefaultMidi();
    // The default program as a load leaves it: the words that follow others derived.
    DeriveMotsZone(zone);
}

void CTembrix::DefaultSequencer(int mask) {
    if (mask < 0 || mask > 3) return;
    CopieSequence(ZoneActive(), defaultZone, mask);
}

void CTembrix::DefaultMidi() {
    ParamProgramme_1_0& zone = ZoneActive();
    CopieMots(zone, defaultZone, 63, 74);
    CopieMots(zone, defaultZone, 93, 105);
}

void CTembrix::InitDefautInfo(int zone) {
    qpresets::InfoDefautZone(zone == 0 ? &zoneChunk->zoneA.info : &zoneChunk->zoneB.info);
}

void CTembrix::InitTotalePresetDefault(int) {
    // Bytes 8988..9111 of the chunk zeroed.
    qpresets::InitTotaleDeuxZones(
        *zoneChunk, [this] { InitValeurDefaut(); }, [this](int zone) { InitDefautInfo(zone); },
        [this] { PresetDefault(); });
}

}  // namespace tembrix
