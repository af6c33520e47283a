#pragma once
// The script of events a command-line host hands an editor drawn into an image (the test
// hook editorScript, test_hooks.h), and how its lines are read: the host reads a script
// whole and refuses one that does not parse before it opens the editor; the GUI kit reads it
// again and plays it (platform/gui/offscreen_presenter.h). Both read it here.
//
// One command a line; blank lines and lines beginning with # are skipped. Coordinates are
// frame pixels; BUTTONS is a number or names joined by "+" among left, middle, right, shift,
// command, alt, control, double, none; it defaults to left for presses, releases, clicks and
// drags and to none for moves and the wheel.
//   move X Y [BUTTONS]              the pointer moves (a drag when a button is held)
//   down X Y [BUTTONS]              a press
//   up X Y [BUTTONS]                a release
//   click X Y [BUTTONS]             a press and its release
//   drag X1 Y1 X2 Y2 [BUTTONS]      a press at the first point, moves one pixel at a time
//                                   (the longer axis) to the second, a release there
//   wheel X Y DISTANCE [BUTTONS]    the wheel over a point
//   key NAME                        a key: a single character, or one of kKeyNames
//   type TEXT                       the characters of the rest of the line (UTF-8), one key
//                                   each
//   menu I[/J...] | menu cancel     the answer to the next pop-up: entry I of the menu, then
//                                   entry J of the sub-menu at I, and so on
//   idle [N]                        the host's idle call, N times (default 1): the editor's
//                                   idle work (its effect's included) and the frame's
//   tick [N]                        the effect's idle timer ticks N times (default 1), as a
//                                   host's timer does every 0.2 s
//   page N                          the editor shows its page N (0 the first)
//   snapshot FILE                   brings the image up to date and writes it as PNG
//   leave                           the pointer leaves the window
//
// Plain C++ on the binary interface's header alone, as test_hooks.h.

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"

namespace vst2::script {

enum class Command { move, down, up, click, drag, wheel, key, type, menu, idle, tick, page, snapshot, leave };

// The button word's bits, as the GUI kit's views take them (platform/gui/view.h checks).
inline constexpr long kLeft = 1 << 1;
inline constexpr long kMiddle = 1 << 2;
inline constexpr long kRight = 1 << 3;
inline constexpr long kShift = 1 << 4;
inline constexpr long kCommand = 1 << 5;
inline constexpr long kAlt = 1 << 6;
inline constexpr long kControl = 1 << 7;
inline constexpr long kDouble = 1 << 10;

// The most an idle or a tick line repeats.
inline constexpr long kMostRepeats = 100000;

// One line of a script, read.
struct Line {
    long number = 0;  // in the script, from 1
    Command command = Command::idle;
    long x = 0, y = 0, x2 = 0, y2 = 0;
    long buttons = 0;
    float distance = 0.0f;
    VstKeyCode key{};
    std::string text;        // type: the characters; snapshot: the file
    std::vector<long> path;  // menu: the entries' indices (empty: cancel)
    long count = 1;          // idle and tick: how many times; page: the page
};

namespace detail {

struct CommandForm {
    const char* name;
    Command command;
    const char* form;  // what follows the command
};

inline constexpr CommandForm kCommands[] = {
    {"move", Command::move, "X Y [BUTTONS]"},
    {"down", Command::down, "X Y [BUTTONS]"},
    {"up", Command::up, "X Y [BUTTONS]"},
    {"click", Command::click, "X Y [BUTTONS]"},
    {"drag", Command::drag, "X1 Y1 X2 Y2 [BUTTONS]"},
    {"wheel", Command::wheel, "X Y DISTANCE [BUTTONS]"},
    {"key", Command::key, "NAME"},
    {"type", Command::type, "TEXT"},
    {"menu", Command::menu, "I[/J...] or menu cancel"},
    {"idle", Command::idle, "[N]"},
    {"tick", Command::tick, "[N]"},
    {"page", Command::page, "N"},
    {"snapshot", Command::snapshot, "FILE"},
    {"leave", Command::leave, ""},
};

struct ButtonName {
    const char* name;
    long bit;
};

inline constexpr ButtonName kButtons[] = {{"left", kLeft},       {"middle", kMiddle},   {"right", kRight},
                                          {"shift", kShift},     {"command", kCommand}, {"alt", kAlt},
                                          {"control", kControl}, {"double", kDouble},   {"none", 0}};

struct KeyName {
    const char* name;
    unsigned char virt;
};

inline constexpr KeyName kKeys[] = {
    {"return", VKEY_RETURN}, {"enter", VKEY_ENTER}, {"escape", VKEY_ESCAPE}, {"tab", VKEY_TAB}, {"back", VKEY_BACK},
    {"delete", VKEY_DELETE}, {"left", VKEY_LEFT},   {"right", VKEY_RIGHT},   {"up", VKEY_UP},   {"down", VKEY_DOWN},
    {"home", VKEY_HOME},     {"end", VKEY_END},     {"space", VKEY_SPACE}};

template <class Table>
std::string joinedNames(const Table& table, const char* separator = ", ") {
    std::string names;
    for (const auto& entry : table) names += (names.empty() ? "" : separator) + std::string(entry.name);
    return names;
}

// A whole word that is a decimal number (a sign allowed).
inline bool number(const std::string& word, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return end && *end == 0;
}

// A line as a message quotes it: control bytes as '?', a long one cut (on a character's
// first byte) with "...".
inline std::string shown(const std::string& text) {
    constexpr std::size_t kLongest = 80;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (out.size() >= kLongest && (c & 0xc0) != 0x80) return out + "...";
        out += c < 0x20 || c == 0x7f ? '?' : text[i];
    }
    return out;
}

}  // namespace detail

