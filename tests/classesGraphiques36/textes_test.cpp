// The text widgets: the value pop-up (its text from the effect's name, value and unit, its
// background chosen by the text's length), the text field and the text display, built by
// the hub from their descriptors and drawn through the offscreen presenter.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/elements/MBox.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace {

// An effect whose texts are set by index; what it is asked is in its log.
class EffetTextes : public EffetEnregistreur {
public:
    struct Textes {
        std::string nom, valeur, unite;
    };
    std::map<int, Textes> textes;
    const char* ParamName(int index, int kind) override {
        EffetEnregistreur::ParamName(index, kind);
        return textes[index].nom.c_str();
    }
    const char* ParamToValue(int index) override {
        EffetEnregistreur::ParamToValue(index);
        return textes[index].valeur.c_str();
    }
    const char* ParamToUnit(int index) override {
        EffetEnregistreur::ParamToUnit(index);
        return textes[index].unite.c_str();
    }
};

using banc::uni;

class HubTextes : public CInterfaceComposantGraphique {
public:
    explicit HubTextes(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~HubTextes() override {
        for (CBitmap* b : {f200, f150, f100, f60, rouge}) b->forget();
    }
    CBitmap* f200 = uni(200, 40, 0.2, 0.2, 0.2);
    CBitmap* f150 = uni(150, 40, 0.2, 0.2, 0.2);
    CBitmap* f100 = uni(100, 40, 0.2, 0.2, 0.2);
    CBitmap* f60 = uni(60, 40, 0.2, 0.2, 0.2);
    CBitmap* rouge = uni(120, 20, 0.8, 0.0, 0.0);

    void CreationTypePopUp() override { AjouteType(CTypePopUp(f200, f150, f100, f60)); }
    void CreationTypeAfficheTexte() override {
        AjouteType(CTypeAfficheTexte(rouge, kLeft, nullptr, kWhiteCColor, kBlackCColor, "Cut "));
        AjouteType(CTypeAfficheTexte(rouge, 0, nullptr, kWhiteCColor, kBlackCColor, nullptr));
        AjouteType(CTypeAfficheTexte(nullptr, 0, nullptr, kWhiteCColor, kBlueCColor, nullptr));
    }
};

class Ecouteur : public CControlListener {
public:
    std::vector<std::string> textes;
    void valueChanged(CControl* control) override {
        char texte[CTextEdit::kMaxTextLength + 1];
        static_cast<CTextEdit*>(control)->getText(texte);
        textes.push_back(texte);
    }
};

class Textes : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 400, 300), nullptr, nullptr);
        hub = new HubTextes(frame);
        facade.setInterfaceComposantGraphique(hub);
        hub->setInterfaceEffetVst(&facade);
        presenter = std::make_unique<COffscreenPresenter>(frame);
        effet.textes[12] = {"Cutoff", "2.50", "kHz"};
        effet.textes[13] = {"Sync", "1", "x"};
        effet.textes[14] = {"Level", "-3.0", ""};
    }
    void TearDown() override {
        presenter.reset();
        delete hub;
        frame->forget();
    }
    CColor pixel(int x, int y) {
        presenter->idle();
        presenter->update();
        return presenter->image().getPixel(x, y);
    }

    EffetTextes effet;
    CInterfaceEffetVst facade{&effet};
    Ecouteur ecouteur;
    CFrame* frame = nullptr;
    HubTextes* hub = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
};

TEST_F(Textes, ThePopUpComposesTheEffectsTexts) {
    auto* pop = dynamic_cast<CPopUp*>(hub->InitPopUp(7, 8, 900, 0, nullptr));
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isTypeOf("CPopUp"));
    EXPECT_EQ(pop->getViewSize(), CRect(7, 8, 207, 48));
    EXPECT_STREQ(pop->texte(), " ");
    EXPECT_EQ(pop->x(), 10);
    EXPECT_EQ(pop->index(), 0);
    struct Cas {
        int index, avecNom;
        const char* attendu;
    };
    for (const Cas& c : {Cas{12, 1, "Cutoff : 2.50 kHz"}, Cas{13, 1, "Sync"}, Cas{12, 0, "2.50 kHz"},
                         Cas{14, 0, "-3.0 "}, Cas{14, 1, "Level : -3.0 "}}) {
        pop->SetIndexParametre(c.index, c.avecNom);
        EXPECT_STREQ(pop->texte(), c.attendu) << c.index << " " << c.avecNom;
    }
    // -1 changes nothing; an update leaves the text as it is and asks the effect nothing.
    pop->SetIndexParametre(-1, 1);
    EXPECT_STREQ(pop->texte(), "Level : -3.0 ");
    effet.journal.clear();
    effet.textes[14].valeur = "-6.0";
    hub->MiseAjourComposantGraphique(900, 0.3f);
    EXPECT_STREQ(pop->texte(), "Level : -3.0 ");
    EXPECT_TRUE(effet.journal.empty());
}

