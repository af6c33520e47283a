// The mask grid's bench: an effect that keeps the values it is sent and, as the plug-ins
// do, tells the editor's hub at once (inside the widget's own call) that the grid must be
// read again; a hub with one grid descriptor; a grid of 480 x 126 at (20, 30) of the frame,
// its locators bound to parameters 100 + i (IN), 200 + i (OUT), 300 + i (ON), 400 + i
// (SELECT), 500 + i (LEVEL1) and 600 + i (LEVEL2).
#pragma once

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "tests/classesGraphiques36/banc_widgets.h"

// Rectangles in failure messages as (left, top, right, bottom).
inline void PrintTo(const CRect& r, std::ostream* out) {
    *out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

namespace grille {

constexpr int kTag = 77;
constexpr int kW = 480, kH = 126;
constexpr int kX = 20, kY = 30;
constexpr int kIn = 100, kOut = 200, kOn = 300, kSelect = 400, kNiveau1 = 500, kNiveau2 = 600;

// One write of the grid: automated (to the host) or not, index, exact value.
struct Ecriture {
    bool automatise;
    int index;
    float valeur;
    bool operator==(const Ecriture&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Ecriture& e) {
    return out << (e.automatise ? "auto(" : "set(") << e.index << ", " << e.valeur << ')';
}
inline Ecriture A(int index, float value) { return {true, index, value}; }
inline Ecriture S(int index, float value) { return {false, index, value}; }

// Writes down every call (EffetEnregistreur) and every write exactly, keeps the values and
// echoes them to the hub.
class EffetEcho : public EffetEnregistreur {
public:
    std::map<int, float> valeurs;
    std::vector<Ecriture> ecritures;
    CInterfaceComposantGraphique* hub = nullptr;
    bool echo = true;

    float getParameter(int index) override {
        auto it = valeurs.find(index);
        return it == valeurs.end() ? 0.f : it->second;
    }
    void setParameter(int index, float value) override {
        EffetEnregistreur::setParameter(index, value);
        ecritures.push_back(S(index, value));
        garde(index, value);
    }
    void setParameterAutomated(int index, float value) override {
        EffetEnregistreur::setParameterAutomated(index, value);
        ecritures.push_back(A(index, value));
        garde(index, value);
    }
    // Values set by the host or a preset: stored, then the editor is told.
    void pose(int index, float value) { garde(index, value); }
    // Locator i on from `in` to `out` with its levels, its on flag last.
    void poseLocator(int i, float in, float out, float n1, float n2, float select) {
        pose(kIn + i, in);
        pose(kOut + i, out);
        pose(kNiveau1 + i, n1);
        pose(kNiveau2 + i, n2);
        pose(kSelect + i, select);
        pose(kOn + i, 1.f);
    }

private:
    void garde(int index, float value) {
        valeurs[index] = value;
        if (echo && hub) hub->MiseAjourComposantGraphique(kTag, value);
    }
};

class Hub : public CInterfaceComposantGraphique {
public:
    explicit Hub(CFrame* frame, int hauteur = kH, VarianteComposants variante = VarianteComposants::Bibliotheque)
        : CInterfaceComposantGraphique(frame) {
        fond = banc::uni(kW, hauteur, 0.1, 0.1, 0.15);
        setVarianteComposants(variante);
    }
    ~Hub() override { fond->forget(); }
    void CreationTypeAffichageGrid() override { AjouteType(CTypeAffichageGrid(fond, 16, 0)); }
    CBitmap* fond;
};

// A frame with the hub, the echoing effect and one grid of 16 locators (in the library's
// build unless another is given).
class Scene {
public:
    explicit Scene(bool deuxNiveaux = true, int hauteur = kH,
                   VarianteComposants variante = VarianteComposants::Bibliotheque)
        : banc(CRect(0, 0, 560, 240)) {
        hub = std::make_unique<Hub>(banc.frame, hauteur, variante);
        hub->setInterfaceEffetVst(&facade);
        facade.setInterfaceComposantGraphique(hub.get());
        effet.hub = hub.get();
        grid = dynamic_cast<CAffichageGrid*>(hub->InitAffichageGrid(kX, kY, kTag, 0, &banc.ecouteur, nullptr));
        for (int i = 0; i < 16; ++i)
            grid->AddElement(kIn + i, kOut + i, kOn + i, kSelect + i, kNiveau1 + i, deuxNiveaux ? kNiveau2 + i : -1);
        banc.presenter->update();
    }

    // Locator i on from `in` to `out` with its levels, as a preset would set it.
    void locator(int i, float in, float out, float n1 = 0.5f, float n2 = 0.5f, float select = 0.f) {
        effet.poseLocator(i, in, out, n1, n2, select);
    }
    // A point of the grid (model x at zoom 1, y) in frame coordinates.
    static CPoint at(int x, int y) { return CPoint(kX + x, kY + y); }
    void down(int x, int y, long b = kLButton) { banc.presenter->mouseDown(at(x, y), b); }
    void move(int x, int y, long b = kLButton) { banc.presenter->mouseMove(at(x, y), b); }
    void up(int x, int y, long b = kLButton) { banc.presenter->mouseUp(at(x, y), b); }
    // Forgets what the effect heard so far.
    void oublie() {
        effet.journal.clear();
        effet.ecritures.clear();
    }
    // The calls of one name the effect got since, in order, with their arguments.
    std::vector<std::string> appels(const std::string& nom) const {
        std::vector<std::string> out;
        for (const auto& l : effet.journal)
            if (l.rfind(nom + "(", 0) == 0) out.push_back(l);
        return out;
    }

    banc::Banc banc;
    EffetEcho effet;
    CInterfaceEffetVst facade{&effet};
    std::unique_ptr<Hub> hub;
    CAffichageGrid* grid = nullptr;
};

}  // namespace grille
