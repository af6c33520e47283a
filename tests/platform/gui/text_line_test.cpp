// One line of UTF-8 text being edited: bounded in bytes without splitting a character,
// select-all, removal by whole characters, paste of a clipboard's first line, and the keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/text_line.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using qgui::TextLine;

// utf8Fit returns the largest character boundary at or below the limit. The boundaries of s are 0,
// 1, 2, 3, 5, 6, 9 and 13, so a limit of 4 gives 3 because é fills bytes 3 and 4, and a limit of
// 12 gives 9 because the last character needs four bytes.
TEST(Utf8, FitCutsBeforeACharacterThatDoesNotFitWhole) {
    const std::string s = "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x8E\xB5";  // "Café €🎵": 1+1+1+2+1+3+4 bytes
    struct Cas {
        std::size_t limit, attendu;
    };
    for (const Cas& c : {Cas{0, 0}, Cas{3, 3}, Cas{4, 3}, Cas{5, 5}, Cas{6, 6}, Cas{7, 6}, Cas{8, 6}, Cas{9, 9},
                         Cas{10, 9}, Cas{12, 9}, Cas{13, 13}, Cas{100, 13}})
        EXPECT_EQ(qgui::utf8Fit(s.data(), s.size(), c.limit), c.attendu) << c.limit;
}

TEST(Utf8, EncodeAndDecodeRoundTripAndRefuseWhatIsNoText) {
    // The list holds the last and first code points of each UTF-8 length (0x7FF is the last of two
    // bytes, 0x800 the first of three, 0x10FFFF the last of four), so choosing a wrong length
    // fails the round trip.
    for (std::uint32_t cp : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFDu, 0x1F3B5u, 0x10FFFFu}) {
        char bytes[4];
        const std::size_t n = qgui::utf8Encode(cp, bytes);
        ASSERT_GT(n, 0u) << cp;
        std::uint32_t back = 0;
        EXPECT_EQ(qgui::utf8Decode(bytes, n, back), n) << cp;
        EXPECT_EQ(back, cp);
    }
    char bytes[4];
    EXPECT_EQ(qgui::utf8Encode(0xD800, bytes), 0u);
    EXPECT_EQ(qgui::utf8Encode(0x110000, bytes), 0u);
    // Over-long, surrogate, cut: one byte at a time, U+FFFD.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\x80"}) {
        std::uint32_t cp = 0;
        // A result of 1 means the decoder moves on by a single byte over any bad sequence,
        // whatever its length.
        EXPECT_EQ(qgui::utf8Decode(bad, std::char_traits<char>::length(bad), cp), 1u);
        EXPECT_EQ(cp, 0xFFFDu);
    }
}

TEST(Utf8, APastedLineKeepsPrintableTextUpToItsFirstBreak) {
    const std::string clip = "B\xC3\xA4nk\t\x01 \xC3\xA9\xFF\xC3\n second line";
    // Traced: the tab, 0x01, 0xFF and the cut 0xC3 are dropped; the space and both two-byte
    // characters stay; the newline ends the result before the second line.
    EXPECT_EQ(qgui::utf8PrintableLine(clip.data(), clip.size()), "B\xC3\xA4nk \xC3\xA9");
}

