// The option menu: indices with separators, nested sub-menus, check styles, choices made
// through the presenter's pop-up.

#include "platform/gui/option_menu.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/platform/gui/view_support.h"

#include <gtest/gtest.h>

#include <memory>

using kittest::Listener;

namespace {

using Log = std::vector<std::string>;

// Five entries with separators at indices 1 and 3; a dash title and addSeparator both make one.
TEST(OptionMenuIndices, SeparatorsCountAsEntries) {
    COptionMenu menu(CRect(0, 0, 80, 16), nullptr, 1);
    menu.addEntry("Alpha");
    menu.addEntry("-");
    menu.addEntry("Gamma");
    menu.addSeparator();
    menu.addEntry("Epsilon");
    ASSERT_EQ(menu.getNbEntries(), 5);
    EXPECT_TRUE(menu.getEntry(1)->isSeparator());
    EXPECT_TRUE(menu.getEntry(3)->isSeparator());

    // A value is cut down to an index: 1.9 gives 1 although entry 1 is a separator, 4.99 and 5
    // give the last entry 4, while -1 and 17 leave none current.
    const struct {
        float value;
        long current;
    } values[] = {{2.f, 2}, {1.9f, 1}, {0.f, 0}, {4.99f, 4}, {5.f, 4}, {-1.f, -1}, {17.f, -1}};
    for (const auto& v : values) {
        menu.setValue(v.value);
        EXPECT_EQ(menu.getCurrentIndex(), v.current) << v.value;
    }
    // An index that names no entry leaves the menu as it was.
    menu.setValue(2.f);
    // Index 5 is one past the last entry, so the call returns false.
    EXPECT_FALSE(menu.setCurrent(5));
    EXPECT_EQ(menu.getCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(menu.getValue(), 2.f);

    // Without counting separators: the n-th entry that is not one.
    EXPECT_TRUE(menu.setCurrent(2, false));
    EXPECT_EQ(menu.getCurrentIndex(), 4);
    EXPECT_EQ(menu.getCurrentIndex(false), 2);
    EXPECT_STREQ(menu.getCurrent()->getTitle(), "Epsilon");
    EXPECT_FALSE(menu.setCurrent(3, false));
}

TEST(OptionMenuIndices, RemovingAndInsertingKeepsTheCurrentEntry) {
    COptionMenu menu(CRect(0, 0, 80, 16), nullptr, 1);
    for (const char* t : {"a", "b", "c", "d"}) menu.addEntry(t);
    menu.setCurrent(2);
    // Inserting at 0 shifts the current entry c from index 2 to 3, and it stays current.
    menu.addEntry("new", 0);
    EXPECT_STREQ(menu.getCurrent()->getTitle(), "c");
    EXPECT_EQ(menu.getCurrentIndex(), 3);
    menu.removeEntry(0);
    EXPECT_STREQ(menu.getCurrent()->getTitle(), "c");
    menu.removeEntry(2);  // the current entry goes: none is current
    EXPECT_EQ(menu.getCurrentIndex(), -1);
    // Index 7 is past the end, so nothing is removed.
    EXPECT_FALSE(menu.removeEntry(7));
    menu.removeAllEntry();
    EXPECT_EQ(menu.getNbEntries(), 0);
    EXPECT_FALSE(menu.setCurrent(0));
    EXPECT_EQ(menu.getEntry(0), nullptr);
    EXPECT_EQ(menu.getSubMenu(-3), nullptr);
}

// With kCheckStyle only the current entry shows a mark; with kMultipleCheckStyle only the entries
// checked explicitly do, even when kCheckStyle is also set; with neither, no entry does.
TEST(OptionMenuChecks, StylesDecideWhichEntriesShowAMark) {
    const struct {
        long style;
        bool marks[4];  // entries 0..3 with entry 2 current and entry 0 checked
    } cases[] = {
        {0, {false, false, false, false}},
        {kCheckStyle, {false, false, true, false}},
        {kMultipleCheckStyle, {true, false, false, false}},
        {kCheckStyle | kMultipleCheckStyle | kHorizontal, {true, false, false, false}},  // 3073
        {kNoTextStyle | kMultipleCheckStyle | kNoDrawStyle, {true, false, false, false}},  // 7169
        {kNoTextStyle, {false, false, false, false}},                                     // 2048
        {kHorizontal, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        COptionMenu menu(CRect(0, 0, 80, 16), nullptr, 1, nullptr, nullptr, c.style);
        for (const char* t : {"a", "-", "c", "d"}) menu.addEntry(t);
        menu.setCurrent(2);
        EXPECT_TRUE(menu.checkEntry(0, true));
        EXPECT_FALSE(menu.checkEntry(1, true));  // a separator takes no mark
        // An index past the end is refused like a separator.
        EXPECT_FALSE(menu.checkEntry(9, true));
        for (long i = 0; i < 4; ++i) EXPECT_EQ(menu.isEntryChecked(i), c.marks[i]) << c.style << " entry " << i;
    }
    COptionMenu menu(CRect(0, 0, 80, 16), nullptr, 1, nullptr, nullptr, kMultipleCheckStyle);
    for (const char* t : {"a", "b", "c"}) menu.addEntry(t);
    menu.checkEntry(0, true);
    menu.checkEntry(2, true);
    // Checking one entry alone clears the marks on the others.
    menu.checkEntryAlone(1);
    EXPECT_FALSE(menu.isCheckEntry(0));
    EXPECT_TRUE(menu.isCheckEntry(1));
    EXPECT_FALSE(menu.isCheckEntry(2));
}

// A frame with a menu at (10, 10)-(110, 26) whose entry 2 holds a sub-menu, whose entry 1
// holds another.
class MenuPopup : public ::testing::Test {
protected:
    // Builds the root menu with tag 390, a sub-menu with tag 615 whose entry 2 is checked, and a
    // deeper sub-menu with tag 385; root entry 3 is disabled and entry 0 is current.
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
        presenter = std::make_unique<COffscreenPresenter>(frame);
        menu = new COptionMenu(CRect(10, 10, 110, 26), &listener, 390, nullptr, nullptr, kCheckStyle);
        sub = new COptionMenu(CRect(0, 0, 0, 0), &listener, 615, nullptr, nullptr, kMultipleCheckStyle);
        deep = new COptionMenu(CRect(0, 0, 0, 0), &listener, 385);
        deep->addEntry("Bank Name");
        deep->addEntry("Author Name");
        sub->addEntry(" First");
        sub->addEntry(deep, "Sort By ...");
        sub->addEntry(" Third");
        sub->checkEntry(2, true);
        menu->addEntry("Zero");
        menu->addEntry("-");
        menu->addEntry(sub, "Group");
        menu->addEntry("Off", -1, CMenuItem::kDisabled);
        menu->setCurrent(0);
        frame->addView(menu);
        // Sub-menus live in the frame too, where they take no room.
        frame->addView(sub);
        frame->addView(deep);
    }
    void TearDown() override {
        // The presenter goes first, while the frame it draws is still alive.
        presenter.reset();
        frame->forget();
    }
    Listener listener;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
    COptionMenu* menu = nullptr;
    COptionMenu* sub = nullptr;
    COptionMenu* deep = nullptr;
};

TEST_F(MenuPopup, ChoiceInTheMenuItselfSetsItsValueAndTellsItsListener) {
    // A queued path of indices answers the next pop-up; {0} picks Zero.
    presenter->queueMenuChoice({0});
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(listener.log, (Log{"begin 390", "changed 390 0.000000", "end 390"}));
    // Each pop-up adds one line to menuLog: the current entry marked [x], a separator, a sub-menu
    // title with '>', and a disabled entry marked (off).
    EXPECT_EQ(presenter->menuLog(), (Log{"390: [x] Zero | - | Group > | (off) Off"}));
    long index = 0;
    // Reports the menu that held the chosen entry and that entry's index.
    EXPECT_EQ(menu->getLastItemMenu(index), menu);
    EXPECT_EQ(index, 0);
}

TEST_F(MenuPopup, ChoiceInNestedSubMenusGoesToTheSubMenuThatHoldsIt) {
    // The change is reported by the sub-menu that holds the entry, tag 385, while begin and end
    // still come from the root 390.
    presenter->queueMenuChoice({2, 1, 1});  // Group > Sort By ... > Author Name
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(listener.log, (Log{"begin 390", "changed 385 1.000000", "end 390"}));
    EXPECT_EQ(deep->getCurrentIndex(), 1);
    EXPECT_EQ(menu->getCurrentIndex(), 0);  // the root keeps its own entry
    long index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), deep);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(menu->getLastResult(), 1);

