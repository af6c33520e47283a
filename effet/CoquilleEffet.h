// The shell both effects stand on: the plug-in base, the parts they hold alike and the
// host-facing plumbing around their engines that they share, written once.
//
// Parts (members, each one job): the audio side's marks (MarquesAudio: block taking,
// threads, mute, readiness, channels, rate, and which side a parameter call goes), MIDI
// intake (EntreeMidi: the queue, the controllers, the program change), the idle work
// (TravailIdle: the timer, its tick's test, the editor's refreshes and counts), the
// program change's crossfade (FonduProgramme) and the copy of the state handed to the
// host (RemiseChunk).
//
// The host's parameter calls and MIDI: which side takes a call, the write on each side
// with its origin (a hand's move or not), the read-back, the host told of the editor's
// writes; the MIDI messages of a block, each effect giving what it makes of them.
//
// The parameter road's hand-over between the two sides (PublieZone, DemandeProgrammation,
// DemandeAuMoteur, ReprogrammationDemandee, the passage's merge, AppliqueDemandes at a block
// start, ProgrammeEcrits at a frame start, the whole reprogramming on both sides,
// RenvoiAudio, the crossfade's step), each effect giving its programming and store hooks.
//
// The preset manager's operations on the effect (see AdaptateurPresetsEffet): a reading's
// mark, the host's display, the MIDI group selection, the editor's preset displays.
//
// Plumbing: the host's small questions (names, pins, what the effect can do, which host
// runs it, the bypass, the wheel message), the dispatcher's opening (what a UI call
// sees first, the editor's entries, the private requests both answer alike), the editor
// object, the idle timer and its tick, the program change, getChunk, the sample-rate
// change.
//
// Effet is the effect class deriving from it. Traits gives its names and sizes:
//   using Editeur = ...;                // the editor object's class
//   using Chunk = ...;                  // the state chunk
//   using Zone = ...;                   // a settings zone (what the engine programs from)
//   kNombreParametresHote, kTailleFile, kActifGeneral, kNomEffet, kNomFabricant,
//   kNomFichierModif (the file through which instances tell each other of a change to
//   the preset files, in the user folder), kNombreIndices,
//   static int MotDuParametre(int index);   a parameter's zone word (-1 for none)
// The shell reaches the effect's own work through these operations of Effet (the shell
// may be its friend):
//   Traits::Chunk* Chunk();             the state chunk
//   algo, ZoneActive()                  the engine, the active zone (UI side)
//   static int MotsEcrits(int, int(&)[4]);   the words a write of an index stores
//   optionally FusionPermise, SuitMesureHote, ApresFusion, MontreApprentissage;
//   Traits::kPublieApresFusion           the merge's hooks (see FusionneEcritsAudio)
//   MemoriseEcrit, SuitEcrit, DemandeApresGeste, AvantProgrammation, DemandesPropres,
//   ProgrammeMoteur, IndicesProgramme   the road's hooks (see the road's section)
//   MemoriseEcritUI, ProgrammationEcritUI, StockageAudio, LectureUI, optionally GesteUI,
//   GesteAudio, DebutGeste, FinGeste, ParametreEntraine; Traits::kTousIndices
//                                       the host parameters' hooks (see their section)
//   ProgrammationControler; optionally NoteRecue, PressionRecue, PitchBendRecu,
//   ControleurRecu; Traits::kMolette, kPremierVidageFile, kEvenementsRefuses
//                                       the host's MIDI (see its section)
//   NumeroInstance, PresetDefault, LectureParametresFichier, EcritureParametres,
//   ProgrammeCharge                     the preset manager's (AdaptateurPresetsEffet)
//   void PublieNavigateur();            UI side: what host threads read of the browser
//   bool TravailPropre();               a tick's own work besides the shell's test
//   void DeriveCoteUI();                what the UI side keeps beside the zone, from the zone
//   void RafraichitReglagesGUI();       the editor refreshed for every setting of the state
//   void VerificationModifDisque();     another instance changed the preset files
//   void MajGUIParametre(int, float);   the editor refreshed for a parameter
//   void ReprogrammationGUI();          the editor refreshed for every parameter
//   const char* DossierUtilisateur();   the user folder, where the notification lies
//   void MoteurAuTaux(float rate);      the engine and its programming as a new instance's at
//                                       rate, its lines sized once (no block runs)
//   void FrequenceMoteur(float rate);   the engine, as it runs, at a new rate (no block runs)
//   void TempsHoteInitial();            the host's time as a new instance knows it
//   float GetDelay(); const char* ConvertParamToValue(int, float); const char* ParamToUnit(int);
//   const char* TexteHote(int, float);  the value text a host shows (its eight characters)
//   vst2::VstIntPtr RequetePrivee(int code, index, value, ptr, opt);   its own requests
//   int RetourneNombreGroupe(int, int); void ChangeGroupePreset(int, int, int);
//   getProgramName (the plug-in base's).
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <type_traits>

#include "Communs/Silence.h"
#include "effet/CoteAudio.h"
#include "effet/EntreeMidi.h"
#include "effet/EvenementsMidi.h"
#include "effet/FonduProgramme.h"
#include "effet/MarquesAudio.h"
#include "effet/ReponsesHote.h"
#include "effet/TempsHote.h"
#include "effet/TravailIdle.h"
#include "platform/sys/text.h"
#include "platform/vst2/audioeffectx.h"
#include "presets/MotsZone.h"

namespace qeffet {

// What getChunk hands the host: a copy of the chunk, which the host may read after the
// call while the effect goes on changing its own (valid until the next getChunk).
template <class Chunk>
class RemiseChunk {
public:
    // chunk's copy through data: its size; 0 without a pointer to give it through.
    vst2::VstInt32 Remet(const Chunk& chunk, void** data) {
        if (!data) return 0;
        std::memcpy(copie_.get(), &chunk, sizeof(Chunk));
        *data = copie_.get();
        return static_cast<vst2::VstInt32>(sizeof(Chunk));
    }

private:
    std::unique_ptr<Chunk> copie_ = std::make_unique<Chunk>();
};

// Where a parameter write comes from: the host (and the effect's own re-sends: preset
// road, reprogramming), or the editor and learned controllers, whose writes are a hand's
// move (the editor-side actions run for them).
enum class OrigineEcriture { Hote, Editeur };

template <class Effet, class Traits>
class CoquilleEffet : public vst2::AudioEffectX {
public:
    using Editeur = typename Traits::Editeur;

