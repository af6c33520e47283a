#pragma once
// One line of text being edited: what the kit's text edit and the file chooser of our own
// share. The text is UTF-8 and held to a number of bytes: whatever would go beyond is cut
// before the first character that does not fit whole, never inside one. A caret sits
// between characters; the whole text may be selected (a field that takes the focus selects
// it all, so that typing replaces it), and typing, pasting or removing then replaces the
// selection.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qgui {

// The length of the longest start of `text` (of `length` bytes) that holds at most `limit`
// bytes and ends on a character boundary (a lead byte never loses its continuation bytes).
std::size_t utf8Fit(const char* text, std::size_t length, std::size_t limit);

// Writes the UTF-8 bytes of a code point to out (up to 4) and answers their count; 0 for
// what is no character of text (a surrogate, beyond U+10FFFF).
std::size_t utf8Encode(std::uint32_t codePoint, char out[4]);

// Reads the character at the start of `text` (`length` bytes, at least 1): answers its byte
// count and sets codePoint; for a byte that begins no well-formed character (an over-long
// form, a surrogate, a cut sequence), answers 1 and sets codePoint to U+FFFD.
std::size_t utf8Decode(const char* text, std::size_t length, std::uint32_t& codePoint);

// The printable characters of `text` (UTF-8), from its start to its first line break:
// control characters and byte sequences that are not UTF-8 are left out.
std::string utf8PrintableLine(const char* text, std::size_t length);

class TextLine {
public:
    explicit TextLine(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // The text (cut to the bound); the caret goes to its end, nothing is selected.
    void set(const char* text);
    const std::string& text() const { return text_; }
    std::size_t maxBytes() const { return maxBytes_; }
    // A new bound: the text is cut to it (the caret then goes to its end).
    void setMaxBytes(std::size_t maxBytes);
    // Byte offset of the caret.
    std::size_t caret() const { return caret_; }
    bool allSelected() const { return selected_ && !text_.empty(); }
    void selectAll() { selected_ = true; caret_ = text_.size(); }

    // Replaces the selection, then inserts at the caret the characters of `utf8` that fit
    // whole; answers false when something had to be left out.
    bool insert(const char* utf8, std::size_t length);
    // A character typed: false when it is no printable character or does not fit.
    bool type(std::uint32_t codePoint);
    // Backspace and Delete: the selection, else the character before or after the caret.
    void removeBefore();
    void removeAfter();
    void left();
    void right();
    void home();
    void end();

    // What a key means to a line being edited, the key given as VstKeyCode gives it (a
    // character, or 0 and a virtual key; modifier bits of vst2::VstModifierKey).
    enum class Key { ignored, edited, commit, cancel, paste };
    Key key(std::int32_t character, unsigned char virt, unsigned char modifier);

private:
    void removeSelection();

    std::size_t maxBytes_;
    std::string text_;
    std::size_t caret_ = 0;
    bool selected_ = false;
};

}  // namespace qgui
