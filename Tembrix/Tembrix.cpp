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

CTembrix::CTembrix(vst2::HostCallback audioMaster) : vst2::AudioEffectX(audioMaster, 1, kNombreParametresHote) {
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
    for (EtatConnexion& etat : etatsConnexion) etat = {-1, -1, -1};
    Etape(EtapeConstruction::PremieresValeurs);

    // The chunk exists before the folders are looked up: a missing preferences folder
    // resets it to its defaults.
    zoneChunk = new ZoneChunk_1_0{};
    chunkRemis = new ZoneChunk_1_0{};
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
    InstalleEditeur(new CTembrixEditeur(this));
    nbrVoiesSortie = nbrVoiesEntree = 2;
    Etape(EtapeConstruction::Editeur);

    if (audioMaster) {
        setNumOutputs(2);
        canProcessReplacing(true);
        programsAreChunks(true);
        setNumInputs(2);
        setUniqueID(vst2::fourCC('T', 'b', 'R', 'x'));
    }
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

    zoneChunk->sortChoiceLevel1 = 3.0f;
    zoneChunk->sortChoiceLevel2 = 0.0f;
    PresetZeroDansLesZones(1);
    Etape(EtapeConstruction::PresetZero);

    if (defautLu) {
        PresetDefault();
        zoneChunk->zoneA.enableDryWetPreset = defaultZone.enableDryWetPreset;
        zoneChunk->zoneB.enableDryWetPreset = defaultZone.enableDryWetPreset;
        zoneChunk->zoneA.modifiedMark = 1;
    }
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
    EcritureFichierMIDI();
    delete zoneChunk;
    zoneChunk = nullptr;
    delete chunkRemis;
    chunkRemis = nullptr;
    algo.Fin();
}

int CTembrix::GetNumInstance() {
    // A notification file left by earlier instances is marked removed and deleted.
    qpresets::EffaceFichierModif(repertoires.utilisateur);
    return qpresets::TireNumeroInstance();
}

CTembrixEditeur* CTembrix::Editeur() { return static_cast<CTembrixEditeur*>(editor); }

void CTembrix::InstalleEditeur(CTembrixEditeur* ed) {
    // The idle timer may tick already (the bundle's entry installs its editor after the
    // construction): the editor changes hands under the UI lock, which each tick holds.
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    delete editor;
    setEditor(ed);
    editor->setKnobMode(2);
    // The editor object has no window yet: hosts are not offered one to open.
    cEffect.flags &= ~vst2::effFlagsHasEditor;
}

ParamProgramme_1_0& CTembrix::ZoneActive() {
    return qpresets::ZoneSelectionnee(zoneChunk->zoneSelector, zoneChunk->zoneA, zoneChunk->zoneB);
}

// ---------------------------------------------------------------------------------
// Dispatcher and host replies.