    // One program; the host parameters.
    explicit CoquilleEffet(vst2::HostCallback audioMaster)
        : vst2::AudioEffectX(audioMaster, 1, Traits::kNombreParametresHote) {
        coteAudio.rejeu = {this, [](void* shell) { static_cast<CoquilleEffet*>(shell)->RejoueEcritsDeposes(); }};
    }

    // -----------------------------------------------------------------------------
    // The host's questions.

    vst2::VstInt32 canDo(char* text) override { return PeutFaire(text); }
    vst2::VstInt32 getPlugCategory() override { return vst2::kPlugCategEffect; }
    vst2::VstInt32 getVendorVersion() override { return 1; }
    bool getVendorString(char* text) override {
        qsys::copyText(text, vst2::kVstMaxVendorStrLen, Traits::kNomFabricant);
        return true;
    }
    bool getEffectName(char* name) override {
        qsys::copyText(name, vst2::kVstMaxEffectNameLen, Traits::kNomEffet);
        return true;
    }
    bool getProductString(char* text) override {
        ChaineProduit(text, Traits::kNomFabricant, Traits::kNomEffet);
        return true;
    }
    bool getOutputProperties(vst2::VstInt32 index, vst2::VstPinProperties* properties) override {
        return ProprietesSortie(index, properties, coteAudio.nbrVoiesSortie, Traits::kNomEffet);
    }
    bool getProgramNameIndexed(vst2::VstInt32 /*category*/, vst2::VstInt32 index, char* text) override {
        if (index > 0) return false;
        getProgramName(text);
        return true;
    }
    // Program names come from the presets.
    void setProgramName(char* /*name*/) override {}
    virtual int copyProgram(int /*destination*/) { return 1; }
    float getVu() override { return 0.5f; }
    bool sizeWindow(vst2::VstInt32 width, vst2::VstInt32 height) override {
        return vst2::AudioEffectX::sizeWindow(width, height);
    }
    void setBlockSize(vst2::VstInt32 blockSize) override { vst2::AudioEffectX::setBlockSize(blockSize); }
    // The host's bypass is the effect's general on/off.
    bool setBypass(bool onOff) override {
        setParameter(Traits::kActifGeneral, onOff ? 0.0f : 1.0f);
        return true;
    }
    // The host's mouse-wheel message goes to the editor.
    vst2::VstIntPtr vendorSpecific(vst2::VstInt32 lArg, vst2::VstIntPtr lArg2, void* ptrArg, float floatArg) override {
        if (editor && MessageMolette(lArg, lArg2)) return editor->onWheel(floatArg) ? 1 : 0;
        return vst2::AudioEffectX::vendorSpecific(lArg, lArg2, ptrArg, floatArg);
    }
    virtual int isRunningRTAS() { return HoteDuFabricant(*this, "ProTools"); }
    virtual int isRunningFL4() { return HoteDuFabricant(*this, "Image-Line"); }
    virtual int isRunningLogic() { return HoteLogic(*this); }

    // The dispatcher: what a UI call sees first; the old editor entries, the editor's to
    // answer (none without an editor); the private requests (a negative opcode): the
    // frame's delay, a value text and a unit text here, the effect's own others; then
    // the plug-in base.
    vst2::VstIntPtr dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                               float opt) override {
        EntreeUI();
        if (Editeur::EstEntreeEditeur(opcode)) {
            Editeur* ed = EditeurEffet();
            return ed ? ed->EntreeEditeur(opcode, index, value, ptr, opt) : 0;
        }
        if (opcode < 0) {
            // Every private request given no pointer to write through does nothing.
            const int code = opcode == INT32_MIN ? 0 : -opcode;
            switch (code) {
                case kRequeteDelai:
                    if (ptr) *static_cast<float*>(ptr) = effet().GetDelay();
                    return 0;
                case kRequeteTexteValeur:
                    TexteParAdresse(ptr, effet().ConvertParamToValue(index, opt));
                    return 0;
                case kRequeteUnite:
                    TexteParAdresse(ptr, effet().ParamToUnit(index));
                    return 0;
                default:
                    return effet().RequetePrivee(code, index, value, ptr, opt);
            }
        }
        return vst2::AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }

    // -----------------------------------------------------------------------------
    // The host's parameters. A call takes the audio side inside a block or the host's
    // MIDI, and for a host parameter on the thread that processes when it holds no UI
    // lock (the host's automation between blocks); any other call the UI side, under the
    // UI lock. A write on the thread that processes never waits for the UI side: when
    // another thread holds the audio side (a rate change, an off and on, the host's MIDI),
    // it is left for whoever takes the audio side next, which makes it first
    // (RejoueEcritsDeposes); a read there of a parameter so left answers the value left
    // (any other read meanwhile goes the UI way, as before), and the UI side sees it made
    // before it takes in what the audio side wrote (RattrapeEcritsDeposes), so before any
    // later write, save or restore of its own. An index beyond the effect's does nothing
    // and reads 0, unless the effect takes every index (Traits::kTousIndices: its editor's
    // other widgets are refreshed through the road).

