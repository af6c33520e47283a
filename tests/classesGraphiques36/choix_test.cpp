// CChoix, the editors' drop-down menu: entries and sub-menus added one by one, separators
// counted as entries, the global tag, the display mode, skins, the hub's build from a
// descriptor, the marks and drawing of each style the editors' tables use, the kit's press
// gestures played through the offscreen presenter, begin and end of edits balanced over a
// storm of gestures, and a golden picture of the menu in its states.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tests/classesGraphiques36/image_doree.h"
#include "tests/platform/gui/view_support.h"

namespace {

using Log = std::vector<std::string>;

// A bitmap of w x h filled with one colour, with a darker band at its top.
CBitmap* aplat(int w, int h, double r, double g, double b) {
    auto* bitmap = new CBitmap(w, h);
    cairo_t* cr = cairo_create(bitmap->getSurface());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, r / 2, g / 2, b / 2);
    cairo_rectangle(cr, 0, 0, w, 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}

// Frees a bitmap after the views that took a reference to it.
struct Bitmaps {
    CBitmap* fond = aplat(120, 18, 0.2, 0.3, 0.5);
    CBitmap* presse = aplat(120, 18, 0.6, 0.2, 0.2);
    CBitmap* extra = aplat(8, 8, 0, 1, 0);
    ~Bitmaps() {
        for (CBitmap* b : {fond, presse, extra}) b->forget();
    }
};

CChoix* nouveau(Bitmaps& b, long tag, long style, CControlListener* listener = nullptr,
                CRect rect = CRect(10, 10, 130, 28)) {
    return new CChoix(rect, listener, tag, b.fond, b.presse, b.extra, style, 10, nullptr);
}

// ---------------------------------------------------------------------------------------
// The widget itself

TEST(Choix, ConstructionKeepsItsArgumentsWithNoEntryChosenAndTextTransparent) {
    Bitmaps b;
    CChoix* menu = nouveau(b, 484, 3073);
    EXPECT_EQ(menu->getTag(), 484);
    EXPECT_EQ(menu->GetTagVST(), 484);
    EXPECT_EQ(menu->GetTagGlobal(), 484);
    EXPECT_EQ(menu->getValue(), -1.f);
    EXPECT_EQ(menu->getCurrentIndex(), -1);
    EXPECT_TRUE(menu->getTextTransparency());
    EXPECT_EQ(menu->getStyle(), 3073);
    EXPECT_EQ(menu->GetBackground(), b.fond);
    EXPECT_EQ(menu->getBackgroundWhenClick(), b.presse);
    EXPECT_EQ(menu->GetBitmapExtra(), b.extra);
    EXPECT_EQ(menu->GetNombre(), 10);
    EXPECT_TRUE(menu->isTypeOf("CChoix"));
    EXPECT_TRUE(menu->isTypeOf("COptionMenu"));
    EXPECT_FALSE(menu->isTypeOf("CTextEdit"));
    menu->SetTagGlobal(57);
    EXPECT_EQ(menu->GetTagGlobal(), 57);
    menu->AjoutMenu("a", 1);
    menu->SetSousMenuDisplayMode(1);
    CView* copie = menu->newCopy();
    auto* choix = dynamic_cast<CChoix*>(copie);
    ASSERT_NE(choix, nullptr);
    EXPECT_EQ(choix->GetTagGlobal(), 57);
    EXPECT_EQ(choix->GetSousMenuDisplayMode(), 1);
    EXPECT_EQ(choix->getNbEntries(), 1);
    copie->forget();
    menu->forget();
}

// The menu's cases: separators count as entries, values are truncated, an enable change on
// the truncated index, -1 for none, an entry that does not exist changes nothing.
TEST(Choix, ValuesNameEntriesWithSeparatorsCounted) {
    Bitmaps b;
    CChoix* menu = nouveau(b, 40, 1024);
    menu->AjoutMenu("Zero", 1);
    menu->AjoutMenu("-", 1);
    menu->AjoutMenu("Two", 1);
    menu->AjoutMenu("Three", 0);
    menu->AjoutMenu("Four", 1);
    ASSERT_EQ(menu->getNbEntries(), 5);
    EXPECT_TRUE(menu->getEntry(1)->isSeparator());
    EXPECT_FALSE(menu->getEntry(3)->isEnabled());

    const struct {
        float value;
        long current;
        const char* title;
    } cas[] = {{2.f, 2, "Two"}, {1.9f, 1, "-"}, {0.f, 0, "Zero"}, {4.99f, 4, "Four"},
               {7.f, 4, "Four"}, {-1.f, -1, nullptr}, {3.f, 3, "Three"}};
    for (const auto& c : cas) {
        menu->MiseAJourComposant(40, c.value);
        EXPECT_EQ(menu->getCurrentIndex(), c.current) << c.value;
        if (c.title) {
            EXPECT_STREQ(menu->getCurrent()->getTitle(), c.title) << c.value;
        }
        EXPECT_EQ(menu->getValue(), static_cast<float>(c.current)) << c.value;
    }

    menu->MiseAJourEnableMenu(3.7f, 1);
    EXPECT_TRUE(menu->getEntry(3)->isEnabled());
    menu->MiseAJourEnableMenu(3.7f, 0);
    EXPECT_FALSE(menu->getEntry(3)->isEnabled());
    menu->MiseAJourEnableMenu(9.f, 0);  // no entry there: nothing
    menu->MiseAJourEnableMenu(-1.f, 0);
    for (long i : {0, 2, 4}) EXPECT_TRUE(menu->getEntry(i)->isEnabled()) << i;

    menu->setEntry(4, " New Bank ..", 0);
    EXPECT_STREQ(menu->getEntry(4)->getTitle(), " New Bank ..");
    EXPECT_FALSE(menu->getEntry(4)->isEnabled());
    menu->setEntry(4, "Bank", 1);
    EXPECT_TRUE(menu->getEntry(4)->isEnabled());
    menu->setEntry(5, "nothing", 1);
    menu->setEntry(-1, "nothing", 1);
    EXPECT_EQ(menu->getNbEntries(), 5);
    menu->forget();
}

TEST(Choix, ASubMenuEntryTakesItsOwnValueThroughTheMainMenu) {
    Bitmaps b;
    CChoix* menu = nouveau(b, 104, 1024);
    CChoix* filtres = nouveau(b, 540, 7169, nullptr, CRect(0, 0, 0, 0));
    CChoix* lfos = nouveau(b, 542, 7169, nullptr, CRect(0, 0, 0, 0));
    for (const char* t : {"Cutoff", "-", "Reso", "Drive"}) filtres->AjoutMenu(t, 1);
    for (const char* t : {"Rate", "Depth"}) lfos->AjoutMenu(t, 1);
    filtres->SetTagGlobal(104);
    menu->AjoutMenu("None", 1);
    menu->AjoutSousMenu(filtres, "Filters");
    menu->AjoutSousMenu(lfos, "LFOs");
    menu->AjoutSousMenu(nullptr, "nothing");  // no sub-menu: no entry
    ASSERT_EQ(menu->getNbEntries(), 3);
    EXPECT_EQ(menu->getSubMenu(1), filtres);
    EXPECT_STREQ(menu->getEntry(1)->getTitle(), "Filters");
    EXPECT_EQ(filtres->GetTagGlobal(), 104);

    menu->MiseAJourMenuSousMenu(104, 1.f, 2.5f);  // the separator counts: "Reso"
    EXPECT_EQ(menu->getCurrentIndex(), 1);
    EXPECT_EQ(filtres->getCurrentIndex(), 2);
    EXPECT_EQ(lfos->getCurrentIndex(), -1);
    menu->MiseAJourMenuSousMenu(104, 2.f, 1.f);
    EXPECT_EQ(lfos->getCurrentIndex(), 1);
    EXPECT_EQ(filtres->getCurrentIndex(), 2);  // left as it was
    menu->MiseAJourMenuSousMenu(104, 0.f, 0.f);  // "None" holds no sub-menu
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    EXPECT_EQ(filtres->getCurrentIndex(), 2);
    EXPECT_EQ(lfos->getCurrentIndex(), 1);

    filtres->forget();
    lfos->forget();
    menu->forget();
}

TEST(Choix, HitTestsTheViewRectangleWithItsEdges) {
    Bitmaps b;
    CChoix* menu = nouveau(b, 391, 1024, nullptr, CRect(289, 10, 409, 28));
    const struct {
        int x, y, index;
    } cas[] = {{289, 10, 391}, {409, 28, 391}, {350, 20, 391}, {288, 20, -1},
               {410, 20, -1},  {350, 9, -1},   {350, 29, -1}};
    for (const auto& c : cas) EXPECT_EQ(menu->GetIndexVST(c.x, c.y), c.index) << c.x << "," << c.y;
    menu->forget();
}

// Skin type 0 takes the second bitmap, any other type the first, each only when it exists;
// the change is taken at the next drawing (it may be asked from any thread).
TEST(Choix, SkinChangesChooseBetweenTheTwoBackgrounds) {
    Bitmaps b;
    CFrame* frame = new CFrame(CRect(0, 0, 200, 60), nullptr, nullptr);
    COffscreenPresenter presenter(frame);
    CChoix* menu = nouveau(b, 512, 3073);
    auto* sans = new CChoix(CRect(10, 30, 130, 48), nullptr, 513, b.fond, nullptr, nullptr, 3073, 0, nullptr);
    frame->addView(menu);
    frame->addView(sans);
    presenter.update();

    menu->ChangementTypeComposant(512, 0);
    presenter.idle();
    presenter.update();
    EXPECT_EQ(menu->GetBackground(), b.presse);
    menu->ChangementTypeComposant(512, 2);
    presenter.idle();
    presenter.update();
    EXPECT_EQ(menu->GetBackground(), b.fond);

    sans->ChangementTypeComposant(513, 0);  // no second bitmap: it keeps its background
    presenter.idle();
    presenter.update();
    EXPECT_EQ(sans->GetBackground(), b.fond);
    sans->AddRemoveComposant(513, 0);  // a menu cannot be hidden
    EXPECT_EQ(sans->getParentView(), frame);
    frame->forget();
}

// ---------------------------------------------------------------------------------------
// The hub builds it from a descriptor

class HubChoix : public CInterfaceComposantGraphique {
public:
    explicit HubChoix(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    Bitmaps b;
    void CreationTypeChoix() override {
        AjouteType(CTypeChoix(nullptr, 10, 3073, kRedCColor, kGreenCColor, b.fond, b.extra, b.presse));
        AjouteType(CTypeChoix(nullptr, 10, 7169, kRedCColor, kGreenCColor, nullptr, nullptr, nullptr));
    }
};

TEST(ChoixHub, TheHubBuildsACChoixFromItsDescriptor) {
    CFrame* frame = new CFrame(CRect(0, 0, 300, 200), nullptr, nullptr);
    auto* hub = new HubChoix(frame);
    EffetEnregistreur effet;
    effet.reponseFloat = 2.f;
    CInterfaceEffetVst facade(&effet);
    hub->setInterfaceEffetVst(&facade);
    kittest::Listener ecouteur;
    char a[] = "A", sep[] = "-", c[] = "C";
    char* entrees[] = {a, sep, c};

    CChoix* menu = hub->InitChoix(659, 0, 484, 0, 3, entrees, &ecouteur, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParentView(), frame);
    EXPECT_EQ(menu->getViewSize(), CRect(659, 0, 779, 18));
    EXPECT_EQ(menu->getStyle(), 3073);
    EXPECT_EQ(menu->GetBackground(), hub->b.fond);
    EXPECT_EQ(menu->getBackgroundWhenClick(), hub->b.presse);  // the descriptor's type-0 skin
    EXPECT_EQ(menu->GetBitmapExtra(), hub->b.extra);
    EXPECT_EQ(menu->GetNombre(), 10);
    EXPECT_EQ(menu->getFontColor(), kRedCColor);
    EXPECT_EQ(menu->getCurrentIndex(), 2);  // the effect's value
    EXPECT_EQ(menu->getListener(), &ecouteur);
    EXPECT_EQ(hub->GetIndexVST(779, 18), 484);

    // Registered under its tag: pushes reach it.
    hub->MiseAjourComposantGraphique(484, 0.f);
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    hub->MiseAJourEnableMenu(484, 2.f, 0);
    EXPECT_FALSE(menu->getEntry(2)->isEnabled());
    hub->ChangementTypeComposantGraphique(484, 0);

    // Without a background: an empty rectangle at (0, 0), drawn not at all.
    CChoix* sous = hub->InitChoix(30, 10, 486, 1, 0, nullptr, &ecouteur, nullptr);
    ASSERT_NE(sous, nullptr);
    EXPECT_EQ(sous->getViewSize(), CRect(0, 0, 0, 0));
    EXPECT_EQ(sous->getNbEntries(), 0);
    menu->AjoutSousMenu(sous, "Display");
    EXPECT_EQ(menu->getSubMenu(3), sous);

    delete hub;
    frame->forget();
}

// ---------------------------------------------------------------------------------------
// Styles: which entries the pop-up marks, and what the closed menu draws

TEST(ChoixStyles, EachStyleOfTheTablesMarksAndDrawsAsItSays) {
    // Entry 2 is current, entries 0 and 3 are checked one by one.
    const struct {
        long style;
        const char* line;
        bool text;  // the closed menu draws its current entry's title
        bool anything;
    } cas[] = {
        {1024, "7: a | - | [x] c | d", true, true},   // the current entry
        {3073, "7: [x] a | - | c | [x] d", false, true},  // no text, checks one by one
        {7169, "7: [x] a | - | c | [x] d", false, false},
        {2048, "7: a | - | c | d", false, true},  // no text, no mark
        {0, "7: a | - | c | d", true, true},
    };
    for (const auto& c : cas) {
        Bitmaps b;
        CFrame* frame = new CFrame(CRect(0, 0, 140, 40), nullptr, nullptr);
        COffscreenPresenter presenter(frame, kBlackCColor);
        auto* menu = new CChoix(CRect(10, 10, 130, 28), nullptr, 7, nullptr, nullptr, nullptr, c.style, 0, nullptr);
        menu->setFontColor(kWhiteCColor);
        menu->setTransparency(true);
        for (const char* t : {"a", "-", "c", "d"}) menu->AjoutMenu(t, 1);
        menu->setCurrent(2);
        menu->checkEntry(0, true);
        menu->checkEntry(3, true);
        frame->addView(menu);
        presenter.click(CPoint(20, 15));
        ASSERT_EQ(presenter.menuLog().size(), 1u) << c.style;
        EXPECT_EQ(presenter.menuLog()[0], c.line) << c.style;

        // What the closed menu draws over a black frame: white text, or nothing.
        presenter.update();
        int blancs = 0;
        for (int y = 10; y < 28; ++y)
            for (int x = 10; x < 130; ++x) {
                const CColor p = presenter.image().getPixel(x, y);
                blancs += p.red > 128 && p.green > 128 && p.blue > 128;
            }
        EXPECT_EQ(blancs > 0, c.text) << c.style << ": " << blancs << " light pixels";
        frame->forget();
    }
    EXPECT_TRUE(isMultipleCheck(3073));
    EXPECT_TRUE(isMultipleCheck(7169));
    EXPECT_FALSE(isMultipleCheck(1024));
    EXPECT_FALSE(isMultipleCheck(2048));
    EXPECT_FALSE(isMultipleCheck(1));
}

// The style bits keep the values the descriptor tables are written in.
TEST(ChoixStyles, BitsHaveTheirNumbers) {
    const struct {
        long bit, value;
    } cas[] = {{kHorizontal, 1},      {kVertical, 2},       {kShadowText, 4},     {kLeft, 8},
               {kRight, 16},          {kTop, 32},           {kBottom, 64},        {k3DIn, 128},
               {k3DOut, 256},         {kPopupStyle, 512},   {kCheckStyle, 1024},  {kMultipleCheckStyle, 1025},
               {kNoTextStyle, 2048},  {kNoDrawStyle, 4096}, {kDoubleClickStyle, 8192}, {kNoFrame, 16384}};
    for (const auto& c : cas) EXPECT_EQ(c.bit, c.value);
    EXPECT_EQ(kNoTextStyle & kMultipleCheckStyle, 0);
}

// ---------------------------------------------------------------------------------------
// Gestures through the offscreen presenter

class ChoixGestes : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 300, 100), nullptr, &editeur);
        presenter = std::make_unique<COffscreenPresenter>(frame);
        menu = nouveau(b, 104, 1024, &ecouteur);
        sous = nouveau(b, 540, 7169, &ecouteur, CRect(0, 0, 0, 0));
        for (const char* t : {"Cutoff", "-", "Reso"}) sous->AjoutMenu(t, 1);
        sous->SetTagGlobal(104);
        menu->AjoutMenu("None", 1);
        menu->AjoutMenu("-", 1);
        menu->AjoutSousMenu(sous, "Filters");
        menu->AjoutMenu("Off", 0);
        menu->setCurrent(0);
        frame->addView(menu);
        frame->addView(sous);
    }
    void TearDown() override {
        presenter.reset();
        frame->forget();
    }

    Bitmaps b;
    kittest::Editor editeur;
    kittest::Listener ecouteur;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    CChoix* menu = nullptr;
    CChoix* sous = nullptr;
};

