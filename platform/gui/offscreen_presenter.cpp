#include "platform/gui/offscreen_presenter.h"

#include "platform/gui/option_menu.h"
#include "platform/gui/text_line.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

COffscreenPresenter::COffscreenPresenter(CFrame* frame, CColor background) : frame_(frame), background_(background) {
    const CRect size = frame_ ? frame_->getViewSize() : CRect();
    image_ = std::make_unique<COffscreenContext>(size.width() > 0 ? size.width() : 1,
                                                 size.height() > 0 ? size.height() : 1, background_);
    damage_ = size;
    if (frame_) frame_->setPresenter(this);
}

COffscreenPresenter::~COffscreenPresenter() {
    if (frame_) frame_->setPresenter(nullptr);
}

void COffscreenPresenter::frameClosed() { frame_ = nullptr; }

void COffscreenPresenter::frameSizeChanged(const CRect& size) {
    image_ = std::make_unique<COffscreenContext>(size.width() > 0 ? size.width() : 1,
                                                 size.height() > 0 ? size.height() : 1, background_);
    damage_ = size;
}

void COffscreenPresenter::invalidRect(const CRect& rect) { damage_.unite(rect); }

void COffscreenPresenter::update() {
    if (!frame_ || damage_.isEmpty()) return;
    const CRect area = damage_;
    damage_ = CRect();
    image_->setOffset(CPoint(0, 0));
    image_->setClipRect(area);
    // What was there goes: views that draw with transparency draw over the background.
    image_->setFillColor(background_);
    image_->fillRect(area);
    frame_->drawRect(image_.get(), area);
    image_->resetClipRect();
}

COffscreenContext& COffscreenPresenter::image() {
    update();
    return *image_;
}

bool COffscreenPresenter::writePng(const char* path) { return image().writePng(path); }

bool COffscreenPresenter::getCurrentMouseLocation(CPoint& where) const {
    where = mouse_;
    return mouse_.h >= 0 && mouse_.v >= 0;
}

void COffscreenPresenter::mouseMove(CPoint where, long buttons) {
    mouse_ = where;
    buttons_ = buttons;
    if (frame_) frame_->onMouseMoved(where, buttons);
}

void COffscreenPresenter::mouseDown(CPoint where, long buttons) {
    mouse_ = where;
    buttons_ = buttons;
    if (frame_) frame_->onMouseDown(where, buttons);
}

void COffscreenPresenter::mouseUp(CPoint where, long buttons) {
    mouse_ = where;
    buttons_ = 0;
    if (frame_) frame_->onMouseUp(where, buttons);
}

void COffscreenPresenter::click(CPoint where, long buttons) {
    mouseDown(where, buttons);
    mouseUp(where, buttons);
}

void COffscreenPresenter::drag(CPoint from, CPoint to, long buttons) {
    mouseDown(from, buttons);
    const CCoord dx = to.h - from.h;
    const CCoord dy = to.v - from.v;
    const CCoord steps = std::max(std::labs(dx), std::labs(dy));
    for (CCoord i = 1; i <= steps; ++i) mouseMove(CPoint(from.h + dx * i / steps, from.v + dy * i / steps), buttons);
    mouseUp(to, buttons);
}

bool COffscreenPresenter::wheel(CPoint where, float distance, long buttons) {
    mouse_ = where;
    return frame_ && frame_->onWheel(where, distance, buttons);
}

long COffscreenPresenter::key(const VstKeyCode& code) {
    if (!frame_) return -1;
    VstKeyCode k = code;
    return frame_->onKeyDown(k);
}

void COffscreenPresenter::typeText(const char* text) {
    // A character a key, as a keyboard types it (UTF-8 in, code points to the views).
    const std::size_t length = text ? std::strlen(text) : 0;
    for (std::size_t i = 0; i < length;) {
        std::uint32_t codePoint = 0;
        i += qgui::utf8Decode(text + i, length - i, codePoint);
        VstKeyCode k{};
        if (codePoint == ' ')
            k.virt = VKEY_SPACE;
        else
            k.character = static_cast<std::int32_t>(codePoint);
        key(k);
    }
}

void COffscreenPresenter::requestClipboardText() {
    if (frame_) frame_->pasteText(clipboard_.data(), clipboard_.size());
}