    listener.log.clear();
    presenter->queueMenuChoice({2, 2});  // Group > Third
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(listener.log, (Log{"begin 390", "changed 615 2.000000", "end 390"}));
}

TEST_F(MenuPopup, SeparatorsDisabledEntriesSubMenuTitlesAndCancelChooseNothing) {
    // Refused in turn: a separator, the disabled entry, a sub-menu title chosen alone, an empty
    // path, an index past the end, a step into an entry with no sub-menu, and an index past the
    // end of the sub-menu.
    const std::vector<std::vector<long>> refused = {{1}, {3}, {2}, {}, {9}, {0, 1}, {2, 7}};
    for (const auto& path : refused) {
        listener.log.clear();
        presenter->queueMenuChoice(path);
        presenter->click(CPoint(20, 15));
        EXPECT_EQ(listener.log, (Log{"begin 390", "end 390"})) << path.size();
        EXPECT_EQ(menu->getCurrentIndex(), 0);
        EXPECT_EQ(menu->getLastResult(), -1);
    }
    // With nothing queued the pop-up is dismissed.
    listener.log.clear();
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(listener.log, (Log{"begin 390", "end 390"}));
}

// A script's menu answer that no pop-up took by the script's end fails the script, which has
// played all its lines, naming the first such line; its answers then go, and the next pop-up
// is dismissed. An answer a caller queued is no line of the script.
TEST_F(MenuPopup, AScriptsMenuAnswerNoPopUpTookFailsTheScript) {
    std::string error;
    EXPECT_FALSE(presenter->runScript("menu 0\nclick 150 50\nmenu 2/2\n", error));
    EXPECT_EQ(error,
              "line 1 \"menu 0\": no pop-up menu took it (a menu line answers the next pop-up that a line after it "
              "opens)");
    EXPECT_TRUE(listener.log.empty());
    // The failed script's answers are gone, so this pop-up finds nothing queued and is dismissed.
    presenter->click(CPoint(20, 15));
    EXPECT_EQ(listener.log, (Log{"begin 390", "end 390"}));
    EXPECT_EQ(menu->getLastResult(), -1);

    listener.log.clear();
    EXPECT_TRUE(presenter->runScript("menu 2/2\nclick 20 15\n", error)) << error;
    EXPECT_EQ(listener.log, (Log{"begin 390", "changed 615 2.000000", "end 390"}));
    // This answer was queued by the caller, so its going untaken does not fail the script.
    presenter->queueMenuChoice({0});
    EXPECT_TRUE(presenter->runScript("click 150 50\n", error)) << error;
}

