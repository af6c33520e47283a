// A product's editor on its real effect, for either product: the effect built on the tests'
// host with fresh preference folders, the editor installed in it (the effect owns it), and
// the window drawn into an image in memory. EditeurSurEffet keeps the effect object for
// itself; EditeurChezHote runs it as a host does, on the host's thread, through its
// dispatcher (the host closes it, which deletes it), with its window offered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

namespace quarvin_test {

template <class Effet, class Editeur>
class EditeurSurEffet : public ::testing::Test {
protected:
    explicit EditeurSurEffet(const char* ressources, bool fenetre = false)
        : ressources_(ressources), fenetre_(fenetre) {}
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", dossierPrefs(), builtSupportFolder());
        CBitmap::setResourceFolder(ressources_);
        cree();
    }
    // The effect and its editor, which the effect owns.
    void cree() {
        fx = std::make_unique<Effet>(hostCallback);
        ed = new Editeur(fx.get(), fx.get());
        fx->InstalleEditeur(ed, fenetre_);
    }
    void TearDown() override {
        if (fx) ferme();
        fx.reset();
    }

    // The editor's window, shown by an image in memory.
    void ouvre() {
        ASSERT_TRUE(ed->open(nullptr));
        ASSERT_NE(ed->getFrame(), nullptr);
        presenter = std::make_unique<COffscreenPresenter>(ed->getFrame());
    }
    void ferme() {
        if (ed->getFrame()) ed->close();
        presenter.reset();
    }

    // The preferences folder the effect is given (its user folder below it).
    virtual std::string dossierPrefs() const { return prefs.path(); }

    CFrame* frame() const { return ed->getFrame(); }
    CInterfaceComposantGraphique& hub() const { return *ed->hub(); }

    TempFolder prefs;
    std::unique_ptr<Effet> fx;
    Editeur* ed = nullptr;  // the effect's
    std::unique_ptr<COffscreenPresenter> presenter;

private:
    const char* ressources_;
    bool fenetre_;
};

inline CFramePresenter* presentateurEnMemoire(CFrame& frame, void*) { return new COffscreenPresenter(&frame); }

template <class Effet, class Editeur>
class EditeurChezHote : public EditeurSurEffet<Effet, Editeur> {
protected:
    explicit EditeurChezHote(const char* ressources) : EditeurSurEffet<Effet, Editeur>(ressources, true) {}
    // Opened, at 44.1 kHz, blocks of 512, switched on; each window the host opens drawn in
    // memory.
    void SetUp() override {
        EditeurSurEffet<Effet, Editeur>::SetUp();
        CFrame::setPresenterFactory(presentateurEnMemoire);
        e = this->fx->getAeffect();
        e->dispatcher(e, vst2::effOpen, 0, 0, nullptr, 0);
        e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, vst2::effSetBlockSize, 0, 512, nullptr, 0);
        e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0);
    }
    void TearDown() override {
        e->dispatcher(e, vst2::effMainsChanged, 0, 0, nullptr, 0);
        (void)this->fx.release();  // the host deletes it
        e->dispatcher(e, vst2::effClose, 0, 0, nullptr, 0);  // deletes the effect and its editor
    }
    vst2::VstIntPtr call(vst2::VstInt32 opcode, void* ptr = nullptr) {
        return e->dispatcher(e, opcode, 0, 0, ptr, 0);
    }
    vst2::AEffect* e = nullptr;
};

}  // namespace quarvin_test