TEST_F(ChoixGestes, TheLeftOrRightButtonOrControlOpensTheMenuAndAChoiceTellsItsMenu) {
    const struct {
        long buttons;
        std::vector<long> answer;
        bool opens;
        Log log;
        long current;
    } cas[] = {
        {kLButton, {0}, true, {"begin 104", "changed 104 0.000000", "end 104"}, 0},
        {kRButton, {2, 2}, true, {"begin 104", "changed 540 2.000000", "end 104"}, 0},
        {kLButton | kApple, {2, 0}, true, {"begin 104", "changed 540 0.000000", "end 104"}, 0},
        {kApple, {0}, true, {"begin 104", "changed 104 0.000000", "end 104"}, 0},
        {kLButton | kShift, {0}, true, {"begin 104", "changed 104 0.000000", "end 104"}, 0},
        {kLButton, {3}, true, {"begin 104", "end 104"}, 0},     // disabled: no choice
        {kLButton, {1}, true, {"begin 104", "end 104"}, 0},     // separator
        {kLButton, {2}, true, {"begin 104", "end 104"}, 0},     // a sub-menu's own entry
        {kLButton, {}, true, {"begin 104", "end 104"}, 0},      // dismissed
        {kMButton, {0}, false, {}, 0},
        {kShift, {0}, false, {}, 0},
        {kControl, {0}, false, {}, 0},
        {kAlt, {0}, false, {}, 0},
    };
    for (const auto& c : cas) {
        ecouteur.log.clear();
        editeur.log.clear();
        const std::size_t avant = presenter->menuLog().size();
        if (c.opens) presenter->queueMenuChoice(c.answer);
        presenter->click(CPoint(20, 15), c.buttons);
        const bool ouvert = presenter->menuLog().size() > avant;
        EXPECT_EQ(ouvert, c.opens) << c.buttons;
        EXPECT_EQ(ecouteur.log, c.log) << c.buttons;
        EXPECT_EQ(menu->getCurrentIndex(), c.current) << c.buttons;
        // The host hears of the edit as the listener does.
        EXPECT_EQ(editeur.log.size(), c.opens ? 2u : 0u) << c.buttons;
    }
    EXPECT_EQ(presenter->menuLog().front(), "104: [x] None | - | Filters > | (off) Off");
    // A choice in the sub-menu names the parameter it stands for by the global tag.
    presenter->queueMenuChoice({2, 2});
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(sous->getCurrentIndex(), 2);
    EXPECT_EQ(sous->GetTagGlobal(), 104);
    long index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), sous);
    EXPECT_EQ(index, 2);
}

