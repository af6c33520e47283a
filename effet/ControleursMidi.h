// What both effects do alike with MIDI controllers: the binding of host parameters to
// controllers (16 parameters at most on one controller), the learning of a controller
// for a list of parameters, and the glides of bound parameters toward a controller's
// last value.
//
// Threads: binding and learning belong to the UI side; a controller's moves and the
// glides to the audio side. The table the audio side reads is atomics whose every
// index is checked, so a binding changed during a block takes effect at the next move
// or glide step. A controller heard while learning is handed to the UI side to bind
// (PrendApprentissage); the bank select is handed to the idle tick the same way.
#pragma once

#include <atomic>
#include <cmath>

namespace qeffet {

// One learned controller gliding toward its target.
struct LissageMidi {
    int controleur;  // -1 finished
    float cible;
    float courant;
};

// N: the effect's host parameters, the only ones a controller can move.
template <int N>
class ControleursMidi {
public:
    static constexpr int kControleurs = 128;
    static constexpr int kParControleur = 16;
    static constexpr int kApprentissageMax = 16;
    static constexpr int kBanqueSelect = 0;
    static constexpr int kPedaleSustain = 64;

    // Nothing bound, learned or gliding; the glide coefficients for 44.1 kHz (they stay so
    // whatever rate the host sets later).
    void Initialise() {
        for (LissageMidi& l : lissages) l = {-1, 0.0f, 0.0f};
        nombreLissages = 0;
        for (auto& slots : parametresControleur) {
            for (std::atomic<int>& parametre : slots) parametre = -1;
        }
        for (int& controleur : controleurParametre) controleur = -1;
        for (int& index : listeApprentissage) index = 0;
        nombreApprentissage = 0;
        apprentissageActif = 0;
        indexMidiEnCours = -1;
        controleurAppris = -1;
        banqueDemandee = -1;
        coefRapide = static_cast<float>(1.0 - std::exp(-1000.0 / 44100.0));
        coefLent = static_cast<float>(1.0 - std::exp(-125.0 / 44100.0));
    }

    // -----------------------------------------------------------------------------
    // Audio side.

    // A controller's move (data bytes 0..127; anything else is ignored). The bank select
    // is left for the idle tick, the sustain pedal ignored; any other controller completes
    // a learning under way and moves the parameters bound to it through their glide.
    void ProgrammationControler(int controller, int value) {
        if (controller < 0 || controller >= kControleurs) return;
        if (controller == kBanqueSelect) {
            banqueDemandee = value;
            return;
        }
        if (controller == kPedaleSustain) return;
        if (apprentissageActif.exchange(0)) controleurAppris.store(controller * 256 + (value & 127));
        if (Libre(controller)) return;

        const float t = static_cast<float>(value & 127) / 127.0f;
        bool trouve = false;
        for (int k = 0; k < nombreLissages; ++k) {
            if (lissages[k].controleur == controller) {
                lissages[k].cible = t;
                trouve = true;
            }
        }
        if (trouve) return;
        int k = 0;
        while (k < nombreLissages && lissages[k].controleur != -1) ++k;
        if (k == nombreLissages) {
            if (nombreLissages >= kControleurs) return;  // every controller already glides
            ++nombreLissages;
        }
        lissages[k] = {controller, t, t};
    }

    // One glide step of every controller: ecrit(index, value) for each parameter bound.
    template <class Ecrit>
    void Lissage(Ecrit&& ecrit) {
        for (int k = 0; k < nombreLissages; ++k) {
            LissageMidi& l = lissages[k];
            const int c = l.controleur;
            if (c < 0 || c >= kControleurs) continue;
            if (Libre(c)) {
                // Its parameters were all unbound meanwhile: the glide ends here.
                l.controleur = -1;
                continue;
            }
            float courant = l.courant;
            const float d = courant - l.cible;
            const float coef = (d > 0.2f || d < -0.2f) ? coefRapide : coefLent;
            courant -= d * coef;
            const float reste = courant - l.cible;
            if (reste < 0.01f && reste > -0.01f) {
                courant = l.cible;
                l.controleur = -1;
            }
            for (int index : parametresControleur[c]) {
                if (index >= 0 && index < N) ecrit(index, courant);
            }
            l.courant = courant;
        }
        RetireLissages(-1);
    }

    // Every glide ends at its target: ecrit(index, target) for each parameter bound.
    template <class Ecrit>
    void FinLissages(Ecrit&& ecrit) {
        for (int k = 0; k < nombreLissages; ++k) {
            LissageMidi& l = lissages[k];
            const int c = l.controleur;
            if (c < 0 || c >= kControleurs) continue;
            l.courant = l.cible;
            if (!Libre(c)) {
                for (int index : parametresControleur[c]) {
                    if (index >= 0 && index < N) ecrit(index, l.cible);
                }
            }
            l.controleur = -1;
        }
        RetireLissages(-1);
    }

