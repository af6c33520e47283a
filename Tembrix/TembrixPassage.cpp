// The hand-over between Tembrix's UI side and its audio side (see the note in Tembrix.h).
// Nothing here waits: the UI side publishes words and raises flags, the audio side takes
// them at its next block start, and the other way round.
#include <thread>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixProgrammation.h"

namespace tembrix {

namespace {

// The bound controller and the learn switch of the MIDI window.
constexpr int kTagControleur = tembrixidx::kControleurMidi;
constexpr int kTagApprentissage = tembrixidx::kApprentissageMidi;

}  // namespace

// ---------------------------------------------------------------------------------
// UI side.

void CTembrix::PublieZone() { passage.Publie(ZoneActive()); }

void CTembrix::DemandeProgrammation(int index, float value) {
    if (index < 0 || index >= kNombreIndices) return;
    PublieZone();
    if (sansDemandesMoteur) return;
    passage.Demande(index, value);
}

void CTembrix::DemandeAuMoteur(int demande) {
    // After the indices asked before it: the audio side takes the requests first, then
    // the indices, so that it carries out a request after what came before it.
    PublieZone();
    demandesMoteur.fetch_or(demande);
}

void CTembrix::FusionneEcritsAudio() {
    // What a merge calls may come back here (a refresh reads parameters): the merge under
    // way finishes first, in its order.
    if (fusionEnCours) return;
    struct Garde {
        bool& drapeau;
        explicit Garde(bool& d) : drapeau(d) { drapeau = true; }
        ~Garde() { drapeau = false; }
    } garde(fusionEnCours);
    // The host's bar may have changed under the grids.
    if (beatsPerBar != mesureGrilles) MiseAJourGrilles();

    if (passage.EcritsEnAttente()) FusionneParametresAudio();

    // A controller the audio thread heard while learning: bind it now, and its
    // parameters take its value as a move in the editor would.
    entreeMidi.ApprentissageEntendu(
        [this] {
            if (!Editeur()) return;
            // The MIDI window's learn switch goes off and shows the bound controller.
            RafraichitComposant(kTagApprentissage, 0.0f);
            RafraichitComposant(kTagControleur, getParameter(kTagControleur));
        },
        [this](int index, float value) { EcritureParametre(index, value, OrigineParametre::Editeur); });
}

void CTembrix::FusionneParametresAudio() {
    // Stored first, all of them, as the audio side did; then what they cause here.
    passage.Fusionne(
        [this](int i, float v, int origine) { MemorisationParametre(i, v, static_cast<OrigineParametre>(origine)); },
        [this](int i, float v, int origine) {
            ProgrammationUI(i);
            if (origine == static_cast<int>(OrigineParametre::Editeur)) {
                // A learned controller moves the parameter as the user would: its
                // editor-side action, then the engine once more with what the action
                // changed.
                ActionParticuliereGUIParametre(i, v);
                DemandeProgrammation(i, v);
            }
            if (Editeur()) MajGUIParametre(i, v);
        });
    // The audio side's copy follows the merged chunk (the same words, unless the UI side
    // wrote them meanwhile), the words the audio side wrote included.
    PublieZone();
}

// ---------------------------------------------------------------------------------
// Audio side.

void CTembrix::AppliqueDemandes() {
    // Requests, then indices and words (passage): each taken set was raised after what
    // the next one holds for it.
    const int demandes = demandesMoteur.exchange(0);
    passage.PrendAudio(zoneAudio);
    ProgrammeEcrits();
    if (demandes & kRestartImmediat) algo.Restart();
    if (demandes & kDemandeRestart) algo.DemandeRestart();
    // A program change's fade-out under way reprograms the engine at its end anyway.
    if ((demandes & kReprogrammation) && !(fadeActive && fadeOutGain > 0.0)) ReprogrammationMoteur();
}

void CTembrix::ProgrammeEcrits() {
    passage.Programme([this](int i, float v) { ProgLibrairieParametre(zoneAudio, i, v); });
}

void CTembrix::ReprogrammationMoteur() {
    // Each group of indices once (a quarter of the indices): the engine ends as after every
    // index in turn, at a fraction of the cost, so the block that takes a whole program
    // costs about what any other does.
    for (const int i : tembrixprog::IndicesProgrammeComplet()) {
        const int mot = MotDuParametre(i);
        ProgLibrairieParametre(zoneAudio, i, mot >= 0 ? LitMot(zoneAudio, mot) : 0.0f);
    }
    algo.DemandeRestart();
}

void CTembrix::ReprogrammationDemandee() {
    reprogramPending = 1;
    DemandeAuMoteur(kReprogrammation);
}

void CTembrix::EcritureAudio(int index, float value, OrigineParametre origine) {
    if (index < 0 || index >= kNombreIndices) return;
    // Stored at once; the engine takes it as its next frame begins (ProgrammeEcrits).
    StockageMots(zoneAudio, index, value);
    passage.ProgrammeAudio(index, value);
    SignaleEcritAudio(index, value, origine);
}

void CTembrix::RenvoiAudio(int index) {
    const int mot = MotDuParametre(index);
    const float v = mot >= 0 ? LitMot(zoneAudio, mot) : 0.0f;
    ProgLibrairieParametre(zoneAudio, index, v);
    SignaleEcritAudio(index, v, OrigineParametre::Hote);
}

void CTembrix::SignaleEcritAudio(int index, float value, OrigineParametre origine) {
    passage.EcritAudio(index, value, static_cast<int>(origine));
}

}  // namespace tembrix