vst2::VstIntPtr CTembrix::dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                     float opt) {
    CTembrixEditeur* ed = Editeur();
    // A UI call (the dispatcher holds the lock for those) sees what the audio side wrote,
    // and makes the notification check that a tick left to it.
    if (uiLock().heldByThisThread()) {
        FusionneEcritsAudio();
        verificationModif.SiDue([this] {
            VerificationModifDisque();
            PublieNavigateur();
            PublieZone();
        });
    }
    // The old editor entries are the editor's to answer.
    if (CTembrixEditeur::EstEntreeEditeur(opcode)) return ed ? ed->EntreeEditeur(opcode, index, value, ptr, opt) : 0;
    if (opcode < 0) {
        switch (opcode == INT32_MIN ? 0 : -opcode) {
            case 15: {
                if (!ptr) return 0;
                char cle[64];
                qsys::copyText(cle, static_cast<const char*>(ptr));
                return GetIndexVST(cle);
            }
            case 14:
                qeffet::TexteParAdresse(ptr, GetParamIdent(index));
                return 0;
            case 12:
                qeffet::TexteParAdresse(ptr, ParamToUnit(index));
                return 0;
            case 11:
                qeffet::TexteParAdresse(ptr, ConvertParamToValue(index, opt));
                return 0;
            case 10:
                if (ptr) *static_cast<float*>(ptr) = GetDelay();
                return 0;
            case 4:
                DemandeAuMoteur(kRestartImmediat);
                return 0;
            default:
                return 0;
        }
    }
    return vst2::AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

vst2::VstInt32 CTembrix::canDo(char* text) { return qeffet::PeutFaire(text); }

vst2::VstInt32 CTembrix::getPlugCategory() { return vst2::kPlugCategEffect; }
vst2::VstInt32 CTembrix::getVendorVersion() { return 1; }

bool CTembrix::getVendorString(char* text) {
    std::strcpy(text, kNomFabricant);
    return true;
}

bool CTembrix::getEffectName(char* name) {
    std::strcpy(name, kNomEffet);
    return true;
}

bool CTembrix::getProductString(char* text) {
    qeffet::ChaineProduit(text, kNomFabricant, kNomEffet);
    return true;
}

bool CTembrix::getOutputProperties(vst2::VstInt32 index, vst2::VstPinProperties* properties) {
    return qeffet::ProprietesSortie(index, properties, nbrVoiesSortie, kNomEffet);
}

void CTembrix::getProgramName(char* name) { NomProgrammeHote(name); }

bool CTembrix::getProgramNameIndexed(vst2::VstInt32 /*category*/, vst2::VstInt32 index, char* text) {
    if (index > 0) return false;
    NomProgrammeHote(text);
    return true;
}

// The active zone's program name; an instance that found no preset says so instead.
void CTembrix::NomProgrammeHote(char* name) {
    if (sansPreset) {
        qsys::copyText(name, vst2::kVstMaxProgNameLen, qpresets::kNomSansPreset);
    } else {
        CopieNomProgramme(name, ZoneActive());
    }
}

bool CTembrix::sizeWindow(vst2::VstInt32 width, vst2::VstInt32 height) {
    return vst2::AudioEffectX::sizeWindow(width, height);
}

vst2::VstIntPtr CTembrix::vendorSpecific(vst2::VstInt32 lArg, vst2::VstIntPtr lArg2, void* ptrArg, float floatArg) {
    CTembrixEditeur* ed = Editeur();
    if (ed && qeffet::MessageMolette(lArg, lArg2)) {
        return ed->onWheel(floatArg) ? 1 : 0;
    }
    return vst2::AudioEffectX::vendorSpecific(lArg, lArg2, ptrArg, floatArg);
}

int CTembrix::isRunningLogic() { return qeffet::HoteLogic(*this); }

int CTembrix::isRunningFL4() { return qeffet::HoteDuFabricant(*this, "Image-Line"); }

int CTembrix::isRunningRTAS() { return qeffet::HoteDuFabricant(*this, "ProTools"); }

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
// Programs.

void CTembrix::setProgram(vst2::VstInt32 program) {
    if (program == curProgram) return;
    curProgram = program;
    fondu.Demarre(sampleRateEffect);
    // The program the fade-out ends on (a preset just read into the zone) is the audio
    // side's to program then.
    PublieZone();
}

void CTembrix::setProgramName(char* /*name*/) {
    // Program names come from the presets.
}

int CTembrix::copyProgram(int /*destination*/) { return 1; }

// ---------------------------------------------------------------------------------
// Idle work.

void CTembrix::TimerProc(void* userData) {
    if (userData) static_cast<CTembrix*>(userData)->IdleFunctionNonGUI();
}

void CTembrix::setTimerIdle() {
    // One thread of the process ticks every instance in turn.
    idleTimer().install(qsys::IdleTimer::modeFromEnvironment(), 0.2, &TimerProc, this, &uiLock(),
                        qsys::IdleTimer::Sharing::Process);
    verificationModif.Surveille(repertoires.utilisateur, qpresets::kNomFichierModif);
}

void CTembrix::removeTimerIdle() { idleTimer().remove(); }

// What the audio side handed over, or a UI call (the UI lock taken) since the last tick
// that may have left something to publish. A tick that finds none of it does nothing.
bool CTembrix::TravailEnAttente() {
    return qeffet::TravailTickCommun(idleTimer(), reprogramPending, midiProgramChangePending, controleursMidi,
                                     passage) ||
           beatsPerBar != mesureGrilles;
}

void CTembrix::IdleFunctionNonGUI() {
    // Ticks that follow rendered audio run inside the host's render call, where no file
    // is opened: the next UI call looks instead.
    const bool verifie = verificationModif.Echeance(idleTimer().mode() == qsys::IdleTimer::Mode::AudioTime);
    if (!verifie && !TravailEnAttente()) return;
    FusionneEcritsAudio();
    ChangementProgrammeMidi();
    // Whatever changed a zone's preset or the browser since, host threads see it now.
    PublieNavigateur();
    if (reprogramPending > 0) ReprogrammationSynchrone();
    if (verifie) verificationModif.Verifie([this] { VerificationModifDisque(); });
    // Whatever the tick changed in the zone, the audio side's copy follows.
    PublieZone();
}

void CTembrix::VerificationModifDisque() {
    if (GetFichierModif() == 1) {
        InitImageDisqueRecherchePreset();
        InitImageDisquePresetsSequencer();
        InitImageDisquePresetsMidi();
    }
}

// The UI side's part of a reprogramming: the audio side programs the engine from the
// published zone (ReprogrammationMoteur); here the selection modes are reset and every
// index is written again, which brings the words derived from it, the grids, the option
// mirrors and the editor in line, without asking the engine for anything.
void CTembrix::ReprogrammationSynchrone() {
    reprogrammingActive = 1;
    sansDemandesMoteur = true;
    setParameter(tembrixidx::kSelectionTous, 0.0f);
    setParameter(tembrixidx::kSelectionPairs, 0.0f);
    setParameter(tembrixidx::kSelectionImpairs, 0.0f);
    for (int i = 0; i <= kDernierIndexProgramme; ++i) setParameter(i, getParameter(i));
    sansDemandesMoteur = false;
    PublieZone();
    reprogrammingActive = 0;
    reprogramPending = 0;
}

void CTembrix::ReprogrammationGUI() {
    for (int i = 0; i <= tembrixidx::kDernierIndexEcrit; ++i) MajGUIParametre(i, getParameter(i));
}

int CTembrix::RetourneRaffraichissementVumetre() {
    if (zoneChunk->meterRefresh == 0.0f) return 10;
    if (zoneChunk->meterRefresh == 1.0f) return 5;
    return 2;
}

void CTembrix::IdleFunction() {
    CTembrixEditeur* ed = Editeur();
    FusionneEcritsAudio();
    AppliqueRafraichissements();
    if (ed && ed->MustUpdateComposants()) ReprogrammationGUI();
    if (demandeRedessin) {
        demandeRedessin = 0;
        if (ed) ed->setDurty();
    }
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
    ++guiRefreshCount;
    ++engineIdleCount;
    if (guiRefreshCount < RetourneRaffraichissementVumetre()) return;
    guiRefreshCount = 0;
    const float niveau = algo.GetLevelInCourant();
    for (int m = 0; m < 3; ++m) {
        const float position = algo.LectureTempsCourant(m);
        if (ed) ed->MiseAJourTempsGrid(m, position, niveau);
    }
    if (reprogrammingActive == 0 && engineIdleCount > 79) {
        engineIdleCount = 0;
        algo.IdleFonction();
    }
}
