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

void CTembrix::SuitMesureHote() {
    if (beatsPerBar != mesureGrilles) MiseAJourGrilles();
}

void CTembrix::MontreApprentissage() {
    if (!Editeur()) return;
    // The MIDI window's learn switch goes off and shows the bound controller.
    RafraichitComposant(kTagApprentissage, 0.0f);
    RafraichitComposant(kTagControleur, getParameter(kTagControleur));
}

// ---------------------------------------------------------------------------------
// Audio side.

std::span<const short> CTembrix::IndicesProgramme() { return tembrixprog::IndicesProgrammeComplet(); }

void CTembrix::SignaleEcritAudio(int index, float value, OrigineParametre origine) {
    passage.EcritAudio(index, value, static_cast<int>(origine));
}

}  // namespace tembrix