    void setParameter(vst2::VstInt32 index, float value) override {
        if (IndicePris(index)) effet().EcritureParametre(index, value, OrigineEcriture::Hote);
    }
    // The editor's write: a hand's move; then the host is told, for a host parameter, and of
    // the other one the write moved (AnnonceEntraine).
    void setParameterAutomated(vst2::VstInt32 index, float value) override {
        Effet& fx = effet();
        const int avant = fx.DebutGeste();
        if (IndicePris(index)) fx.EcritureParametre(index, value, OrigineEcriture::Editeur);
        if (index >= 0 && index < Traits::kNombreParametresHote && audioMaster) {
            audioMaster(&cEffect, vst2::audioMasterAutomate, index, 0, nullptr, value);
            AnnonceEntraine(index);
        }
        fx.FinGeste(avant);
    }
    // UI side, after a hand's write of index (the editor's, a learned controller's): the
    // host told of the other host parameter the write moved (Effet::ParametreEntraine, -1
    // for none), with the value the host reads of it now.
    void AnnonceEntraine(int index) {
        const int autre = effet().ParametreEntraine(index);
        if (autre >= 0 && autre < Traits::kNombreParametresHote && audioMaster)
            audioMaster(&cEffect, vst2::audioMasterAutomate, autre, 0, nullptr, getParameter(autre));
    }
    // The audio side answers from its own copy of the zone (0 for an index without a
    // word): it has no other state; the UI side from its own (Effet::LectureUI).
    float getParameter(vst2::VstInt32 index) override {
        if (!IndicePris(index)) return 0.0f;
        return coteAudio.Aiguille(
            index, Traits::kNombreParametresHote, uiLock(), [this, index] { return ValeurAudio(index); },
            [this, index](auto&& ui) {
                float v = 0.0f;
                return depot.EnAttente(index, v) ? v : ui();
            },
            [this, index] { return effet().LectureUI(index); });
    }
    // The texts a host shows beside a parameter (its generic view): the value's, at what
    // getParameter reads, in the host's form (Effet::TexteHote), and the unit's, as the
    // editor shows it.
    void getParameterDisplay(vst2::VstInt32 index, char* text) override {
        qsys::copyText(text, vst2::kVstMaxParamStrLen + 1, effet().TexteHote(index, getParameter(index)));
    }
    void getParameterLabel(vst2::VstInt32 index, char* label) override {
        qsys::copyText(label, vst2::kVstMaxParamStrLen + 1, effet().ParamToUnit(index));
    }
    static constexpr bool IndicePris(int index) {
        return Traits::kTousIndices || (index >= 0 && index < Traits::kNombreIndices);
    }
    // Every write of a parameter comes here with its origin. Audio side: stored in its copy
    // of the zone, programmed as the engine's next frame begins, handed to the UI side.
    // UI side: what the audio side wrote merged first, so that this write is the later
    // one; then stored, the editor-side actions for a hand's move, programmed, the editor
    // refreshed (EcritureUI).
    virtual void EcritureParametre(int index, float value, OrigineEcriture origine) {
        Effet& fx = effet();
        coteAudio.Aiguille(
            index, Traits::kNombreParametresHote, uiLock(),
            [&] { EcritureAudio(index, value, fx.GesteAudio(origine)); },
            [&](auto&& ui) {
                if (!depot.Depose(index, value, origine == OrigineEcriture::Editeur ? 1 : 0)) ui();
            },
            [&] {
                fx.FusionneEcritsAudio();
                EcritureUI(index, value, fx.GesteUI(origine));
            });
    }
    // UI side: index written with value (geste: a hand's move): stored
    // (Effet::MemoriseEcritUI), the editor-side actions of a move, the UI side's
    // programming and the index asked of the audio side (Effet::ProgrammationEcritUI),
    // the editor refreshed.
    void EcritureUI(int index, float value, bool geste) {
        Effet& fx = effet();
        fx.MemoriseEcritUI(index, value, geste);
        if (geste) fx.ActionParticuliereGUIParametre(index, value);
        fx.ProgrammationEcritUI(index, value);
        if (fx.EditeurEffet()) fx.MajGUIParametre(index, value);
    }
    // Audio side, as whoever takes it begins (see PriseCoteAudio): the host parameters the
    // thread that processes wrote while another thread held the audio side, written now on
    // the audio side, in their order, as they would have been then.
    void RejoueEcritsDeposes() { FaitEcritsDeposes(false); }
    // The writes left made, in their order, each as the write the host made (a hand's move
    // as Effet::GesteAudio says of its origin): on the audio side by its holder, or the UI
    // way (coteUI). False, nothing made, while another replay is under way.
    bool FaitEcritsDeposes(bool coteUI) {
        return depot.Rejoue([this, coteUI](int index, float value, int origine) {
            const bool geste = effet().GesteAudio(origine ? OrigineEcriture::Editeur : OrigineEcriture::Hote);
            if (coteUI) {
                EcritureUI(index, value, geste);
            } else {
                EcritureAudio(index, value, geste);
            }
        });
    }
    // UI side, before it takes in what the audio side wrote: every write the thread that
    // processes left before this call began (a host made it before) made now, so that a
    // later write, save or restore of the UI side's comes after it. The audio side is taken
    // to make them there when no other thread has it. While another thread holds it (a
    // block, perhaps one whose host waits for this very call, or for a lock its caller
    // holds), the UI side waits for nothing it does: it merges what the audio side wrote so
    // far, then makes them itself, the UI way (the audio side gets them as it gets any
    // write of the UI side's). It waits only while a replay already under way finishes (a
    // few writes' work, which waits for nothing).
    void RattrapeEcritsDeposes() {
        const std::uint32_t dernier = depot.DernierDepose();
        while (!depot.Fait(dernier)) {
            if (coteAudio.Prend()) continue;
            if (passage.EcritsEnAttente()) FusionneParametresAudio();
            if (!FaitEcritsDeposes(true)) std::this_thread::yield();
        }
    }
    // Audio side: index written with value (host automation, MIDI, a controller's glide,
    // the effect's own write): a host parameter's words stored in the audio side's copy of
    // the zone (Effet::StockageAudio answers whether it stored) and programmed as the
    // engine's next frame begins; the write handed to the UI side to merge.
    void EcritureAudio(int index, float value, bool geste) {
        if (index < 0 || index >= Traits::kNombreIndices) return;
        if (effet().StockageAudio(index, value)) passage.ProgrammeAudio(index, value);
        passage.EcritAudio(index, value, geste ? kEcritGeste : kEcritHote);
    }

