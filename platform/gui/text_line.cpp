/*
 * Decodes, encodes, cuts and filters UTF-8, and keeps one edited line in a TextLine bounded to
 * maxBytes_ bytes. insert filters its input with utf8PrintableLine, then trims it with utf8Fit to
 * the room left; type encodes one code point and hands it to insert. Removals and caret moves step
 * over continuation bytes, so they act on whole characters. key maps a VST key code to an edit or
 * move, or to a verdict (commit, cancel, paste) for the caller. Selection is all-or-nothing:
 * selected_ set means the whole text.
 */
#include "platform/gui/text_line.h"

#include <algorithm>

#include "platform/vst2/vst2_abi.h"

namespace qgui {

namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte begins, 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out: they could only begin an over-long two-byte form.
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    // Lead bytes from 0xF5 up would go beyond U+10FFFF; they and lone continuation bytes fall
    // through to 0.
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// The code point of the well-formed sequence at text (length bytes left), with its byte
// count in `bytes`; false (bytes 1) for a byte that begins no well-formed character.
bool decode(const char* text, std::size_t length, std::uint32_t& codePoint, std::size_t& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    // Set first, so every false answer tells the caller to skip exactly one byte.
    bytes = 1;
    const std::size_t n = sequenceLength(s[0]);
    // A sequence cut by the end of the buffer is refused rather than read past length.
    if (n == 0 || n > length) return false;
    // The lead byte keeps 7-n payload bits: for n = 3, 0x7F >> 3 is 0x0F, the low four bits.
    std::uint32_t cp = n == 1 ? s[0] : s[0] & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if (!isContinuation(s[i])) return false;
        // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Over-long forms, surrogates and values beyond Unicode are not text.
    static constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast[n] is the least value that needs n bytes: E0 80 80 decodes to 0, below 0x800, and F4
    // 90 80 80 decodes to 0x110000.
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    codePoint = cp;
    bytes = n;
    return true;
}

}  // namespace

std::size_t utf8Decode(const char* text, std::size_t length, std::uint32_t& codePoint) {
    std::size_t bytes = 1;
    // bytes stays 1 on failure, so a caller advancing by the answer picks up again at the next
    // byte.
    if (!decode(text, length, codePoint, bytes)) codePoint = 0xFFFD;
    return bytes;
}

namespace {

// Leaves out C0 controls, DEL and the C1 controls 0x80 to 0x9F; U+FFFD itself counts as printable.
bool printable(std::uint32_t cp) { return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0); }

}  // namespace

std::size_t utf8Fit(const char* text, std::size_t length, std::size_t limit) {
    // Null text answers 0; text that already fits is kept whole without a scan.
    if (!text || length <= limit) return text ? length : 0;
    // text[limit] is the first byte that would not fit (it exists since length > limit); a
    // continuation there means a character straddles the limit. For "aé" (61 C3 A9) and limit 2,
    // cut backs to 1 and only "a" stays.
    std::size_t cut = limit;
    // Back over the continuation bytes of the character the limit would split.
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return cut;
}

