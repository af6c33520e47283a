#include "Tembrix/Tembrix.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Communs/GestionFifo/GestionFifo.h"
#include "Tembrix/TembrixKeys.h"
#include "effet/ReponsesHote.h"
#include "platform/sys/idle_timer.h"
#include "platform/sys/pages.h"
#include "platform/sys/text.h"
#include "presets/NotificationModif.h"
#include "presets/PresetFolders.h"

namespace tembrix {

namespace {

// Copies a zone's program name into a host's buffer: at most 23 characters and the
// terminator, the size hosts give a program name, although the zone keeps 32 bytes.
// Whatever the stored bytes hold: a restored chunk need not terminate it.
void CopieNomProgramme(char* dst, const ParamProgramme_1_0& zone) {
    qsys::copyField(dst, vst2::kVstMaxProgNameLen, zone.programName, sizeof zone.programName);
}

// The delay lines' memory (up to 61 MB an instance): pages in place before the audio
// thread writes them, taken from the system at once rather than faulted in by a clearing
// write, so that a new instance or a new rate costs a fraction of the time.
constexpr CGestionFifo::Memoire kMemoireLignes{qsys::allocateZeroedPages, qsys::freeZeroedPages};

}  // namespace

CTembrix::CTembrix(vst2::HostCallback audioMaster) : CoquilleEffet(audioMaster) {
    // The idle timer's first tick waits until the instance is complete.
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    CGestionFifo::InstalleMemoire(&kMemoireLignes);
    Etape(EtapeConstruction::BaseVst);
    Etape(EtapeConstruction::BasesEtMoteur);

    // First values: most come with the member declarations; the tables here.
    for (int m = 0; m < 4; ++m) {
        for (int j = 0; j < 16; ++j) {
            ordreLocator[m][j] = j;
            positionLocator[m][j] = 2.0f;
            actifLocator[m][j] = 0.0f;
        }
        pasGrille[m] = 1.0;
        snapGrille[m] = 0;
    }
    for (float& mesure : mesurePrecedente) mesure = -1.0f;
    Etape(EtapeConstruction::PremieresValeurs);

    // The chunk exists before the folders are looked up: a missing preferences folder
    // resets it to its defaults.
    zoneChunk = new ZoneChunk_1_0{};
    LectureRepertoireInstall();
    Etape(EtapeConstruction::Repertoires);

    numInstance = GetNumInstance();
    Etape(EtapeConstruction::NumeroInstance);

    modeSauvegarde = 0;
    curProgram = 0;
    std::memset(zoneChunk, 0, sizeof *zoneChunk);
    zoneChunk->gainOutOn = 0.0f;
    zoneChunk->wheelIncrement = 0.0f;
    zoneChunk->popUpActive = 1.0f;
    zoneChunk->namePopUpActive = 1.0f;
    zoneChunk->popUpSwitchActive = 1.0f;
    zoneChunk->guiFollowPreset = 1.0f;
    zoneChunk->outputFollowPreset = 1.0f;
    zoneChunk->freqAsBpm = 0.0f;
    zoneChunk->meterRefresh = 0.0f;
    Etape(EtapeConstruction::OptionsParDefaut);

    LectureOptions();
    Etape(EtapeConstruction::OptionsUtilisateur);

    InitTotalePresetDefault(1);
    Etape(EtapeConstruction::ChunkParDefaut);

    zoneChunk->zoneSelector = 0.0f;
    LectureFichierDefaut();
    zoneChunk->zoneSelector = 1.0f;
    const int defautLu = LectureFichierDefaut();
    Etape(EtapeConstruction::FichierDefaut);

    // An editor without a window until the bundle's entry installs its own.
    InstalleEditeur(new CEditeurSansFenetre<CTembrixEditeur>(this));
    coteAudio.nbrVoiesSortie = coteAudio.nbrVoiesEntree = 2;
    Etape(EtapeConstruction::Editeur);

    DeclareAuHote(audioMaster, vst2::fourCC('T', 'b', 'R', 'x'));
    Etape(EtapeConstruction::DeclarationsHote);

    initProcess();
    Etape(EtapeConstruction::Traitement);
    suspend();
    Etape(EtapeConstruction::Suspension);
    LectureFichierMIDI();
    Etape(EtapeConstruction::AffectationsMidi);

    nombrePresets = 0;
    navigateur.modeGroupe = navigateur.modeSousGroupe = qpresets::kChampType;
    navigateur.choixUsine = 1;
    Etape(EtapeConstruction::Navigateur);

    InitImageDisquePresets();
    InitImageDisquePresetsSequencer();
    InitImageDisquePresetsMidi();
    Etape(EtapeConstruction::ScanPresets);

    // Without any preset the instance never becomes ready (no timer, no engine): it says
    // so in the host's log and in its program name, and passes its input through
    // unchanged, as a switched-off effect, rather than silencing the track.
    Etape(EtapeConstruction::VerificationPresets);
    if (nombrePresets == 0) {
        sansPreset = true;
        qpresets::SignaleAucunPreset(kNomEffet, repertoires);
        return;
    }

    // The sort choices stored are the browser's (by type at both levels): a state saved
    // before any other choice groups as this instance does once restored.
    zoneChunk->sortChoiceLevel1 = zoneChunk->sortChoiceLevel2 = 3.0f;
    PresetZeroDansLesZones(1);
    Etape(EtapeConstruction::PresetZero);

    if (defautLu) {
        PresetDefault();
        zoneChunk->zoneA.enableDryWetPreset = defaultZone.enableDryWetPreset;
        zoneChunk->zoneB.enableDryWetPreset = defaultZone.enableDryWetPreset;
        zoneChunk->zoneA.modifiedMark = 1;
    }
    // The UI side follows the zones at once, as after a restore (the words they derive, the
    // modified mark as shown): a host that saves before the first tick reads the state that
    // tick leaves.
    ReprogrammationSynchrone();
    Etape(EtapeConstruction::ReglagesUtilisateur);

    setTimerIdle();
    Etape(EtapeConstruction::TimerIdle);

    curProgram = -1;
    programmeEnCours = 1;
    ReprogrammationDemandee();
    Etape(EtapeConstruction::ReprogrammationDemandee);
    setProgram(0);
    // Nothing was heard before: no fade-out, no fade-in. The new instance stays silent
    // until its engine has the first program, then sounds at once, its first bar as every
    // later one.
    fadeOutGain = 0.0;
    fadeInGain = 1.0;
    Etape(EtapeConstruction::ProgrammeZero);
    updateDisplay();
    Etape(EtapeConstruction::AffichageHote);
    effectReady = 1;
    Etape(EtapeConstruction::Pret);
}

CTembrix::~CTembrix() {
    if (idleTimer().installed()) removeTimerIdle();
    // A window the host left open closes while the effect it shows is whole.
    if (editor && editor->isOpen()) editor->close();
    EcritureFichierMIDI();
    delete zoneChunk;
    zoneChunk = nullptr;
    algo.Fin();
}

int CTembrix::GetNumInstance() {
    // A notification file left by earlier instances is marked removed and deleted.
    qpresets::EffaceFichierModif(repertoires.utilisateur);
    return qpresets::TireNumeroInstance();
}

ParamProgramme_1_0& CTembrix::ZoneActive() {
    return qpresets::ZoneSelectionnee(zoneChunk->zoneSelector, zoneChunk->zoneA, zoneChunk->zoneB);
}

// ---------------------------------------------------------------------------------
// Dispatcher and host replies.

// The private requests of Tembrix's own: a parameter's index by its key, its key, and the
// engine's immediate restart (the audio side's, at its next block).
vst2::VstIntPtr CTembrix::RequetePrivee(int code, vst2::VstInt32 index, vst2::VstIntPtr /*value*/, void* ptr,
                                        float /*opt*/) {
    switch (code) {
        case 15: {
            if (!ptr) return 0;
            char cle[64];
            qsys::copyText(cle, static_cast<const char*>(ptr));
            return GetIndexVST(cle);
        }
        case 14:
            qeffet::TexteParAdresse(ptr, GetParamIdent(index));
            return 0;
        case 4:
            DemandeAuMoteur(kRestartImmediat);
            return 0;
        default:
            return 0;
    }
}

void CTembrix::getProgramName(char* name) { NomProgrammeHote(name); }

// The active zone's program name; an instance that found no preset says so instead.
void CTembrix::NomProgrammeHote(char* name) {
    if (sansPreset) {
        qsys::copyText(name, vst2::kVstMaxProgNameLen, qpresets::kNomSansPreset);
    } else {
        CopieNomProgramme(name, ZoneActive());
    }
}

float CTembrix::GetDelay() { return algo.GetDelay(); }

// The preset-file key of an index for the host, cut to 31 characters; empty for an
// index without a key.
char* CTembrix::GetParamIdent(int index) {
    char cle[tembrixcles::kTailleCle];
    float valeur = 0.0f;
    sharedText[0] = 0;
    if (GetNomParametre(&ZoneActive(), cle, &valeur, index, 0, -1)) qsys::copyText(sharedText, 32, cle);
    return sharedText;
}

// ---------------------------------------------------------------------------------
// Parameter store and read-back.

void CTembrix::MajGUIParametre(int index, float value) {
    if (SurThreadAudio()) {
        DiffereRafraichissement(index, value, 0);
        return;
    }
    if (CTembrixEditeur* ed = Editeur()) RafraichissementEditeur(ed, index, value);
}

// ---------------------------------------------------------------------------------
// Idle work.

void CTembrix::VerificationModifDisque() {
    if (GetFichierModif() == 1) {
        InitImageDisqueRecherchePreset();
        InitImageDisquePresetsSequencer();
        InitImageDisquePresetsMidi();
    }
}

// What the UI side keeps beside the zone, from the zone (the shell's
// ReprogrammationSynchrone), and the words each zone derives from its others (the
// inactive one's too: a restore takes them from neither). The zone may hold another
// preset by now: no selection is left from before (on any page), lest it move or switch
// off the new preset's locators.
void CTembrix::DeriveCoteUI() {
    DeriveReglagesChunk();
    ParamProgramme_1_0& zone = ZoneActive();
    for (int m = 0; m < 3; ++m) EffaceSelectionLocators(m);
    zone.selectAllMode = zone.selectEvenMode = zone.selectOddMode = 0.0f;
    DeriveMotsZone(zoneChunk->zoneA);
    DeriveMotsZone(zoneChunk->zoneB);
    synchroDelaiPrecedente = LitMot(zone, tembrixcles::MotDeCle(tembrixidx::DELAY_SYNCHRO));
    synchroOffsetPrecedente = LitMot(zone, tembrixcles::MotDeCle(tembrixidx::DELAY_OFFSET_LR_SYNCHRO));
    for (int m = 0; m < 3; ++m) mesurePrecedente[m] = zone.masques[m].choixMesure;
    DeriveLocators();
    MiseAJourGrilles();
}

void CTembrix::DeriveReglagesChunk() {
    zoneChunk->zoneSelector = zoneChunk->zoneSelector < 0.5f ? 0.0f : 1.0f;
    for (int i = tembrixidx::kOptionsChunk.first; i <= tembrixidx::kOptionsChunk.last; ++i) ProgrammationUI(i);
}

// Every setting of the state, then the selection modes a reprogramming resets (with the
// page's grids).
void CTembrix::RafraichitReglagesGUI() {
    ReprogrammationGUI();
    MajGUIParametre(tembrixidx::kSelectionTous, 0.0f);
}

void CTembrix::ReprogrammationGUI() {
    for (int i = 0; i <= tembrixidx::kDernierIndexEcrit; ++i) MajGUIParametre(i, getParameter(i));
}

void CTembrix::IdleFunction() {
    IdleEditeur();
    CTembrixEditeur* ed = Editeur();
    // The pitch bend springs back to its centre once the mouse lets go of it.
    if (boutonSouris == 0 && rappelPitchBend) {
        float d = 2.0f * getParameter(tembrixidx::PITCH_BEND) - 1.0f;
        if (d != 0.0f) {
            d = d / 2.0f;
            if (d > -0.0001f && d < 0.0001f) d = 0.0f;
            setParameter(tembrixidx::PITCH_BEND, (d + 1.0f) / 2.0f);
        } else {
            rappelPitchBend = 0;
        }
    }
    if (!travailIdle.RafraichissementDu(RetourneRaffraichissementVumetre())) return;
    const float niveau = algo.GetLevelInCourant();
    for (int m = 0; m < 3; ++m) {
        const float position = algo.LectureTempsCourant(m);
        if (ed) ed->MiseAJourTempsGrid(m, position, niveau);
    }
    if (travailIdle.IdleMoteurDu()) algo.IdleFonction();
}

}  // namespace tembrix