    // -----------------------------------------------------------------------------
    // The host's MIDI, on the audio side (none taken when another thread has it): note
    // events queued for the block (Effet::NoteRecue first), the channel-mode controllers
    // (from 123) empty the queue from Traits::kPremierVidageFile on, the modulation wheel
    // written to Traits::kMolette, every other controller handed to the bindings
    // (Effet::ControleurRecu first), a program change for the idle tick; pressure and
    // pitch bend are the effect's (Effet::PressionRecue, Effet::PitchBendRecu). Answers
    // 1, or Traits::kEvenementsRefuses when another thread had the audio side.
    vst2::VstInt32 processEvents(vst2::VstEvents* events) override {
        if (!events) return 1;
        const bool pris = coteAudio.SurCoteAudio([this, events] {
            qeffet::PourChaqueMessageMidi(events, [this](const qeffet::MessageMidi& m) {
                MoteurTourne();
                MessageRecu(m);
            });
        });
        return pris ? 1 : Traits::kEvenementsRefuses;
    }

    // -----------------------------------------------------------------------------
    // Off and on. A host switches the effect off (effMainsChanged 0) and on again (1)
    // around an export, and then plays from the song's start. On after off, the effect
    // starts again as a new instance on the current program does: its engine new, the
    // audio side's own state as a new instance's, the fade of a program change ended;
    // then silent, its engine and clock at rest, through the blocks that neither play nor
    // bring a sound or MIDI (however many a host gives before it plays, as its timing
    // goes); the first block that does programs the engine with the current settings,
    // the controllers' glides at their targets, and finds the host's position as a new
    // instance's first block does. The settings stay. The effect is off as it is built.
    //
    // The engine is built as a new instance's at the host's rate (MoteurNeufAuTaux) only
    // when it ran since it was so built: a new instance's first on, or an on after an off
    // with nothing played between, finds it new already. Its lines, already of the
    // rate's length, are kept and forgotten at once, as are its other buffers (cleared);
    // any line buffer it must have anew is made ready off to the side first, and one it
    // leaves goes later (AvecReserve): the blocks, which stay silent meanwhile, wait no
    // longer than the engine's own set-up, a fraction of a millisecond. A host parameter
    // written meanwhile on the thread that processes waits for nothing: whoever takes the
    // audio side next makes it (the next block, or the UI side before its next merge).
    //
    // Meanwhile the engine, untouched, shows a new engine's readings; what the editors
    // show of it comes from the settings and from what the waiting blocks read of the
    // host's time (MoteurEnAttente, TempoHoteEnAttente), as the engine will show it once
    // started.

    void suspend() override { eteint_.store(true); }
    void resume() override {
        vst2::AudioEffectX::resume();
        if (!eteint_.exchange(false)) return;
        const float rate = coteAudio.sampleRateEffect;
        AvecReserve(rate, [this, rate] {
            coteAudio.SansBloc(
                [this, rate] {
                    if (moteurTourne_.load(std::memory_order_relaxed) || tauxMoteurNeuf_ != rate) MoteurNeufAuTaux(rate);
                    effet().TempsHoteInitial();
                    fondu.Arrete();
                    tempoEnAttente_.store(-1.0, std::memory_order_relaxed);
                    attente_.store(true, std::memory_order_relaxed);
                    departDemande_.store(true);
                },
                [this] { AttendFinBloc(); });
        });
    }
    // Audio side, as a block begins, the host's time read (info, null without it; midi:
    // the block brings MIDI): false while the effect waits to start again after off and
    // on, the block's outputs silent; the block that ends the wait starts it (Repart).
    bool EnMarche(const BlocAudio& bloc, const vst2::VstTimeInfo* info, bool midi) {
        if (departDemande_.load(std::memory_order_relaxed) && departDemande_.exchange(false)) enAttente_ = true;
        if (!enAttente_) {
            if (attente_.load(std::memory_order_relaxed)) attente_.store(false, std::memory_order_relaxed);
            MoteurTourne();
            return true;
        }
        const bool joue = info && (info->flags & vst2::kVstTransportPlaying);
        if (!joue && !midi && !Entendu(bloc)) {
            tempoEnAttente_.store(TempoDuRecord(info), std::memory_order_relaxed);
            // What the host reads here of its parameters is what the engine will start with.
            passage.PrendMots(zoneAudio);
            bloc.SortiesSilencieuses();
            return false;
        }
        enAttente_ = false;
        MoteurTourne();
        Repart();
        return true;
    }
    // Any thread: whether the engine is held back (the effect built, or switched off and
    // on, and no block having started it), up to the block after the one that starts it,
    // the engine's first frames then run; and the host's tempo the last block held back
    // read (TempoDuRecord: -1 for none, or no such block yet).
    bool MoteurEnAttente() const { return attente_.load(std::memory_order_relaxed); }
    double TempoHoteEnAttente() const { return tempoEnAttente_.load(std::memory_order_relaxed); }

    // -----------------------------------------------------------------------------
    // Programs and state.

    // A new program number starts the program change: the output fades out, the engine
    // takes the active zone (published now) there, and fades in again.
    void setProgram(vst2::VstInt32 program) override {
        if (program == curProgram) return;
        curProgram = program;
        fondu.Demarre(coteAudio.sampleRateEffect);
        effet().PublieZone();
    }
    // A copy of the whole state, taken under the UI lock with what the audio side wrote
    // merged in.
    vst2::VstInt32 getChunk(void** data, bool /*isPreset*/ = false) override {
        std::unique_lock<qsys::UiLock> verrou(uiLock(), std::defer_lock);
        if (!uiLock().heldByThisThread()) verrou.lock();
        effet().FusionneEcritsAudio();
        return remiseChunk.Remet(*effet().Chunk(), data);
    }
    // A new rate: blocks are muted meanwhile, one in process ends at the old rate first.
    // An engine that has not run since it was built as a new instance's is built so again
    // at the new rate (it is then what a new instance's is); one that ran goes on at it
    // (Effet::FrequenceMoteur). The lines' buffers of the new length are made ready off to
    // the side first, and the old ones given back at the host's next call or tick (see
    // AvecReserve).
    void setSampleRate(float sampleRate) override {
        AvecReserve(TauxValide(sampleRate), [this, sampleRate] {
            coteAudio.ChangeFrequence(
                sampleRate,
                [this, sampleRate](float rate) {
                    vst2::AudioEffectX::setSampleRate(sampleRate);
                    if (moteurTourne_.load(std::memory_order_relaxed)) {
                        effet().FrequenceMoteur(rate);
                        tauxMoteurNeuf_ = 0.0f;
                    } else if (tauxMoteurNeuf_ != rate) {
                        MoteurNeufAuTaux(rate);
                    }
                },
                [this] { AttendFinBloc(); });
        });
    }