// Whatever the gestures, every edit that begins ends, and none ends that did not begin,
// with the listener and with the host alike.
TEST_F(ChoixGestes, EditsBalanceOverAStormOfGestures) {
    std::mt19937 rng(32);
    const long boutons[] = {kLButton, kRButton, kMButton, kApple, kLButton | kShift, kLButton | kControl,
                            kRButton | kApple, kShift, kDoubleClick | kLButton, 0};
    const std::vector<long> reponses[] = {{}, {0}, {1}, {2}, {3}, {2, 0}, {2, 1}, {2, 2}, {2, 9}, {9}, {0, 0}};
    for (int i = 0; i < 3000; ++i) {
        const long bouton = boutons[rng() % std::size(boutons)];
        const CPoint p(static_cast<CCoord>(rng() % 160), static_cast<CCoord>(rng() % 40));
        switch (rng() % 6) {
            case 0:
                presenter->queueMenuChoice(reponses[rng() % std::size(reponses)]);
                presenter->mouseDown(p, bouton);
                break;
            case 1:
                presenter->mouseUp(p, bouton);
                break;
            case 2:
                presenter->mouseMove(p, bouton);
                break;
            case 3:
                presenter->wheel(p, (rng() % 2) ? 1.f : -1.f, bouton & ~(kLButton | kRButton | kMButton));
                break;
            case 4:
                menu->MiseAJourComposant(104, static_cast<float>(static_cast<int>(rng() % 7) - 2));
                break;
            default:
                presenter->click(p, bouton);
                break;
        }
    }
    int ouvertes = 0, hote = 0;
    for (const std::string& l : ecouteur.log) {
        if (l.rfind("begin", 0) == 0) ++ouvertes;
        if (l.rfind("end", 0) == 0) --ouvertes;
        ASSERT_GE(ouvertes, 0);
        ASSERT_LE(ouvertes, 1);
    }
    for (const std::string& l : editeur.log) {
        if (l.rfind("host begin", 0) == 0) ++hote;
        if (l.rfind("host end", 0) == 0) --hote;
        ASSERT_GE(hote, 0);
        ASSERT_LE(hote, 1);
    }
    EXPECT_EQ(ouvertes, 0);
    EXPECT_EQ(hote, 0);
    EXPECT_FALSE(menu->isEditing());
    EXPECT_GT(presenter->menuLog().size(), 100u);
}