    // Drops the finished glides and those of one controller (none for -1), keeping the
    // order of the others.
    void RetireLissages(int controller) {
        int n = 0;
        for (int k = 0; k < nombreLissages; ++k) {
            const int c = lissages[k].controleur;
            if (c == -1 || c == controller) continue;
            lissages[n++] = lissages[k];
        }
        for (int k = n; k < nombreLissages; ++k) lissages[k] = {-1, 0.0f, 0.0f};
        nombreLissages = n;
    }

    // -----------------------------------------------------------------------------
    // UI side.

    // Host parameters only join the learn list; a full list replaces its last entry.
    void Apprentissage(int index) {
        if (index < 0 || index >= N) return;
        listeApprentissage[nombreApprentissage] = index;
        if (++nombreApprentissage >= kApprentissageMax) nombreApprentissage = kApprentissageMax - 1;
        apprentissageActif = 1;
    }

    void ArretApprentissage() {
        apprentissageActif = 0;
        nombreApprentissage = 0;
        for (int& index : listeApprentissage) index = 0;
    }

    // Binds host parameter index to controller 0..127, or unbinds it for a negative
    // controller. A 17th parameter on one controller is refused: it keeps its old binding.
    void Lie(int index, int controller) {
        if (index < 0 || index >= N) return;
        const int ancien = controleurParametre[index];
        if (controller < 0) {
            if (ancien >= 0 && ancien < kControleurs) {
                for (std::atomic<int>& slot : parametresControleur[ancien]) {
                    if (slot == index) slot = -1;
                }
            }
            controleurParametre[index] = -1;
            return;
        }
        if (controller >= kControleurs || ancien == controller) return;
        std::atomic<int>* libre = nullptr;
        for (std::atomic<int>& slot : parametresControleur[controller]) {
            if (slot == -1) {
                libre = &slot;
                break;
            }
        }
        if (!libre) return;
        if (ancien >= 0 && ancien < kControleurs) {
            for (std::atomic<int>& slot : parametresControleur[ancien]) {
                if (slot == index) {
                    slot = -1;
                    break;
                }
            }
        }
        *libre = index;
        controleurParametre[index] = controller;
    }

    void Libere(int controller) {
        if (controller < 0 || controller >= kControleurs) return;
        for (std::atomic<int>& slot : parametresControleur[controller]) {
            const int parametre = slot;
            if (parametre >= 0 && parametre < N) controleurParametre[parametre] = -1;
            slot = -1;
        }
    }

    void DeAllocation() {
        for (int& c : controleurParametre) c = -1;
        for (auto& slots : parametresControleur) {
            for (std::atomic<int>& slot : slots) slot = -1;
        }
    }

    // The bindings a settings file gave (a controller or a negative number a parameter),
    // in ascending parameter order, so that a 17th parameter of one controller is the one
    // dropped.
    void LieTous(const int (&lus)[N]) {
        DeAllocation();
        for (int i = 0; i < N; ++i) {
            if (lus[i] >= 0) Lie(i, lus[i]);
        }
    }

    int Controleur(int index) const { return index >= 0 && index < N ? controleurParametre[index] : -1; }

    // A controller the audio side heard while learning: the learn list is bound to it
    // and emptied. Answers how many parameters it bound (into lies, room for 16), with
    // the controller and its value (0..1); 0 when nothing was learned.
    int PrendApprentissage(int* lies, int* controller, float* value) {
        const int appris = controleurAppris.exchange(-1);
        if (appris < 0) return 0;
        *controller = appris >> 8;
        *value = static_cast<float>(appris & 127) / 127.0f;
        const int n = nombreApprentissage < kApprentissageMax ? nombreApprentissage : kApprentissageMax;
        for (int i = 0; i < n; ++i) {
            lies[i] = listeApprentissage[i];
            Lie(lies[i], *controller);
        }
        nombreApprentissage = 0;
        for (int& index : listeApprentissage) index = 0;
        return n;
    }

    // -----------------------------------------------------------------------------
    // State (the effects' tests look into it).

    int controleurParametre[N] = {};
    std::atomic<int> parametresControleur[kControleurs][kParControleur] = {};
    int listeApprentissage[kApprentissageMax] = {};
    int nombreApprentissage = 0;
    std::atomic<int> apprentissageActif{0};
    int indexMidiEnCours = -1;
    LissageMidi lissages[kControleurs] = {};
    int nombreLissages = 0;
    float coefRapide = 0.0f;
    float coefLent = 0.0f;
    std::atomic<int> controleurAppris{-1};  // controller x 256 + value
    // The bank a bank select asked for (-1 none), taken by the idle tick.
    std::atomic<int> banqueDemandee{-1};

private:
    bool Libre(int controller) const {
        for (const std::atomic<int>& parametre : parametresControleur[controller]) {
            if (parametre != -1) return false;
        }
        return true;
    }
};

}  // namespace qeffet