    // -----------------------------------------------------------------------------
    // The editor object, which the effect owns from now on (the one it held goes): the
    // host's editor (vst2::AEffEditor) and the effect's refresh interface (Editeur) in one
    // object; its knob mode becomes linear. `fenetre`: it opens a window, and hosts are
    // offered one. The idle timer may tick already (the bundle's entry installs its editor
    // after the construction): it changes hands under the UI lock, which each tick holds.
    template <class E>
    void InstalleEditeur(E* ed, bool fenetre = false) {
        static_assert(std::is_base_of_v<vst2::AEffEditor, E> && std::is_base_of_v<Editeur, E>,
                      "an editor object is both the host's editor and the effect's refresh interface");
        std::lock_guard<qsys::UiLock> verrou(uiLock());
        delete editor;
        setEditor(ed);
        editor->setKnobMode(2);
        if (fenetre) {
            cEffect.flags |= vst2::effFlagsHasEditor;
        } else {
            cEffect.flags &= ~vst2::effFlagsHasEditor;
        }
    }
    // The editor object as the effect's refresh interface (null without one).
    Editeur* EditeurEffet() { return dynamic_cast<Editeur*>(editor); }

    // What a host is told of the plug-in as it is built: stereo in and out, processed in
    // place, its state as chunks, its identifier. Nothing without a host callback: false.
    bool DeclareAuHote(vst2::HostCallback audioMaster, vst2::VstInt32 identifiant) {
        if (!audioMaster) return false;
        setNumOutputs(2);
        canProcessReplacing(true);
        programsAreChunks(true);
        setNumInputs(2);
        setUniqueID(identifiant);
        return true;
    }

    // -----------------------------------------------------------------------------
    // What the preset manager sets going and shows (qeffet::AdaptateurPresetsEffet hands
    // its operations here); a loaded preset (ProgrammeCharge) is the effect's, which sets
    // its own flags and goes on with ProgrammeLu. A reading under way marks the
    // reprogramming active; the editor's displays are refreshed through RafraichitComposant,
    // so never from the audio thread.
    void LectureEnCours(bool enCours) { travailIdle.reprogrammingActive = enCours ? 1 : 0; }
    void AffichageHote() { updateDisplay(); }
    void SelectionMidi(int subgroup, int group) { entreeMidi.Selection(subgroup, group); }
    bool EditeurPresent() { return EditeurEffet() != nullptr; }
    void ChangementTypeComposant(int tag, int kind) {
        if (Editeur* ed = EditeurEffet()) ed->ChangementTypeComposant(tag, kind);
    }
    void MiseAjourComposantGraphique(int tag, float value) { RafraichitComposant(tag, value); }
    void MiseAjourMenuPreset() {
        if (Editeur* ed = EditeurEffet()) ed->MiseAjourMenuPreset();
    }
    void MiseAJourInfoPresets() {
        if (Editeur* ed = EditeurEffet()) ed->MiseAJourInfoPresets();
    }
    void DemandeRedessin() { travailIdle.demandeRedessin = 1; }
    // UI side: a program read into the active zone (a preset loaded, whichever way). What the
    // UI side keeps beside the zone follows at once, as after a restore: a host that saves
    // right after the load reads the state the next tick leaves. The next tick brings the UI
    // side and the editor in line with the zone (ReprogrammationSynchrone), whether sound
    // plays or not; the engine takes the program once the output has faded out, never while
    // the old one is still heard.
    void ProgrammeLu() {
        curProgram = -1;
        effet().DeriveCoteUI();
        travailIdle.reprogramPending = 1;
        setProgram(0);
    }

    // -----------------------------------------------------------------------------
    // The idle timer: every 0.2 s, one thread of the process ticking every instance in
    // turn, under the UI lock.
    static void TimerProc(void* userData) {
        if (userData) static_cast<Effet*>(userData)->IdleFunctionNonGUI();
    }
    void setTimerIdle() {
        travailIdle.Installe(idleTimer(), uiLock(), &TimerProc, static_cast<Effet*>(this), effet().DossierUtilisateur(),
                             Traits::kNomFichierModif);
    }
    void removeTimerIdle() { idleTimer().remove(); }
    // A tick: nothing when nothing waits; else the buffers a rate left aside given back,
    // what the audio side wrote merged, a MIDI program change, the browser published, the
    // reprogramming owed, every tenth tick the change notification, and the zone handed to
    // the audio side.
    void IdleFunctionNonGUI() {
        Effet& fx = effet();
        const bool verifie = travailIdle.Echeance(idleTimer());
        if (!verifie && !TravailEnAttente()) return;
        LibereReserve();
        fx.FusionneEcritsAudio();
        ChangementProgrammeMidi();
        // Whatever changed a zone's preset or the browser since, host threads see it now.
        fx.PublieNavigateur();
        if (travailIdle.reprogramPending > 0) ReprogrammationSynchrone();
        if (verifie) travailIdle.verificationModif.Verifie([&fx] { fx.VerificationModifDisque(); });
        // Whatever the tick changed in the zone, the audio side's copy follows.
        fx.PublieZone();
    }
    // What the audio side handed over, or a UI call since the last tick that may have
    // left something to publish, or the effect's own work.
    bool TravailEnAttente() {
        return travailIdle.EnAttente(idleTimer(), entreeMidi, passage) || effet().TravailPropre() || reserveEnAttente_;
    }
    // The bank and program a MIDI program change asked for (see EntreeMidi).
    void ChangementProgrammeMidi() {
        Effet& fx = effet();
        entreeMidi.ChangementProgramme(
            [&fx] { return fx.RetourneNombreGroupe(8, -1); },
            [&fx](int subgroup, int group, int program) { fx.ChangeGroupePreset(subgroup, group, program); });
    }
    // The editor's idle as both effects begin it: what the audio side wrote merged, the
    // refreshes the audio thread left made (every parameter's when they overflowed or a
    // window has just opened), the redraw the preset side asked for.
    void IdleEditeur() {
        Effet& fx = effet();
        Editeur* ed = EditeurEffet();
        fx.FusionneEcritsAudio();
        const bool complet =
            travailIdle.Rafraichissements(ed, [&fx](int index, float value) { fx.MajGUIParametre(index, value); });
        const bool fenetreOuverte = ed && ed->MustUpdateComposants();
        if (complet || fenetreOuverte) fx.ReprogrammationGUI();
        if (travailIdle.PrendRedessin() && ed) ed->setDurty();
    }
    // A widget's refresh (tag): made at once, but on the audio thread left to the editor's
    // idle.
    void RafraichitComposant(int tag, float value) {
        if (coteAudio.SurThreadAudio()) {
            travailIdle.rafraichissements.Differe(tag, value, 1);
        } else if (Editeur* ed = EditeurEffet()) {
            ed->MiseAjourComposantGraphique(tag, value);
        }
    }
    // The editor idles between two display refreshes, by the option.
    int RetourneRaffraichissementVumetre() { return DiviseurRafraichissement(effet().Chunk()->meterRefresh); }