// The commands, the key names and the button names, as a user reads them.
inline std::string commandNames() { return detail::joinedNames(detail::kCommands); }
inline std::string keyNames() { return detail::joinedNames(detail::kKeys); }
inline std::string buttonNames() { return detail::joinedNames(detail::kButtons); }

// A button word ("left+shift", "34"); false when a name is unknown.
inline bool parseButtons(const std::string& text, long& buttons) {
    if (detail::number(text, buttons)) return true;
    if (text.empty()) return false;
    buttons = 0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        bool known = false;
        for (const auto& b : detail::kButtons)
            if (part == b.name) {
                buttons |= b.bit;
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

// A key name or a single character; false when unknown.
inline bool parseKey(const std::string& text, VstKeyCode& key) {
    key = VstKeyCode();
    if (text.size() == 1) {
        key.character = static_cast<unsigned char>(text[0]);
        return true;
    }
    for (const auto& k : detail::kKeys)
        if (text == k.name) {
            key.virt = k.virt;
            return true;
        }
    return false;
}

// One line of a script. True when it reads: `skip` tells a blank or comment line, else the
// command is in `line`. False with what was wrong and what was expected in `error`.
inline bool parseLine(const std::string& text, Line& line, bool& skip, std::string& error) {
    std::istringstream in(text);
    std::string name;
    skip = !(in >> name) || name[0] == '#';
    if (skip) return true;
    const detail::CommandForm* form = nullptr;
    for (const auto& c : detail::kCommands)
        if (name == c.name) form = &c;
    if (!form) {
        error = "unknown command '" + detail::shown(name) + "' (the commands: " + commandNames() + ")";
        return false;
    }
    line = Line();
    line.command = form->command;
    const std::string expected = std::string("expected ") + form->name + (*form->form ? " " : "") + form->form;

    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    std::size_t at = 0;
    auto numbers = [&](std::initializer_list<long*> values) {
        for (long* v : values)
            if (at >= words.size() || !detail::number(words[at++], *v)) return false;
        return true;
    };
    auto buttons = [&](long fallback) {
        line.buttons = fallback;
        if (at >= words.size()) return true;
        if (parseButtons(words[at], line.buttons)) return ++at, true;
        error = "unknown buttons '" + detail::shown(words[at]) +
                "' (a number, or names joined by '+': " + buttonNames() + ")";
        return false;
    };
    auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };

    switch (line.command) {
        case Command::move:
        case Command::down:
        case Command::up:
        case Command::click:
            if (!numbers({&line.x, &line.y})) return fail(expected);
            if (!buttons(line.command == Command::move ? 0L : kLeft)) return false;
            break;
        case Command::drag:
            if (!numbers({&line.x, &line.y, &line.x2, &line.y2})) return fail(expected);
            if (!buttons(kLeft)) return false;
            break;
        case Command::wheel: {
            if (!numbers({&line.x, &line.y}) || at >= words.size()) return fail(expected);
            char* end = nullptr;
            line.distance = std::strtof(words[at].c_str(), &end);
            if (!end || *end || !std::isfinite(line.distance))
                return fail("bad distance '" + detail::shown(words[at]) + "': " + expected);
            ++at;
            if (!buttons(0)) return false;
            break;
        }
        case Command::key:
            if (at >= words.size()) return fail(expected + " (a single character, or one of " + keyNames() + ")");
            if (!parseKey(words[at], line.key))
                return fail("unknown key '" + detail::shown(words[at]) + "' (a single character, or one of " +
                            keyNames() + ")");
            ++at;
            break;
        case Command::type: {
            // The rest of the line after the command and one separator, spaces kept.
            const std::size_t start = text.find(name) + name.size();
            line.text = start < text.size() ? text.substr(start + 1) : std::string();
            return true;
        }
        case Command::menu:
            if (at >= words.size()) return fail(expected);
            if (words[at] != "cancel") {
                std::stringstream parts(words[at]);
                std::string part;
                long index = 0;
                while (std::getline(parts, part, '/')) {
                    if (!detail::number(part, index) || index < 0)
                        return fail("bad menu path '" + detail::shown(words[at]) + "': " + expected);
                    line.path.push_back(index);
                }
                if (line.path.empty()) return fail("bad menu path '" + detail::shown(words[at]) + "': " + expected);
            }
            ++at;
            break;
        case Command::idle:
        case Command::tick:
            if (at < words.size() &&
                (!detail::number(words[at++], line.count) || line.count < 0 || line.count > kMostRepeats))
                return fail("bad count '" + detail::shown(words[at - 1]) + "': " + expected + ", N from 0 to " +
                            std::to_string(kMostRepeats));
            break;
        case Command::page:
            if (!numbers({&line.count}) || line.count < 0 || line.count > 1000000) return fail(expected);
            break;
        case Command::snapshot:
            if (at >= words.size()) return fail(expected);
            line.text = words[at++];
            break;
        case Command::leave:
            break;
    }
    if (at < words.size()) return fail("too many words from '" + detail::shown(words[at]) + "' on: " + expected);
    return true;
}

// A whole script: every line read, or false with the first bad line's number, the line and
// what was wrong in `error` (line 3 "clik 1 2": unknown command ...).
inline bool parse(const std::string& script, std::vector<Line>& lines, std::string& error) {
    lines.clear();
    std::istringstream in(script);
    std::string text;
    for (long number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        Line line;
        bool skip = false;
        std::string what;
        if (!parseLine(text, line, skip, what)) {
            error = "line " + std::to_string(number) + " \"" + detail::shown(text) + "\": " + what;
            return false;
        }
        line.number = number;
        if (!skip) lines.push_back(std::move(line));
    }
    return true;
}

}  // namespace vst2::script