void COffscreenPresenter::leave() {
    if (frame_) {
        CPoint p = mouse_;
        frame_->onMouseExited(p, 0);
    }
    mouse_ = CPoint(-1, -1);
}

void COffscreenPresenter::idle(int times) {
    for (int i = 0; i < times && frame_; ++i) frame_->idle();
}

void COffscreenPresenter::queueMenuChoice(std::vector<long> path) { menuAnswers_.push_back(std::move(path)); }

CMenuChoice COffscreenPresenter::popupMenu(COptionMenu& menu, const CRect&) {
    std::string line = std::to_string(menu.getTag()) + ":";
    for (long i = 0; i < menu.getNbEntries(); ++i) {
        const CMenuItem* item = menu.getEntry(i);
        line += i ? " | " : " ";
        if (item->isSeparator()) {
            line += "-";
            continue;
        }
        if (menu.isEntryChecked(i)) line += "[x] ";
        if (!item->isEnabled()) line += "(off) ";
        line += item->getTitle();
        if (item->getSubmenu()) line += " >";
    }
    menuLog_.push_back(line);

    CMenuChoice choice;
    if (menuAnswers_.empty()) return choice;
    const std::vector<long> path = std::move(menuAnswers_.front());
    menuAnswers_.pop_front();
    COptionMenu* current = &menu;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i + 1 == path.size()) {
            choice.menu = current;
            choice.index = path[i];
            break;
        }
        current = current->getSubMenu(path[i]);
        if (!current) break;  // a path through an entry without a sub-menu: dismissed
    }
    return choice;
}

// ---------------------------------------------------------------------------------------
// Scripts

bool COffscreenPresenter::parseButtons(const std::string& text, long& buttons) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end && *end == 0) {
        buttons = number;
        return true;
    }
    static const struct {
        const char* name;
        long bit;
    } kNames[] = {{"left", kLButton},  {"middle", kMButton},     {"right", kRButton},
                  {"shift", kShift},   {"command", kControl},    {"alt", kAlt},
                  {"control", kApple}, {"double", kDoubleClick}, {"none", 0}};
    buttons = 0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        bool known = false;
        for (const auto& n : kNames)
            if (part == n.name) {
                buttons |= n.bit;
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

bool COffscreenPresenter::parseKey(const std::string& text, VstKeyCode& key) {
    key = VstKeyCode();
    if (text.size() == 1) {
        key.character = static_cast<unsigned char>(text[0]);
        return true;
    }
    static const struct {
        const char* name;
        unsigned char virt;
    } kKeys[] = {{"return", VKEY_RETURN}, {"enter", VKEY_ENTER},   {"escape", VKEY_ESCAPE}, {"tab", VKEY_TAB},
                 {"back", VKEY_BACK},     {"delete", VKEY_DELETE}, {"left", VKEY_LEFT},     {"right", VKEY_RIGHT},
                 {"up", VKEY_UP},         {"down", VKEY_DOWN},     {"home", VKEY_HOME},     {"end", VKEY_END},
                 {"space", VKEY_SPACE}};
    for (const auto& k : kKeys)
        if (text == k.name) {
            key.virt = k.virt;
            return true;
        }
    return false;
}

namespace {
bool readLong(std::istringstream& in, long& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return end && *end == 0;
}

bool readButtons(std::istringstream& in, long& buttons, long fallback) {
    std::string word;
    if (!(in >> word)) {
        buttons = fallback;
        return true;
    }
    return COffscreenPresenter::parseButtons(word, buttons);
}

bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}
}  // namespace