    // -----------------------------------------------------------------------------
    // The parameter road's hand-over between the two sides (see the note at the top).
    // UI to audio: the active zone's words, the indices to program with their values, the
    // engine requests. Audio to UI: the parameters the audio side wrote.

    // Requests to the engine that only the audio side may carry out, taken at its next block.
    enum DemandeMoteur : int { kDemandeRestart = 1, kRestartImmediat = 2, kReprogrammation = 4 };
    // The origin of a write the audio side hands over: the host's or a controller's (a move
    // as the user's in the editor).
    static constexpr int kEcritHote = 0;
    static constexpr int kEcritGeste = 1;

    // UI side: hands the active zone's changed words to the audio side.
    void PublieZone() { passage.Publie(effet().ZoneActive()); }
    // UI side: asks the audio side to program index, after the zone is published. The UI
    // side's reprogramming asks nothing (ReprogrammationSynchrone).
    void DemandeProgrammation(int index, float value) {
        if (index < 0 || index >= Traits::kNombreIndices) return;
        PublieZone();
        passage.Demande(index, value);
    }
    // UI side: after the words and indices asked before it: the audio side takes the
    // requests first, then the indices, then the words, so that it carries out a request
    // after what came before it.
    void DemandeAuMoteur(int demande) {
        PublieZone();
        demandesMoteur.fetch_or(demande);
    }
    // UI side: the whole zone is to be programmed again (published, asked of the audio side,
    // and the UI side's own part left for the next idle tick).
    void ReprogrammationDemandee() {
        travailIdle.reprogramPending = 1;
        DemandeAuMoteur(kReprogrammation);
    }
    // UI side: its part of a reprogramming (a preset, a restored state, a pasted or random
    // pattern), while the audio side programs the engine from the published zone. What the
    // audio side wrote is merged; what the effect keeps beside the zone is derived from the
    // zone alone (Effet::DeriveCoteUI: mirrors, orders, grids, selections, the words that
    // follow other words), as a store of each word would have left it; the zone is
    // published; the editor is refreshed once for every setting (Effet::RafraichitReglagesGUI).
    // Nothing is asked of the engine.
    void ReprogrammationSynchrone() {
        Effet& fx = effet();
        travailIdle.reprogrammingActive = 1;
        fx.FusionneEcritsAudio();
        fx.DeriveCoteUI();
        PublieZone();
        fx.RafraichitReglagesGUI();
        // The preset load that raised it ends here too.
        travailIdle.reprogrammingActive = 0;
        travailIdle.reprogramPending = 0;
    }
    // UI side: what the audio side wrote since the last merge, taken in (FusionneParametresAudio;
    // the writes left for it made first, RattrapeEcritsDeposes), with what comes of it
    // here: the host's bar followed (Effet::SuitMesureHote), the
    // effect's own requests the audio side carried out (Effet::ApresFusion), a controller
    // the audio thread heard while learning bound now, its parameters taking its value as
    // a move in the editor would (Effet::MontreApprentissage shows it; the host told of the
    // other parameter it moved), the zone published once more where the effect asks
    // (Traits::kPublieApresFusion). Only where the effect allows it (Effet::FusionPermise).
    void FusionneEcritsAudio() {
        Effet& fx = effet();
        // What a merge calls may come back here (a refresh reads parameters): the merge
        // under way finishes first, in its order.
        if (fusionEnCours || !fx.FusionPermise()) return;
        struct Garde {
            bool& drapeau;
            explicit Garde(bool& d) : drapeau(d) { drapeau = true; }
            ~Garde() { drapeau = false; }
        } garde(fusionEnCours);
        RattrapeEcritsDeposes();
        fx.SuitMesureHote();
        if (passage.EcritsEnAttente()) FusionneParametresAudio();
        fx.ApresFusion();
        entreeMidi.ApprentissageEntendu([&fx] { fx.MontreApprentissage(); },
                                        [this](int index, float value) {
                                            EcritureUI(index, value, true);
                                            AnnonceEntraine(index);
                                        });
        if constexpr (Traits::kPublieApresFusion) PublieZone();
    }
    // Audio side, as a frame begins: each controller's glide takes its next step, written
    // as a move of the user in the editor. Virtual: a test hears the frames begin here.
    virtual void LissageControlMIDI() {
        const ThreadAudio audio(coteAudio.threadAudio);
        entreeMidi.controleursMidi.Lissage([this](int index, float value) { EcritureAudio(index, value, true); });
    }
    // UI side: merges the parameters the audio side wrote. Stored first, all of them, as
    // the audio side did (Effet::MemoriseEcrit); then what they cause here: the UI side's
    // programming (Effet::SuitEcrit), for a controller's move the editor-side action and
    // the engine once more with what it changed (Effet::DemandeApresGeste) and the host
    // told of the other parameter it moved (AnnonceEntraine), the editor.
    // The audio side's copy follows the merged chunk (the same words, unless the UI side
    // wrote them meanwhile), the words the audio side wrote included.
    void FusionneParametresAudio() {
        Effet& fx = effet();
        passage.Fusionne([&fx](int i, float v, int origine) { fx.MemoriseEcrit(i, v, origine == kEcritGeste); },
                         [this, &fx](int i, float v, int origine) {
                             fx.SuitEcrit(i);
                             if (origine == kEcritGeste) {
                                 fx.ActionParticuliereGUIParametre(i, v);
                                 fx.DemandeApresGeste(i, v);
                                 AnnonceEntraine(i);
                             }
                             if (fx.EditeurEffet()) fx.MajGUIParametre(i, v);
                         });
        PublieZone();
    }