TEST_F(MenuPopup, PressesThatOpenTheMenu) {
    const struct {
        long buttons;
        bool opens;
    } cases[] = {{kLButton, true},  {kRButton, true},  {kApple, true},
                 {kMButton, false}, {kButton4, false}, {kLButton | kShift, true}};
    size_t popups = 0;
    for (const auto& c : cases) {
        presenter->click(CPoint(20, 15), c.buttons);
        if (c.opens) ++popups;
        // menuLog grows by one line per pop-up, so its size counts the pop-ups opened so far.
        EXPECT_EQ(presenter->menuLog().size(), popups) << c.buttons;
    }
    // The sub-menu's marks follow its own style: only its checked entry.
    EXPECT_TRUE(sub->isEntryChecked(2));
    EXPECT_FALSE(sub->isEntryChecked(0));
}

TEST_F(MenuPopup, MenuLetGoByItsListenerDuringTheChoiceIsSafe) {
    struct Remover : CControlListener {
        CFrame* frame = nullptr;
        // Removes the menu from the frame while its choice is still being delivered; the click
        // must still return normally.
        void valueChanged(CControl* c) override { frame->removeView(c); }
    } remover;
    remover.frame = frame;
    menu->setListener(&remover);
    presenter->queueMenuChoice({0});
    presenter->click(CPoint(20, 15));
    EXPECT_FALSE(frame->isChild(menu));
}

}  // namespace
