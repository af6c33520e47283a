// Dovrena's effect object: its construction and destruction, its own private request,
// programs and chunks, the parameter road and the idle work (what both effects do alike
// around their engines is the shell's, effet/CoquilleEffet.h).
#include "Dovrena/Dovrena.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Communs/GestionFifo/GestionFifo.h"
#include "Dovrena/DovrenaKeys.h"
#include "Dovrena/DovrenaTable.h"
#include "Dovrena/MotsParametres.h"
#include "platform/sys/idle_timer.h"
#include "platform/sys/pages.h"
#include "platform/sys/text.h"
#include "presets/FichierOptions.h"
#include "presets/NotificationModif.h"
#include "presets/PresetFolders.h"

namespace dovrena {

namespace {

// The delay lines' memory: pages in place before the audio thread writes them, taken
// from the system at once rather than faulted in by a clearing write.
constexpr CGestionFifo::Memoire kMemoireLignes{qsys::allocateZeroedPages, qsys::freeZeroedPages};

// The UI side's walk of a reprogramming: the settings in their file order (the mode
// switches before the amounts they scale), up to the chunk's own values.
template <class F>
void PourChaqueReglageUI(F&& f) {
    for (const dovrenaidx::Plage& plage : dovrenacles::kOrdreEcriture) {
        for (int i = plage.first; i <= plage.last && i < dovrenaidx::kSelecteurAB; ++i) f(i);
    }
}

// The options' lines, in file order.
constexpr auto kLignesOptions = qpresets::LignesOptions<ZoneChunk_1_0>({
    dovrenaidx::GAIN_OUT_ON,
    dovrenaidx::POP_UP_ACTIVE,
    dovrenaidx::POP_UP_SWITCH_ACTIVE,
    dovrenaidx::NOM_POP_UP_ACTIVE,
    dovrenaidx::GUI_FOLLOW_PRESET,
    dovrenaidx::OUTPUT_LEVEL_FOLLOW_PRESET,
    dovrenaidx::FREQ_AS_BPM,
    dovrenaidx::DUAL_KNOB_QUARVIN,
    dovrenaidx::INCR_WHEEL,
    dovrenaidx::RAFRAICHISSEMENT_VUMETRE,
});

// Where the preset manager's texts sit among the indices.
constexpr qpresets::IndicesTextesPresets kIndicesTextesPresets = {
    dovrenaidx::kNomGroupe,         dovrenaidx::kNomSousGroupe,    dovrenaidx::kNomPreset,
    dovrenaidx::kChampsInfoPreset,  dovrenaidx::kListesInfoPreset, dovrenaidx::kTextesNavigateur,
    dovrenaidx::kLignesCommentaire, dovrenaidx::kCommentaire,
};

// The transient detector's pad: held, the follower is heard alone.
constexpr int kPadDetecteur = 366;
// The tap button, lit on each beat of the mask clock.
constexpr int kBoutonTap = dovrenaidx::kTapTempo;

}  // namespace

CDovrena::CDovrena(vst2::HostCallback audioMaster)
    : CoquilleEffet(audioMaster),
      CDovrenaActions(qpresets::TireNumeroInstance()),
      parametres(AccesDe(*Chunk()), *this) {
    // The idle timer's first tick waits until the instance is complete.
    std::lock_guard<qsys::UiLock> verrou(uiLock());
    CGestionFifo::InstalleMemoire(&kMemoireLignes);
    for (int j = 0; j < qeffet::kLocatorsParMasque; ++j) {
        parametres.ordre[j] = j;
        parametres.startCopie[j] = 2.0f;
        parametres.onCopie[j] = 0.0f;
    }

    LectureRepertoireInstall();
    // A notification file left by earlier instances is marked removed and deleted.
    qpresets::EffaceFichierModif(presets.repertoires.utilisateur);

    // The chunk comes zeroed with its options at their first values (the state's own).
    curProgram = 0;
    LectureOptions();
    InitTotalePresetDefault(1);
    Chunk()->zoneSelector = 0.0f;
    LectureFichierDefaut();
    Chunk()->zoneSelector = 1.0f;
    const int defautLu = LectureFichierDefaut();

    // An editor without a window until the bundle's entry installs its own.
    InstalleEditeur(new CEditeurSansFenetre<CDovrenaEditeur>(this));
    coteAudio.nbrVoiesSortie = coteAudio.nbrVoiesEntree = 2;

    // The engine's output lags its input by one frame.
    if (DeclareAuHote(audioMaster, kIdentifiant)) setInitialDelay(CAlgoBrendle::kLatence);

    initProcess();
    suspend();
    int lus[kNombreParametresHote];
    if (LectureFichierMIDI(lus)) controleursMidi.LieTous(lus);

    presets.nombrePresets = 0;
    presets.navigateur.modeGroupe = presets.navigateur.modeSousGroupe = qpresets::kChampType;
    presets.navigateur.choixUsine = 1;
    presets.InitImageDisquePresets();

    // Without any preset the instance never becomes ready (no timer): it says so in the
    // host's log and in its program name, and passes its input through unchanged rather
    // than silencing the track. That pass-through has no frame of lag, and a host that
    // compensates the reported latency would put it one frame early: it reports none.
    if (presets.nombrePresets == 0) {
        sansPreset = true;
        if (audioMaster) setInitialDelay(0);
        qpresets::SignaleAucunPreset(kNomEffet, presets.repertoires);
        return;
    }

    // The sort choices stored are the browser's (by type at both levels): a state saved
    // before any other choice groups as this instance does once restored.
    Chunk()->sortChoiceLevel1 = Chunk()->sortChoiceLevel2 = 3.0f;
    Chunk()->zoneSelector = 1.0f;
    presets.MiseAJourIndexCourant(0);
    presets.LecturePreset(0);
    Chunk()->zoneSelector = 0.0f;
    presets.MiseAJourIndexCourant(0);
    presets.LecturePreset(0);
    Chunk()->zoneSelector = 0.0f;

    if (defautLu) {
        PresetDefault();
        Chunk()->zoneA.enableDryWet = defaultZone.enableDryWet;
        Chunk()->zoneB.enableDryWet = defaultZone.enableDryWet;
        Chunk()->zoneA.modifiedMark = 1;
    }
    // The UI side follows the zones at once, as after a restore (the words they derive, the
    // modified mark as shown): a host that saves before the first tick reads the state that
    // tick leaves.
    ReprogrammationSynchrone();

    setTimerIdle();
    curProgram = -1;
    programmeEnCours = 1;
    // The audio side gives the engine its first program as its first block begins: the
    // engine records nothing before it, and sounds as the preset from the first sample.
    ReprogrammationDemandee();
    setProgram(0);
    // Nothing was heard before: no fade-out, no fade-in.
    fondu.fadeOutGain = 0.0;
    fondu.fadeInGain = 1.0;
    updateDisplay();
    coteAudio.effectReady = 1;
}

CDovrena::~CDovrena() {
    removeTimerIdle();
    // A window the host left open closes while the effect it shows is whole.
    if (editor && editor->isOpen()) editor->close();
    EcritureFichierMIDI(controleursMidi.controleurParametre);
    algo.Fin();
}

// ---------------------------------------------------------------------------------
// Dispatcher and host replies.

// The private requests of Dovrena's own: the engine's restart.
vst2::VstIntPtr CDovrena::RequetePrivee(int code, vst2::VstInt32 /*index*/, vst2::VstIntPtr /*value*/, void* /*ptr*/,
                                        float /*opt*/) {
    if (code == 4) algo.Restart();
    return 0;
}

// ---------------------------------------------------------------------------------
// Programs and chunks.

void CDovrena::getProgramName(char* name) {
    if (sansPreset) {
        qsys::copyText(name, vst2::kVstMaxProgNameLen, qpresets::kNomSansPreset);
    } else {
        // Whatever the stored bytes hold: a restored chunk need not terminate it.
        const ParamProgramme_1_0& zone = ZoneActive();
        qsys::copyField(name, vst2::kVstMaxProgNameLen, zone.programName, sizeof zone.programName);
    }
}

void CDovrena::ProgrammeCharge() {
    programmeEnCours = 1;
    ProgrammeLu();
}

void CDovrena::ReprogrammeZoneActive() {
    curProgram = 1;
    programmeEnCours = 1;
    reprogramPending = 1;
    PublieZone();
    setProgram(0);
}

void CDovrena::LecturePresetZero() {
    presets.MiseAJourIndexCourant(0);
    presets.LecturePreset(0);
}

vst2::VstInt32 CDovrena::setChunk(void* data, vst2::VstInt32 byteSize, bool /*isPreset*/) {
    FusionneEcritsAudio();
    // Answers 0 when the state was restored (also when it fell back to the defaults), 1
    // when the data was refused and nothing changed, as Tembrix does.
    if (RestaurationChunk(data, byteSize) != 0) return 1;
    // The browser sorted by the restored choices; the preset-information dialog and the
    // browser follow the restored zone's preset.
    presets.SuitEtatRestaure(Chunk()->sortChoiceLevel1, Chunk()->sortChoiceLevel2);
    // The UI side follows the restored zone at once; the audio side programs the engine
    // with it as its next block begins, without a fade.
    fondu.fadeActive = 0;
    ReprogrammationSynchrone();
    // The editor shows the restored A/B choice, options and sort choices too, which a
    // reprogramming leaves as they are.
    for (int i = dovrenaidx::kValeursChunk.first; i <= dovrenaidx::kValeursChunk.last; ++i)
        MajGUIParametre(i, parametres.getParameter(i));
    ReprogrammationDemandee();
    IdleFunction();
    return 0;
}

// ---------------------------------------------------------------------------------
// The parameter road.

void CDovrena::MemoriseEcritUI(int index, float value, bool geste) {
    parametres.MemorisationParametre(index, value, geste);
    if ((index == dovrenaidx::kStartManuel || index == dovrenaidx::kStopManuel) &&
        tempsHote.Montee(index == dovrenaidx::kStartManuel ? 0 : 1, value) &&
        (parametres.startPending || parametres.stopPending)) {
        tempsHote.Demande(parametres.startPending ? 0 : 1);
    }
}

bool CDovrena::StockageAudio(int index, float value) {
    if (!CParametresDovrena::StockageMots(zoneAudio, index, value)) return false;
    if (index == dovrenaidx::kStartManuel || index == dovrenaidx::kStopManuel) {
        const int commande = index == dovrenaidx::kStartManuel ? 0 : 1;
        if (tempsHote.Montee(commande, value)) tempsHote.Demande(commande);
    }
    return true;
}

void CDovrena::setParameterAutomatedTexte(int /*index*/, char* text) {
    // The text is read as a number and nothing is applied.
    const int avant = programmeEnCours;
    programmeEnCours = 0;
    if (text) static_cast<void>(std::strtof(text, nullptr));
    programmeEnCours = avant;
}

void CDovrena::ProgLibrairieParametre(int index, float value) {
    parametres.ProgrammationUI(index, tempsParMesure.load());
    if (index == dovrenaidx::FREQ_AS_BPM) tempoEnBpm = parametres.tempoEnBpm;
    ProgTriGroupe(index);
    DemandeProgrammation(index, value);
}

void CDovrena::SuitMesureHote() { parametres.ProgrammationUI(dovrenaidx::CHOIX_MESURE, tempsParMesure.load()); }

void CDovrena::ApresFusion() {
    // A request the audio side carried out.
    if (!startRequest) parametres.startPending = 0;
    if (!stopRequest) parametres.stopPending = 0;
}

void CDovrena::MontreApprentissage() {
    RafraichitComposant(dovrenaidx::kApprentissageMidi, 0.0f);
    RafraichitComposant(dovrenaidx::kControleurMidi, parametres.getParameter(dovrenaidx::kControleurMidi));
}

// ---------------------------------------------------------------------------------
// The hand-over to the audio side.

void CDovrena::SuitEcrit(int index) {
    parametres.ProgrammationUI(index, tempsParMesure.load());
    if (index == dovrenaidx::FREQ_AS_BPM) tempoEnBpm = parametres.tempoEnBpm;
}

void CDovrena::AvantProgrammation() {
    programmation.tempoEnBpm = tempoEnBpm.load(std::memory_order_relaxed);
    programmation.bpmExact = bpmExact.load(std::memory_order_relaxed);
}

void CDovrena::DemandesPropres() {
    if (const int solo = soloDetecteur.exchange(-1); solo >= 0) {
        algo.SetImpulseSolo(0, solo);
        algo.SetImpulseSolo(1, solo);
    }
}

std::span<const short> CDovrena::IndicesProgramme() {
    return {kProgrammationComplete.begin(), static_cast<std::size_t>(kProgrammationComplete.nombre)};
}

// ---------------------------------------------------------------------------------
// Names and texts.

void CDovrena::getParameterName(vst2::VstInt32 index, char* text) {
    // A host's name field: 8 characters and the terminator.
    if (text) parametres.getParameterName(index, text, vst2::kVstMaxParamStrLen + 1);
}

bool CDovrena::getParameterProperties(vst2::VstInt32 index, vst2::VstParameterProperties* properties) {
    if (!properties) return false;
    // The whole record: a host that does not clear it first would read its flags, ranges
    // and steps from whatever it held (no flag set: a plain float from 0 to 1).
    std::memset(properties, 0, sizeof *properties);
    qsys::copyText(properties->label, vst2::kVstMaxLabelLen, ParamName(index, 0));
    parametres.getParameterName(index, properties->shortLabel, vst2::kVstMaxShortLabelLen);
    return index >= 0 && index < kNombreParametresHote;
}

const char* CDovrena::ParamToValue(int index) { return ConvertParamToValue(index, getParameter(index)); }

const char* CDovrena::ConvertParamToValue(int index, float value) {
    return parametres.ConvertParamToValue(index, value);
}

void CDovrena::TexteChamp(int index, char* text, std::size_t size) {
    presets.TextePreset(kIndicesTextesPresets, index, text, size);
}

// The browser's lists: the positions as the UI side last published them, a choice into
// the information dialog's pending field.
int CDovrena::PositionListe(int index) {
    return static_cast<int>(presets.ValeurListe(index - dovrenaidx::kListesInfoPreset.first));
}

void CDovrena::ChoixListe(int index, float value) {
    presets.ChoixListeValeur(index - dovrenaidx::kListesInfoPreset.first, value);
}

void CDovrena::MesureHote(int* bar, float* fraction) {
    *bar = currentBar.load();
    *fraction = static_cast<float>(positionInBar.load());
}

// ---------------------------------------------------------------------------------
// The editor.

float CDovrena::RetourneIncrementMolette() { return qeffet::IncrementMolette(Chunk()->wheelIncrement); }

int CDovrena::RetourneModeDualKnob() { return Chunk()->dualKnob >= 0.5f ? 1 : 0; }

int CDovrena::GetTypeComposantGraphique(int index) {
    // The save button looks disabled on a factory preset.
    return index == dovrenaidx::kSauvePreset && ZoneActive().info.usine == 1 ? 1 : 0;
}

void CDovrena::IndiqueBoutons(int buttons, int index) {
    // The exact BPM key as the audio side's programming reads it, whatever the click did.
    struct Miroir {
        CDovrena& fx;
        ~Miroir() { fx.bpmExact = fx.parametres.exactBpmKey != 0 ? 1 : 0; }
    } miroir{*this};
    // The audio side hands the pad's solo to the engine as its next frame begins.
    if (index == kPadDetecteur) soloDetecteur = buttons != 0 ? 1 : 0;
    // Modifiers held when a click starts stay in force until the release.
    if (parametres.noteKey == 0) parametres.noteKey = buttons & 0xC0;
    if (shiftModifier == 0) shiftModifier = buttons & 0x10;
    if (commandModifier == 0) commandModifier = buttons & 0x20;
    if (parametres.exactBpmKey == 0) parametres.exactBpmKey = buttons & 0x18;
    boutonSouris = (buttons & 0x0A) ? 1 : 0;
    if (boutonSouris == 0) parametres.noteKey = shiftModifier = commandModifier = parametres.exactBpmKey = 0;
    if ((buttons & 0x80) && (buttons & 0x20)) {
        // Control and Command: the MIDI assignment window, for a host parameter only
        // (no other index takes a controller); the learning stays as it was otherwise.
        parametres.noteKey = parametres.exactBpmKey = boutonSouris = 0;
        if (index < 0 || index >= kNombreParametresHote) return;
        parametres.learningIndex = index;
        controleursMidi.indexMidiEnCours = index;
        if (CDovrenaEditeur* ed = Editeur()) {
            ed->OpenCloseFenetreMIDI(1, index);
            ed->MiseAjourComposantGraphique(dovrenaidx::kControleurMidi, getParameter(dovrenaidx::kControleurMidi));
            ed->MiseAjourComposantGraphique(dovrenaidx::kApprentissageMidi,
                                            getParameter(dovrenaidx::kApprentissageMidi));
        }
        return;
    }
    indexEnEdition = index <= 29 || index == 38 ? index : -1;
}

// ---------------------------------------------------------------------------------
// Options: the options file of the user folder.

void CDovrena::LectureOptions() {
    qpresets::LectureOptions(presets.repertoires, *Chunk(), kLignesOptions, [](const char* cle) { return cle; });
    // The option parameters bring their mirrors in line with the options, read or not.
    for (const auto& ligne : kLignesOptions) {
        ProgLibrairieParametre(ligne.parametre, parametres.getParameter(ligne.parametre));
    }
}

void CDovrena::EcritureOptions() { qpresets::EcritureOptions(presets.repertoires, *Chunk(), kLignesOptions); }

// ---------------------------------------------------------------------------------
// Idle work.

// What the audio side handed over besides what the shell looks at: a manual start or
// stop it carried out.
bool CDovrena::TravailPropre() {
    return (parametres.startPending && !startRequest.load()) || (parametres.stopPending && !stopRequest.load());
}

void CDovrena::VerificationModifDisque() {
    if (presets.GetFichierModif() == 1) presets.InitImageDisqueRecherchePreset();
}

// What the UI side keeps beside the zone, from the zone (the shell's
// ReprogrammationSynchrone).
void CDovrena::DeriveCoteUI() {
    parametres.DeriveDeLaZone(tempsParMesure.load());
    tempoEnBpm = parametres.tempoEnBpm;
}

// The selection modes a reprogramming resets (with the grid), then every setting in its
// file order.
void CDovrena::RafraichitReglagesGUI() {
    MajGUIParametre(dovrenaidx::kSelectionTous, 0.0f);
    PourChaqueReglageUI([this](int i) { MajGUIParametre(i, parametres.getParameter(i)); });
}

void CDovrena::ReprogrammationGUI() {
    for (int i = 0; i < kNombreIndices; ++i) MajGUIParametre(i, parametres.getParameter(i));
}

// The host's tempo and the clock's as the engine takes and shows them; held back (see
// CoquilleEffet::MoteurEnAttente), those it will start with, from the host's tempo read
// meanwhile and the settings (UI side's zone).
double CDovrena::TempoHote() {
    if (!MoteurEnAttente()) return tempoHote.load();
    const double t = TempoHoteEnAttente();
    return t > 0.0 ? t : kTempoHoteInitial;
}

float CDovrena::TempoCourant() {
    if (!MoteurEnAttente()) return algo.GetCurrentTempo();
    const ParamProgramme_1_0& z = ZoneActive();
    return CAlgoBrendle::TempoAuDepart(CProgrammationDovrena::TypeTempo(LitMot(z, motzone::TYPE_GESTION_TEMPO)),
                                       LitMot(z, motzone::fixedTempo), TempoHoteEnAttente());
}

void CDovrena::TempsDelaiCourants(float synchro, float* left, float* right) {
    algo.GetTemps(left, right);
    if (!MoteurEnAttente()) return;
    // Held back: the new engine's times, as its first frame sets them from the zone at the
    // tempo it starts with.
    ParamProgramme_1_0& zone = ZoneActive();
    CAlgoBrendle::stTemps t;
    if (!CProgrammationDovrena::TempsDelai(MotsZone(zone), synchro, TempsParMesure(), &t)) return;
    CAlgoBrendle::TempsAuDepart(CProgrammationDovrena::TypeTempo(LitMot(zone, motzone::TYPE_GESTION_TEMPO)),
                                LitMot(zone, motzone::fixedTempo), TempoHoteEnAttente(), t, left, right);
}

void CDovrena::IdleFunction() {
    IdleEditeur();
    CDovrenaEditeur* ed = Editeur();
    if (!travailIdle.RafraichissementDu(RetourneRaffraichissementVumetre())) return;
    const float tempo = TempoCourant();
    if (tempo != lastShownTempo && ed) ed->MiseAjourComposantGraphique(dovrenaidx::kTempoFixe, 120.0f);
    lastShownTempo = tempo;
    const float position = algo.GetTempsCourant();
    if (algo.GetDebutBar()) {
        blinkCounter = 1;
        if (ed) ed->MiseAjourComposantGraphique(kBoutonTap, 0.5f);
    } else if (blinkCounter > 0 && --blinkCounter == 0) {
        if (ed) ed->MiseAjourComposantGraphique(kBoutonTap, 0.0f);
    }
    const float niveau = algo.GetLevelInCourant();
    if (ed) ed->MiseAJourTempsGrid(position, niveau);
    if (travailIdle.IdleMoteurDu()) algo.IdleFonction();
}

}  // namespace dovrena