    // Audio side, at a block start: the requests, then the indices and words (passage):
    // each taken set was raised after what the next one holds for it. The effect takes its
    // own settings before the programming (Effet::AvantProgrammation) and its own requests
    // after it (Effet::DemandesPropres). A start after off and on (Repart) programs the
    // whole zone.
    void AppliqueDemandes() {
        Effet& fx = effet();
        const int demandes = demandesMoteur.exchange(0) | (repartir_ ? kReprogrammation : 0);
        repartir_ = false;
        passage.PrendAudio(zoneAudio);
        fx.AvantProgrammation();
        ProgrammeEcrits();
        if (demandes & kRestartImmediat) fx.algo.Restart();
        fx.DemandesPropres();
        if (demandes & kDemandeRestart) fx.algo.DemandeRestart();
        // A program change's fade-out under way reprograms the engine at its end anyway.
        if ((demandes & kReprogrammation) && !fondu.EnDescente()) ReprogrammationMoteur();
    }
    // Audio side, as a frame begins: programs what the UI side asked for and what the audio
    // side wrote itself since the last frame (Effet::ProgrammeMoteur).
    void ProgrammeEcrits() {
        Effet& fx = effet();
        passage.Programme([&fx](int i, float v) { fx.ProgrammeMoteur(i, v); });
    }
    // Audio side: programs the engine with the whole published zone, in the effect's order
    // (Effet::IndicesProgramme), and restarts it.
    void ReprogrammationMoteur() {
        Effet& fx = effet();
        for (const int i : Effet::IndicesProgramme()) fx.ProgrammeMoteur(i, ValeurAudio(i));
        fx.algo.DemandeRestart();
    }
    // Audio side: programs index again from its copy of the zone (a tempo or bar change
    // moved what its value means) and lets the UI side refresh it.
    virtual void RenvoiAudio(int index) {
        const float v = ValeurAudio(index);
        effet().ProgrammeMoteur(index, v);
        passage.EcritAudio(index, v, kEcritHote);
    }
    // Audio side: the program change's crossfade over what the engine has just written (a
    // sub-block of n samples, outR may be null): faded out, the engine takes the new
    // program as its next frame begins, and the idle timer brings the UI side in line
    // later. True then.
    bool FonduSousBloc(float* outL, float* outR, int n) {
        if (!fondu.fadeActive || !fondu.Applique(outL, outR, n)) return false;
        ReprogrammationMoteur();
        travailIdle.reprogramPending = 1;
        return true;
    }
    // The value of index in the audio side's copy of the zone (0 for an index with no word).
    float ValeurAudio(int index) {
        const int mot = Traits::MotDuParametre(index);
        return mot >= 0 ? qpresets::LitMot(zoneAudio, mot) : 0.0f;
    }

protected:
    // The rate an engine is built at before the host gives its own.
    static constexpr float kTauxConstruction = 44100.0f;
    // UI side, while no block runs: the engine and its programming as a new instance's at
    // rate (Effet::MoteurAuTaux), new until a block runs it.
    void MoteurNeufAuTaux(float rate) {
        effet().MoteurAuTaux(rate);
        tauxMoteurNeuf_ = rate;
        moteurTourne_.store(false, std::memory_order_relaxed);
    }

private:
    // UI side: f(), which sizes the engine for rate while no block runs, the buffers it
    // takes made ready before (blocks go on meanwhile); those it leaves wait for the next
    // UI call or tick (LibereReserve), so that the blocks held meanwhile do not wait for
    // them to go too.
    template <class F>
    void AvecReserve(float rate, F&& f) {
        LibereReserve();
        effet().algo.PrepareTaux(rate);
        f();
        reserveEnAttente_ = true;
    }
    // UI side, while a rate change or an off and on waits for the block in process to end:
    // the UI lock let go for a moment, so that a block whose host asks for a UI call before
    // it ends (its time callback asking for the state) ends, rather than waiting for this
    // one. What the waiting call did so far (the buffers made ready, the blocks muted)
    // stays as it is meanwhile.
    void AttendFinBloc() {
        uiLock().releasedFor([] { std::this_thread::yield(); });
    }
    // UI side: the buffers a change of the lines' length left aside given back.
    void LibereReserve() {
        if (!reserveEnAttente_) return;
        effet().algo.LibereReserve();
        reserveEnAttente_ = false;
    }
    // Audio side: the engine runs (a block, the host's MIDI): it is no longer new.
    void MoteurTourne() {
        if (!moteurTourne_.load(std::memory_order_relaxed)) moteurTourne_.store(true, std::memory_order_relaxed);
    }
    // Audio side: the start after off and on. Each controller's glide stands at its
    // target, and the next AppliqueDemandes programs the whole zone.
    void Repart() {
        entreeMidi.controleursMidi.FinLissages([this](int index, float value) { EcritureAudio(index, value, true); });
        repartir_ = true;
    }
    // Whether the block's input holds a sample that is heard.
    static bool Entendu(const BlocAudio& bloc) {
        if (bloc.voiesEntree < 1 || bloc.n <= 0) return false;
        return Silence::PremierSonore(bloc.inL, bloc.voiesEntree == 2 ? bloc.inR : nullptr, bloc.n) < bloc.n;
    }