// ---------------------------------------------------------------------------------------
// Golden picture: the menu closed with its text, the same with the no-text style, open (its
// pressed background), in display mode showing its sub-menu's entry, and after a skin change.

// A presenter that draws the frame as the pop-up opens, and keeps that picture.
class PresenterOuvert : public COffscreenPresenter {
public:
    using COffscreenPresenter::COffscreenPresenter;
    std::unique_ptr<COffscreenContext> ouvert;
    CMenuChoice popupMenu(COptionMenu& menu, const CRect& where) override {
        update();
        ouvert = std::make_unique<COffscreenContext>(140L, 24L);
        image().copyFrom(ouvert.get(), CRect(0, 0, 140, 24));
        return COffscreenPresenter::popupMenu(menu, where);
    }
};

TEST(ChoixImage, MatchesTheGoldenPicture) {
    constexpr int kW = 140, kH = 24, kEtats = 5;
    Bitmaps b;
    COffscreenContext planche(static_cast<long>(kW), static_cast<long>(kH * kEtats));
    const auto etat = [&](int rang, long style, const std::function<void(CChoix&, PresenterOuvert&)>& prepare,
                          bool ouvert) {
        CFrame* frame = new CFrame(CRect(0, 0, kW, kH), nullptr, nullptr);
        PresenterOuvert presenter(frame, CColor{30, 30, 30, 255});
        auto* menu = new CChoix(CRect(10, 3, 130, 21), nullptr, 1, b.fond, b.presse, nullptr, style, 0, nullptr);
        menu->setFontColor(kWhiteCColor);
        for (const char* t : {"Presets", "-", "Bank A"}) menu->AjoutMenu(t, 1);
        menu->setCurrent(2);
        frame->addView(menu);
        prepare(*menu, presenter);
        presenter.idle();
        presenter.update();
        if (ouvert) {
            presenter.click(CPoint(20, 10));
            ASSERT_NE(presenter.ouvert, nullptr);
            presenter.ouvert->copyFrom(&planche, CRect(0, rang * kH, kW, rang * kH + kH));
        } else {
            presenter.image().copyFrom(&planche, CRect(0, rang * kH, kW, rang * kH + kH));
        }
        frame->forget();
    };
    const auto rien = [](CChoix&, PresenterOuvert&) {};
    etat(0, 1024, rien, false);
    etat(1, 3073, rien, false);
    etat(2, 1024, rien, true);
    CChoix* sous = nouveau(b, 2, 7169, nullptr, CRect(0, 0, 0, 0));
    sous->AjoutMenu("Cutoff", 1);
    sous->AjoutMenu("Resonance", 1);
    sous->setCurrent(1);
    etat(
        3, 1024,
        [&](CChoix& m, PresenterOuvert&) {
            m.AjoutSousMenu(sous, "Filters");
            m.setCurrent(3);
            m.SetSousMenuDisplayMode(1);
        },
        false);
    sous->forget();
    etat(4, 1024, [](CChoix& m, PresenterOuvert&) { m.ChangementTypeComposant(1, 0); }, false);

    doree::compare(planche, kW, kH * kEtats, "choix.png");
}

}  // namespace