bool COffscreenPresenter::runLine(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string command;
    if (!(in >> command) || command[0] == '#') return true;

    long x = 0, y = 0, x2 = 0, y2 = 0, buttons = 0;
    if (command == "move" || command == "down" || command == "up" || command == "click") {
        const long fallback = command == "move" ? 0L : static_cast<long>(kLButton);
        if (!readLong(in, x) || !readLong(in, y)) return error = "expected X Y", false;
        if (!readButtons(in, buttons, fallback)) return error = "unknown buttons", false;
        if (!atEnd(in)) return error = "too many words", false;
        const CPoint p(x, y);
        if (command == "move")
            mouseMove(p, buttons);
        else if (command == "down")
            mouseDown(p, buttons);
        else if (command == "up")
            mouseUp(p, buttons);
        else
            click(p, buttons);
        return true;
    }
    if (command == "drag") {
        if (!readLong(in, x) || !readLong(in, y) || !readLong(in, x2) || !readLong(in, y2))
            return error = "expected X1 Y1 X2 Y2", false;
        if (!readButtons(in, buttons, kLButton)) return error = "unknown buttons", false;
        if (!atEnd(in)) return error = "too many words", false;
        drag(CPoint(x, y), CPoint(x2, y2), buttons);
        return true;
    }
    if (command == "wheel") {
        std::string d;
        if (!readLong(in, x) || !readLong(in, y) || !(in >> d)) return error = "expected X Y DISTANCE", false;
        char* end = nullptr;
        const float distance = std::strtof(d.c_str(), &end);
        if (!end || *end) return error = "bad distance", false;
        if (!readButtons(in, buttons, 0)) return error = "unknown buttons", false;
        if (!atEnd(in)) return error = "too many words", false;
        wheel(CPoint(x, y), distance, buttons);
        return true;
    }
    if (command == "key") {
        std::string name;
        VstKeyCode k{};
        if (!(in >> name) || !parseKey(name, k)) return error = "unknown key", false;
        if (!atEnd(in)) return error = "too many words", false;
        key(k);
        return true;
    }
    if (command == "type") {
        const size_t at = line.find("type") + 4;
        std::string text = at < line.size() ? line.substr(at + 1) : std::string();
        typeText(text.c_str());
        return true;
    }
    if (command == "menu") {
        std::string path;
        if (!(in >> path)) return error = "expected a path or cancel", false;
        if (!atEnd(in)) return error = "too many words", false;
        std::vector<long> indices;
        if (path != "cancel") {
            std::stringstream parts(path);
            std::string part;
            while (std::getline(parts, part, '/')) {
                char* end = nullptr;
                const long index = std::strtol(part.c_str(), &end, 10);
                if (part.empty() || !end || *end) return error = "bad menu path", false;
                indices.push_back(index);
            }
        }
        queueMenuChoice(std::move(indices));
        return true;
    }
    if (command == "idle") {
        long times = 1;
        if (!atEnd(in)) {
            std::istringstream again(line);
            again >> command;
            if (!readLong(again, times) || times < 0 || times > 100000) return error = "bad count", false;
        }
        idle(static_cast<int>(times));
        return true;
    }
    if (command == "page") {
        long page = 0;
        if (!readLong(in, page) || page < 0 || page > INT_MAX) return error = "expected a page number", false;
        if (!atEnd(in)) return error = "too many words", false;
        if (frame_ && frame_->getEditor()) frame_->getEditor()->showEditorPage(static_cast<int>(page));
        return true;
    }
    if (command == "snapshot") {
        std::string file;
        if (!(in >> file)) return error = "expected a file", false;
        if (!atEnd(in)) return error = "too many words", false;
        if (!writePng(file.c_str())) return error = "cannot write " + file, false;
        return true;
    }
    if (command == "leave") {
        leave();
        return true;
    }
    error = "unknown command " + command;
    return false;
}

bool COffscreenPresenter::runScript(const std::string& script, std::string& error) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string what;
        if (!runLine(line, what)) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The presenter of an editor shown for a command-line host

namespace {

class HostedOffscreenPresenter : public COffscreenPresenter {
public:
    HostedOffscreenPresenter(CFrame& frame, std::string png, std::string script)
        : COffscreenPresenter(&frame), png_(std::move(png)), script_(std::move(script)) {}

    void frameIdle() override {
        if (played_) return;
        played_ = true;
        if (script_.empty()) return;
        std::ifstream in(script_);
        if (!in) {
            std::fprintf(stderr, "editor script: cannot read '%s'\n", script_.c_str());
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!runScript(text.str(), error))
            std::fprintf(stderr, "editor script '%s': %s\n", script_.c_str(), error.c_str());
    }

    void frameClosing() override {
        if (!writePng(png_.c_str())) std::fprintf(stderr, "editor image: cannot write '%s'\n", png_.c_str());
    }

private:
    std::string png_;
    std::string script_;
    bool played_ = false;
};

}  // namespace

COffscreenPresenter* makeHostedOffscreenPresenter(CFrame& frame, const char* pngPath, const char* scriptPath) {
    return new HostedOffscreenPresenter(frame, pngPath ? pngPath : "", scriptPath ? scriptPath : "");
}