    // One MIDI message of the host's (see processEvents).
    void MessageRecu(const qeffet::MessageMidi& m) {
        constexpr float kUnSur127 = 1.0f / 127.0f;
        constexpr int kModulationWheel = 1;
        constexpr int kPremierModeCanal = 123;
        Effet& fx = effet();
        switch (m.genre) {
            case 0x90:
            case 0x80: {
                const int velocite = m.genre == 0x80 ? 0 : m.d2;
                fx.NoteRecue(m.d1, velocite);
                entreeMidi.fileMidi.Enfile(m.d1, velocite, m.offset, m.canal);
                break;
            }
            case 0xB0:
                if (m.d1 >= kPremierModeCanal) {
                    if (m.d1 >= Traits::kPremierVidageFile) entreeMidi.fileMidi.Enfile(-1, 0, m.offset, m.canal);
                    break;
                }
                if (m.d1 == kModulationWheel) setParameter(Traits::kMolette, static_cast<float>(m.d2) * kUnSur127);
                fx.ControleurRecu(m.d1, m.d2);
                fx.ProgrammationControler(m.d1, m.d2, m.canal);
                break;
            case 0xA0:
                fx.PressionRecue(m.d2);
                break;
            case 0xD0:
                fx.PressionRecue(m.d1);
                break;
            case 0xE0:
                fx.PitchBendRecu(((m.d2 << 7) & 0x3F80) | m.d1);
                break;
            case 0xC0:
                entreeMidi.ProgrammeRecu(m.d1);
                break;
            default:
                break;
        }
    }

protected:
    // The private requests the shell answers.
    static constexpr int kRequeteDelai = 10;
    static constexpr int kRequeteTexteValeur = 11;
    static constexpr int kRequeteUnite = 12;

    // A UI call (the dispatcher holds the UI lock for those) gives back the buffers a
    // rate left aside, sees what the audio side wrote, and makes the notification check
    // that a tick inside a render left to it.
    void EntreeUI() {
        if (!uiLock().heldByThisThread()) return;
        Effet& fx = effet();
        LibereReserve();
        fx.FusionneEcritsAudio();
        travailIdle.verificationModif.SiDue([&fx] {
            fx.VerificationModifDisque();
            fx.PublieNavigateur();
            fx.PublieZone();
        });
    }

    Effet& effet() { return static_cast<Effet&>(*this); }

    // The host parameters' hooks an effect may hide with its own: whether a write of this
    // origin is a hand's move on each side; what a hand's write (setParameterAutomated)
    // sets around itself, DebutGeste's answer handed back to FinGeste.
    bool GesteUI(OrigineEcriture origine) const { return origine == OrigineEcriture::Editeur; }
    bool GesteAudio(OrigineEcriture origine) const { return origine == OrigineEcriture::Editeur; }
    int DebutGeste() { return 0; }
    void FinGeste(int /*avant*/) {}
    // The other host parameter a hand's write of index moves (-1 for none).
    int ParametreEntraine(int /*index*/) const { return -1; }
    // The merge's hooks an effect may hide with its own (see FusionneEcritsAudio).
    bool FusionPermise() { return true; }
    void SuitMesureHote() {}
    void ApresFusion() {}
    void MontreApprentissage() {}
    // The host's MIDI hooks an effect may hide with its own (see processEvents): a note
    // (velocity 0 for a note off), channel pressure or polyphonic aftertouch (its byte),
    // pitch bend (14 bits), a controller before the bindings hear it.
    void NoteRecue(int /*note*/, int /*velocite*/) {}
    void PressionRecue(int /*valeur*/) {}
    void PitchBendRecu(int /*valeur*/) {}
    void ControleurRecu(int /*controleur*/, int /*valeur*/) {}

    // Between the two sides: what the audio side wrote for the UI side, what the UI side
    // asks of the audio side (the zone's words, the indices to program, the requests).
    qeffet::Passage<typename Traits::Zone, Traits::kNombreIndices> passage{&Effet::MotsEcrits};
    std::atomic<int> demandesMoteur{0};
    // UI side: a merge of what the audio side wrote is under way.
    bool fusionEnCours = false;
    // Off (UI side); a start asked by the host's on after off (UI to audio); the audio
    // side waiting for a block that starts it, and starting it at the next AppliqueDemandes.
    std::atomic<bool> eteint_{true};
    std::atomic<bool> departDemande_{false};
    bool enAttente_ = false;
    // What the editors read while the engine is held back (see MoteurEnAttente): set by
    // the host's on after off, while no block runs, then written by the audio side alone.
    std::atomic<bool> attente_{true};
    std::atomic<double> tempoEnAttente_{-1.0};
    bool repartir_ = false;
    // The engine ran since it was built as a new instance's (written by the audio side,
    // taken back while no block runs); the rate it was so built at, 0 once a new rate
    // reached it running (UI side, while no block runs); buffers it left aside wait to
    // be given back (UI side).
    std::atomic<bool> moteurTourne_{false};
    float tauxMoteurNeuf_ = 0.0f;
    bool reserveEnAttente_ = false;
    // The audio side's copy of the active zone.
    typename Traits::Zone zoneAudio = {};
    // The host parameters the thread that processes wrote while another thread held the
    // audio side (see RejoueEcritsDeposes).
    static constexpr int kEcritsDeposes = 256;
    DepotEcrits<Traits::kNombreParametresHote, kEcritsDeposes> depot;

    MarquesAudio coteAudio;
    EntreeMidi<Traits::kTailleFile, Traits::kNombreParametresHote> entreeMidi;
    TravailIdle travailIdle;
    FonduProgramme fondu;
    RemiseChunk<typename Traits::Chunk> remiseChunk;
};

}  // namespace qeffet