TEST(TextLineEdit, TypingIsBoundedInBytesWithoutSplittingACharacter) {
    TextLine line(6);
    for (std::uint32_t cp : {0x43u, 0x61u, 0x66u, 0xE9u}) EXPECT_TRUE(line.type(cp));
    EXPECT_EQ(line.text(), "Caf\xC3\xA9");  // 5 bytes
    EXPECT_FALSE(line.type(0xE9));           // 2 more would make 7
    EXPECT_EQ(line.text(), "Caf\xC3\xA9");
    // '!' brings the text to exactly 6 bytes, which fits; '?' would make 7.
    EXPECT_TRUE(line.type('!'));
    EXPECT_FALSE(line.type('?'));
    EXPECT_EQ(line.text(), "Caf\xC3\xA9!");
    // Control characters and non-characters are no text.
    TextLine other(10);
    // NUL and U+001F are C0 controls, 0x7F is DEL, U+0085 is a C1 control and 0xD800 is a
    // surrogate.
    for (std::uint32_t cp : {0x0u, 0x1Fu, 0x7Fu, 0x85u, 0xD800u}) EXPECT_FALSE(other.type(cp)) << cp;
    EXPECT_EQ(other.text(), "");
    // A text set is cut on a boundary too.
    line.set("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    // Three euro signs take 9 bytes, so the limit of 6 keeps only two whole ones.
    EXPECT_EQ(line.text(), "\xE2\x82\xAC\xE2\x82\xAC");
}

TEST(TextLineEdit, CaretAndRemovalMoveByWholeCharacters) {
    TextLine line(64);
    line.set("a\xC3\xA9\xE2\x82\xAC");  // a é €
    line.removeBefore();
    EXPECT_EQ(line.text(), "a\xC3\xA9");
    line.left();
    // The caret was at the end after set, so removeBefore took all of €; left then steps from byte
    // 3 over é's two bytes to byte 1.
    EXPECT_EQ(line.caret(), 1u);
    line.removeAfter();
    EXPECT_EQ(line.text(), "a");
    line.home();
    line.type(0xE9);
    EXPECT_EQ(line.text(), "\xC3\xA9" "a");
    line.right();
    // The caret was at 2 after typing é in front; right steps over the single byte of 'a' to 3.
    EXPECT_EQ(line.caret(), 3u);
}

TEST(TextLineEdit, SelectAllIsReplacedByWhatComesNext) {
    TextLine line(32);
    line.set("old name");
    line.selectAll();
    EXPECT_TRUE(line.allSelected());
    line.type('N');
    // With everything selected, typing replaces the whole text instead of inserting at the caret.
    EXPECT_EQ(line.text(), "N");
    line.set("old");
    line.selectAll();
    line.removeBefore();
    EXPECT_EQ(line.text(), "");
    line.set("old");
    line.selectAll();
    const std::string clip = "B\xC3\xA4nk \xC3\xA9";
    EXPECT_TRUE(line.insert(clip.data(), clip.size()));
    EXPECT_EQ(line.text(), clip);
    // Right after a select-all keeps the text and puts the caret at the end.
    line.selectAll();
    line.right();
    EXPECT_FALSE(line.allSelected());
    EXPECT_EQ(line.text(), clip);
    // A paste that does not fit keeps the characters that fit whole.
    TextLine small(4);
    // The limit of 4 holds B, ä and n (1 + 2 + 1 bytes); k would make 5, so insert returns false
    // but keeps what fit.
    EXPECT_FALSE(small.insert(clip.data(), clip.size()));
    EXPECT_EQ(small.text(), "B\xC3\xA4n");
}

TEST(TextLineEdit, KeysMeanWhatTheyMeanInAField) {
    using K = TextLine::Key;
    struct Cas {
        std::int32_t character;
        unsigned char virt, modifier;
        K attendu;
    };
    // Return and Enter commit and Escape cancels. V with Control or Command pastes, whatever its
    // case and with or without Shift. Control+A selects all and so counts as an edit. Other
    // Control letters, F1 and Tab are ignored, and a typed character or Space edits.
    const Cas cas[] = {
        {0, vst2::VKEY_RETURN, 0, K::commit},
        {0, vst2::VKEY_ENTER, 0, K::commit},
        {0, vst2::VKEY_ESCAPE, 0, K::cancel},
        {'v', 0, vst2::MODIFIER_CONTROL, K::paste},
        {'V', 0, vst2::MODIFIER_CONTROL | vst2::MODIFIER_SHIFT, K::paste},
        {'v', 0, vst2::MODIFIER_COMMAND, K::paste},
        {'a', 0, vst2::MODIFIER_CONTROL, K::edited},
        {'x', 0, vst2::MODIFIER_CONTROL, K::ignored},
        {0, vst2::VKEY_F1, 0, K::ignored},
        {0, vst2::VKEY_TAB, 0, K::ignored},
        {0xE9, 0, 0, K::edited},
        {0, vst2::VKEY_SPACE, 0, K::edited},
    };
    for (const Cas& c : cas) {
        // A fresh line for each case keeps one key's effect, such as a select-all, out of the next
        // case.
        TextLine line(16);
        line.set("ab");
        EXPECT_EQ(line.key(c.character, c.virt, c.modifier), c.attendu) << c.character << " " << int(c.virt);
    }
    TextLine line(16);
    line.set("ab");
    line.key('a', 0, vst2::MODIFIER_CONTROL);
    EXPECT_TRUE(line.allSelected());
    // With all selected, é replaces "ab", and the Space virtual key then types a space although no
    // character code is given.
    line.key(0xE9, 0, 0);
    line.key(0, vst2::VKEY_SPACE, 0);
    EXPECT_EQ(line.text(), "\xC3\xA9 ");
}

}  // namespace