// Backgrounds 200, 150, 100 and 60 wide: (characters + 4) x 5 pixels, narrowest first.
TEST_F(Textes, ThePopUpTakesTheNarrowestBackgroundThatFits) {
    auto* pop = dynamic_cast<CPopUp*>(hub->InitPopUp(0, 0, 900, 0, nullptr));
    ASSERT_NE(pop, nullptr);
    struct Cas {
        std::string nom;
        CCoord largeur;
    };
    for (const Cas& c : {Cas{std::string(6, 'n'), 60}, Cas{std::string(8, 'n'), 60}, Cas{std::string(9, 'n'), 100},
                         Cas{std::string(10, 'n'), 100}, Cas{std::string(17, 'n'), 150},
                         Cas{std::string(40, 'n'), 200}, Cas{"B\xC3\xA4nk \xC3\xA9t\xC3\xA9", 60}}) {
        effet.textes[20] = {c.nom, "", ""};
        pop->SetIndexParametre(20, 1);
        pop->SelectTaille();
        pop->SetPosition(30, 40);
        EXPECT_EQ(pop->getViewSize(), CRect(30, 40, 30 + c.largeur, 80)) << c.nom;
    }
    // Drawn: white text on its background, over the frame's black elsewhere.
    effet.textes[20] = {"WWWWWWWW", "", ""};
    pop->SetIndexParametre(20, 1);
    pop->SelectTaille();
    EXPECT_EQ(pixel(31, 41), CColor(51, 51, 51, 255));
    EXPECT_EQ(pixel(95, 41), kBlackCColor);
    int blancs = 0;
    for (int x = 30; x < 90; ++x)
        for (int y = 40; y < 70; ++y) blancs += pixel(x, y).red > 200;
    EXPECT_GT(blancs, 20);
    // Hidden, it draws nothing; shown again, it is back.
    hub->AddRemoveComposant(900, 0);
    EXPECT_EQ(pixel(31, 41), kBlackCColor);
    hub->AddRemoveComposant(900, 0);
    hub->AddRemoveComposant(900, 1);
    EXPECT_EQ(pixel(31, 41), CColor(51, 51, 51, 255));
}

TEST_F(Textes, TheDisplayShowsItsPrefixAndTheValueText) {
    effet.reponseFloat = 0.75f;
    auto* avec = dynamic_cast<CAfficheTexte*>(hub->InitAfficheTexte(10, 10, 12, 0, &ecouteur, nullptr));
    auto* sans = dynamic_cast<CAfficheTexte*>(hub->InitAfficheTexte(10, 40, 14, 1, &ecouteur, nullptr));
    ASSERT_TRUE(avec && sans);
    EXPECT_TRUE(avec->isTypeOf("CAfficheTexte"));
    EXPECT_EQ(avec->getListener(), nullptr);  // not kept
    EXPECT_EQ(avec->getValue(), 0.75f);       // the effect's value at construction
    EXPECT_EQ(avec->getTag(), 12);
    presenter->update();
    EXPECT_STREQ(avec->texteAffiche(), "Cut 2.50");
    EXPECT_STREQ(sans->texteAffiche(), "-3.0");
    // An update takes the value and marks; the text is read again at the drawing.
    effet.textes[12].valeur = "3.10";
    hub->MiseAjourComposantGraphique(12, 0.5f);
    EXPECT_EQ(avec->getValue(), 0.5f);
    EXPECT_TRUE(avec->isDirty());
    presenter->idle();
    presenter->update();
    EXPECT_STREQ(avec->texteAffiche(), "Cut 3.10");
    // A composition longer than the buffer is cut before a character it would split.
    effet.textes[14].valeur = std::string(254, 'v') + "\xC3\xA9";
    hub->MiseAjourComposantGraphique(14, 0.5f);
    presenter->idle();
    presenter->update();
    EXPECT_EQ(std::strlen(sans->texteAffiche()), 254u);
    CAfficheTexte* copie = static_cast<CAfficheTexte*>(avec->newCopy());
    EXPECT_STREQ(copie->prefixe(), "Cut ");
    copie->forget();
}

// Over a background bitmap the text is drawn without an opaque box: the bitmap shows around
// the letters. Without a background, the text keeps its opaque box.
TEST_F(Textes, TextOverABackgroundIsDrawnTransparently) {
    effet.textes[12] = {"", "iiii", ""};
    auto* fond = dynamic_cast<CAfficheTexte*>(hub->InitAfficheTexte(10, 10, 12, 1, &ecouteur, nullptr));
    auto* champ = dynamic_cast<CEditTexte*>(hub->InitEditTexte(10, 40, 12, 1, &ecouteur, nullptr));
    auto* nu = dynamic_cast<CEditTexte*>(hub->InitEditTexte(10, 70, 12, 2, &ecouteur, nullptr));
    ASSERT_TRUE(fond && champ && nu);
    EXPECT_TRUE(fond->getTextTransparency());
    EXPECT_TRUE(champ->getTextTransparency());
    EXPECT_FALSE(nu->getTextTransparency());
    // Centred "iiii": a point just beside the text, inside the opaque box's reach, is the
    // bitmap's red.
    const CColor rouge(204, 0, 0, 255);
    for (int y : {12, 17, 27})
        for (int x : {14, 60, 110}) {
            EXPECT_EQ(pixel(x, y), rouge) << x << "," << y;
            EXPECT_EQ(pixel(x, y + 30), rouge) << x << "," << y + 30;
        }
}

