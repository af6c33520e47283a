// What the knob tests share: an effect that answers a value, a default and a wheel step of
// its own and writes down the gesture calls, a listener and an editor that write down what
// they hear, strips whose frames are greys apart, and a frame shown by the offscreen
// presenter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace boutons {

// Effect answers: a value per parameter, a default, a wheel step, the dual knob's mode.
class Effet : public EffetEnregistreur {
public:
    float valeur = 0.5f;
    float defaut = 0.3f;
    float pas = 0.05f;
    int modeDouble = 0;
    float getParameter(int i) override {
        EffetEnregistreur::getParameter(i);
        return valeur;
    }
    float GetValeurDefaut(int i) override {
        EffetEnregistreur::GetValeurDefaut(i);
        return defaut;
    }
    float RetourneIncrementMolette() override {
        EffetEnregistreur::RetourneIncrementMolette();
        return pas;
    }
    int RetourneModeDualKnob() override {
        EffetEnregistreur::RetourneModeDualKnob();
        return modeDouble;
    }
    int GetTypeComposantGraphique(int i) override {
        EffetEnregistreur::GetTypeComposantGraphique(i);
        return 0;
    }
    // The calls of the gestures only (defaults, buttons, values sent).
    std::vector<std::string> gestes() const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (e.starts_with("GetValeurDefaut") || e.starts_with("SetValeurDefaut") || e.starts_with("IndiqueBoutons") ||
                e.starts_with("setParameterAutomated"))
                out.push_back(e);
        return out;
    }
};

// The listener's and the host's view of the edits.
class Journal : public CControlListener, public VSTGUIEditorInterface {
public:
    std::vector<std::string> log;
    int ouvertsEcouteur = 0, ouvertsHote = 0;
    bool finSansDebut = false;

    void valueChanged(CControl* c) override { log.push_back("changed " + std::to_string(c->getValue())); }
    void controlBeginEdit(CControl*) override {
        ++ouvertsEcouteur;
        log.push_back("begin");
    }
    void controlEndEdit(CControl*) override {
        if (--ouvertsEcouteur < 0) finSansDebut = true;
        log.push_back("end");
    }
    void beginEdit(long index) override {
        ++ouvertsHote;
        log.push_back("host begin " + std::to_string(index));
    }
    void endEdit(long index) override {
        if (--ouvertsHote < 0) finSansDebut = true;
        log.push_back("host end " + std::to_string(index));
    }
};

using banc::bande;

// A frame of 200 x 120 shown by the offscreen presenter, with the hub `Hub` linked to a
// facade on the effect; the journal is the widgets' listener and the frame's editor.
template <class Hub>
class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 200, 120), nullptr, &journal);
        presenter = std::make_unique<COffscreenPresenter>(frame);
        hub = new Hub(frame);
        facade.setInterfaceComposantGraphique(hub);
        hub->setInterfaceEffetVst(&facade);
    }
    // As an editor closes: the hub first, then the frame, which frees the widgets.
    void TearDown() override {
        delete hub;
        presenter.reset();
        frame->forget();
    }

    Effet effet;
    CInterfaceEffetVst facade{&effet};
    Journal journal;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    Hub* hub = nullptr;
};

}  // namespace boutons
