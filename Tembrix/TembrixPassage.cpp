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

// ---------------------------------------------------------------------------------
// Audio side.

std::span<const short> CTembrix::IndicesProgramme() { return tembrixprog::IndicesProgrammeComplet(); }

void CTembrix::SignaleEcritAudio(int index, float value, OrigineParametre origine) {
    passage.EcritAudio(index, value, static_cast<int>(origine));
}

}  // namespace tembrix