TEST_F(Textes, TheFieldShowsTheValueTextAndHandsWhatIsTypedToItsListener) {
    auto* champ = dynamic_cast<CEditTexte*>(hub->InitEditTexte(10, 40, 12, 1, &ecouteur, nullptr));
    ASSERT_NE(champ, nullptr);
    EXPECT_TRUE(champ->isTypeOf("CEditTexte"));
    EXPECT_TRUE(champ->isTypeOf("CTextEdit"));
    presenter->update();
    EXPECT_STREQ(champ->getText(), "2.50");
    // An update asks the effect nothing (it may come from the audio thread): the text is
    // read at the drawing.
    effet.journal.clear();
    effet.textes[12].valeur = "B\xC3\xA4nk";
    hub->MiseAjourComposantGraphique(12, 0.2f);
    EXPECT_TRUE(effet.journal.empty());
    presenter->idle();
    presenter->update();
    EXPECT_STREQ(champ->getText(), "B\xC3\xA4nk");
    // Typing replaces the selected text and is not overwritten by a drawing meanwhile.
    presenter->click(CPoint(20, 50));
    presenter->typeText("Caf\xC3\xA9");
    hub->MiseAjourComposantGraphique(12, 0.3f);
    presenter->idle();
    presenter->update();
    EXPECT_STREQ(champ->getText(), "Caf\xC3\xA9");
    VstKeyCode ret{};
    ret.virt = VKEY_RETURN;
    presenter->key(ret);
    EXPECT_EQ(ecouteur.textes, (std::vector<std::string>{"Caf\xC3\xA9"}));
    // Hidden: no mouse, no drawing, no focus; shown again, it edits again.
    hub->AddRemoveComposant(12, 0);
    presenter->click(CPoint(20, 50));
    EXPECT_FALSE(champ->isEditingText());
    hub->AddRemoveComposant(12, 1);
    presenter->click(CPoint(20, 50));
    EXPECT_TRUE(champ->isEditingText());
}

}  // namespace

namespace {

// The bank file dialog over the frame of an editor whose host answers the file selector,
// as the command-line host does (an empty answer: the chooser was cancelled).
class BankDialog : public ::testing::Test, public VSTGUIEditorInterface {
protected:
    bool testHook(vst2::TestHook hook, std::string& value) const override {
        if (hook != vst2::TestHook::fileSelectorAnswer) return false;
        value = reponse_;
        return true;
    }
    void answer(const std::string& path) { reponse_ = path; }
    void TearDown() override { frame_->forget(); }

    CFrame* frame_ = new CFrame(CRect(0, 0, 10, 10), nullptr, this);

private:
    std::string reponse_;
};

TEST_F(BankDialog, AChosenPathIsCopiedWholeOrRefused) {
    MBox* box = new MBox;
    box->setFrame(frame_);
    char buffer[MBox::kTailleChemin];
    struct Cas {
        std::string chemin;
        int attendu;
    };
    // The system's longest path (4095 bytes) fits; one byte more is refused, not cut, and
    // told apart from a cancel.
    ASSERT_EQ(MBox::kTailleChemin, 4096u);
    const std::string longest = "/" + std::string(MBox::kTailleChemin - 2, 'p');
    const Cas cas[] = {
        {"/home/u/B\xC3\xA4nk \xC3\xA9t\xC3\xA9.brnd", 1},
        {"/" + std::string(300, 'p'), 1},
        {longest, 1},
        {longest + "q", MBox::kCheminTropLong},
        {"", -1},  // cancelled
    };
    for (bool ouvrir : {true, false})
        for (const Cas& c : cas) {
            std::memset(buffer, '#', sizeof buffer);
            buffer[sizeof buffer - 1] = 0;
            answer(c.chemin);
            EXPECT_EQ(box->FichierDialogue(buffer, ouvrir), c.attendu) << c.chemin.size();
            if (c.attendu == 1)
                EXPECT_EQ(std::string(buffer), c.chemin);
            else
                EXPECT_EQ(std::string(buffer), std::string(sizeof buffer - 1, '#'));  // untouched
        }
    // A smaller buffer given with its size.
    char petit[8] = "keep";
    answer("/a/b.brnd");
    EXPECT_EQ(box->FichierDialogue(petit, sizeof petit, true), MBox::kCheminTropLong);
    EXPECT_STREQ(petit, "keep");
    answer("/a.brnd");
    EXPECT_EQ(box->FichierDialogue(petit, sizeof petit, true), 1);
    EXPECT_STREQ(petit, "/a.brnd");
    box->forget();
}

}  // namespace
