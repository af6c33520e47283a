// An editor on one product's effect: the effect as its editor reaches it (`Fonctions`, the
// product's functions interface), the adapter that wraps it (`Adaptateur`, built on it) and
// the product's hub (`Hub`, built on the frame). What every product's editor does alike with
// them: no window without an effect, the adapter and hub made at open, the effect's share of
// the idle call.
#pragma once

#include "classesGraphiques36/editeur/EditeurQuarvin.h"

namespace qediteur {

template <class Fonctions, class Adaptateur, class Hub>
class CEditeurProduit : public CEditeurQuarvin {
public:
    CEditeurProduit(vst2::AudioEffect* effect, Fonctions* fonctions, const NumerosEditeur& numeros)
        : CEditeurQuarvin(effect, numeros), fonctions_(fonctions) {}

    bool open(void* parent) override { return fonctions_ && CEditeurQuarvin::open(parent); }

    // For tests: what the window holds now.
    Adaptateur* adaptateur() const { return static_cast<Adaptateur*>(adaptateurVst()); }
    Hub* hub() const { return static_cast<Hub*>(hubVst()); }

protected:
    CInterfaceEffetVst* NouvelAdaptateur() override { return new Adaptateur(fonctions_); }
    CInterfaceComposantGraphique* NouveauHub(CFrame* frame) override { return new Hub(frame); }
    void IdleEffet() override {
        if (fonctions_) fonctions_->IdleFunction();
    }

    Fonctions* fonctions_;
};

}  // namespace qediteur