std::size_t utf8Encode(std::uint32_t cp, char out[4]) {
    // Nothing is written for these; type reads the 0 as a refusal.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    // U+1F600 gives F0 9F 98 80.
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

std::string utf8PrintableLine(const char* text, std::size_t length) {
    std::string line;
    if (!text) return line;
    for (std::size_t i = 0; i < length;) {
        // Pasted text with several lines keeps only its first.
        if (text[i] == '\n' || text[i] == '\r') break;
        std::uint32_t cp = 0;
        std::size_t bytes = 1;
        // Malformed bytes are skipped one at a time; well-formed but unprintable characters are
        // skipped whole.
        if (decode(text + i, length - i, cp, bytes) && printable(cp)) line.append(text + i, bytes);
        i += bytes;
    }
    return line;
}

void TextLine::set(const char* text) {
    const std::string line = text ? std::string(text) : std::string();
    // Null text counts as empty; the text is cut to maxBytes_ on a character boundary.
    text_.assign(line, 0, utf8Fit(line.data(), line.size(), maxBytes_));
    caret_ = text_.size();
    selected_ = false;
}

void TextLine::setMaxBytes(std::size_t maxBytes) {
    maxBytes_ = maxBytes;
    // Only a text longer than the new bound is cut; otherwise caret and selection stay as they
    // are.
    if (text_.size() > maxBytes_) set(std::string(text_).c_str());
}

void TextLine::removeSelection() {
    // With a selection the whole text goes and the caret returns to the start; without one only
    // the flag is cleared.
    if (selected_) {
        text_.clear();
        caret_ = 0;
    }
    selected_ = false;
}

bool TextLine::insert(const char* utf8, std::size_t length) {
    // Removed first, so typing or pasting replaces a selected line.
    removeSelection();
    const std::string line = utf8PrintableLine(utf8, length);
    // For maxBytes_ 8 and a 6-byte text, room is 2: pasting "é!" (C3 A9 21) keeps "é" and answers
    // false.
    const std::size_t room = maxBytes_ > text_.size() ? maxBytes_ - text_.size() : 0;
    const std::size_t n = utf8Fit(line.data(), line.size(), room);
    text_.insert(caret_, line, 0, n);
    caret_ += n;
    // Characters filtered out as unprintable do not make this false; only the cut does.
    return n == line.size();
}

bool TextLine::type(std::uint32_t codePoint) {
    char bytes[4];
    const std::size_t n = utf8Encode(codePoint, bytes);
    // Checked here because insert would drop a control character silently, answer true and still
    // clear the selection.
    if (n == 0 || !printable(codePoint)) return false;
    return insert(bytes, n);
}

void TextLine::removeBefore() {
    // With a selection, Backspace and Delete remove the whole text rather than one character.
    if (selected_) return removeSelection();
    if (caret_ == 0) return;
    std::size_t from = caret_ - 1;
    while (from > 0 && isContinuation(static_cast<unsigned char>(text_[from]))) --from;
    text_.erase(from, caret_ - from);
    caret_ = from;
}

void TextLine::removeAfter() {
    if (selected_) return removeSelection();
    if (caret_ >= text_.size()) return;
    std::size_t to = caret_ + 1;
    while (to < text_.size() && isContinuation(static_cast<unsigned char>(text_[to]))) ++to;
    text_.erase(caret_, to - caret_);
}

void TextLine::left() {
    if (selected_) {
        // Left on a selection drops it and puts the caret at the start.
        selected_ = false;
        caret_ = 0;
        return;
    }
    // Steps back until a byte that is not a continuation, the lead byte of the previous character.
    while (caret_ > 0) {
        --caret_;
        if (!isContinuation(static_cast<unsigned char>(text_[caret_]))) break;
    }
}

void TextLine::right() {
    // A selection is dropped with the caret where selectAll left it, at the end.
    selected_ = false;
    if (caret_ >= text_.size()) return;
    ++caret_;
    while (caret_ < text_.size() && isContinuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
}

void TextLine::home() {
    selected_ = false;
    caret_ = 0;
}

void TextLine::end() {
    selected_ = false;
    caret_ = text_.size();
}

TextLine::Key TextLine::key(std::int32_t character, unsigned char virt, unsigned char modifier) {
    // Editing keys act at once; space becomes a character; 0 means a plain character; every other
    // virtual key is ignored.
    switch (virt) {
        case vst2::VKEY_RETURN:
        case vst2::VKEY_ENTER:
            return Key::commit;
        case vst2::VKEY_ESCAPE:
            return Key::cancel;
        case vst2::VKEY_BACK:
            removeBefore();
            return Key::edited;
        case vst2::VKEY_DELETE:
            removeAfter();
            return Key::edited;
        case vst2::VKEY_LEFT:
            left();
            return Key::edited;
        case vst2::VKEY_RIGHT:
            right();
            return Key::edited;
        case vst2::VKEY_HOME:
            home();
            return Key::edited;
        case vst2::VKEY_END:
            end();
            return Key::edited;
        case vst2::VKEY_SPACE:
            // Space arrives as a virtual key, so it is given its character and takes the typing
            // path below.
            character = ' ';
            break;
        case 0:
            break;
        default:
            return Key::ignored;
    }
    // The shortcut key is Ctrl on Linux, which the kit may give as either bit.
    if (modifier & (vst2::MODIFIER_CONTROL | vst2::MODIFIER_COMMAND)) {
        // With the shortcut key held, A selects all and V asks the caller to paste; any other
        // letter is ignored, never typed.
        if (character == 'a' || character == 'A') {
            selectAll();
            return Key::edited;
        }
        if (character == 'v' || character == 'V') return Key::paste;
        return Key::ignored;
    }
    // A negative value would wrap to a huge code point in the cast.
    if (character < 0) return Key::ignored;
    if (!printable(static_cast<std::uint32_t>(character))) return Key::ignored;
    type(static_cast<std::uint32_t>(character));  // a character that does not fit is dropped
    // Answered even when type dropped the character.
    return Key::edited;
}

}  // namespace qgui
