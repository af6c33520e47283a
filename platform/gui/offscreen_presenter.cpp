/*
 * Presents a frame into an image in memory and drives it the way a scripted user would.
 * Invalidation is merged into one damage rectangle that update() repaints only when the image is
 * asked for. The event methods record the pointer and buttons and then call the frame. popupMenu
 * logs each menu as a line of text and answers from a queue of entry paths, filled by
 * queueMenuChoice or by menu lines of a script. runScript parses a script and runs its lines,
 * stopping at the first failing line, at a menu answer the menu could not take, or at a script
 * answer no menu used. The hosted subclass plays its script file at the frame's second idle and
 * writes the PNG as the frame closes.
 */
#include "platform/gui/offscreen_presenter.h"

#include "platform/gui/option_menu.h"
#include "platform/gui/text_line.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

COffscreenPresenter::COffscreenPresenter(CFrame* frame, CColor background) : frame_(frame), background_(background) {
    const CRect size = frame_ ? frame_->getViewSize() : CRect();
    // The image is at least 1x1, even for a frame of zero size.
    image_ = std::make_unique<COffscreenContext>(size.width() > 0 ? size.width() : 1,
                                                 size.height() > 0 ? size.height() : 1, background_);
    damage_ = size;
    // Attaching through setPresenter leaves the presenter kept by its caller, not owned by the
    // frame.
    if (frame_) frame_->setPresenter(this);
}

COffscreenPresenter::~COffscreenPresenter() {
    // When the frame has closed first, frameClosed has already nulled frame_, and nothing is sent
    // to it.
    if (frame_) frame_->setPresenter(nullptr);
}

void COffscreenPresenter::frameClosed() { frame_ = nullptr; }

void COffscreenPresenter::frameSizeChanged(const CRect& size) {
    image_ = std::make_unique<COffscreenContext>(size.width() > 0 ? size.width() : 1,
                                                 size.height() > 0 ? size.height() : 1, background_);
    // The damage is replaced, not merged, because the new image has none of the old content.
    damage_ = size;
}

// A union: (0, 0, 10, 10) and (20, 20, 30, 30) give (0, 0, 30, 30), so the space between them is
// repainted too.
void COffscreenPresenter::invalidRect(const CRect& rect) { damage_.unite(rect); }

void COffscreenPresenter::update() {
    if (!frame_ || damage_.isEmpty()) return;
    const CRect area = damage_;
    // The damage is cleared before drawing, so invalidation caused during drawRect is kept for the
    // next update.
    damage_ = CRect();
    image_->setOffset(CPoint(0, 0));
    image_->setClipRect(area);
    // What was there goes: views that draw with transparency draw over the background.
    image_->setFillColor(background_);
    // Views that draw with transparency are drawn over the background, not over the previous
    // image.
    image_->fillRect(area);
    frame_->drawRect(image_.get(), area);
    image_->resetClipRect();
}

COffscreenContext& COffscreenPresenter::image() {
    // The image is brought up to date before it is handed out.
    update();
    return *image_;
}

bool COffscreenPresenter::writePng(const char* path) { return image().writePng(path); }

bool COffscreenPresenter::getCurrentMouseLocation(CPoint& where) const {
    where = mouse_;
    // The position is unknown before any event and after leave().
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
    // The stored buttons are cleared, but the frame still gets the buttons of the release.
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
    // One move per pixel along the longer axis. From (10, 10) to (14, 12), steps is 4 and the
    // moves are (11, 10), (12, 11), (13, 11), (14, 12). Equal points give no moves.
    const CCoord steps = std::max(std::labs(dx), std::labs(dy));
    for (CCoord i = 1; i <= steps; ++i) mouseMove(CPoint(from.h + dx * i / steps, from.v + dy * i / steps), buttons);
    mouseUp(to, buttons);
}

bool COffscreenPresenter::wheel(CPoint where, float distance, long buttons) {
    mouse_ = where;
    // The stored buttons are left unchanged.
    return frame_ && frame_->onWheel(where, distance, buttons);
}

long COffscreenPresenter::key(const VstKeyCode& code) {
    if (!frame_) return -1;
    // The copy is needed because the frame's onKeyDown takes a reference it may change.
    VstKeyCode k = code;
    return frame_->onKeyDown(k);
}

void COffscreenPresenter::typeText(const char* text) {
    // A character a key, as a keyboard types it (UTF-8 in, code points to the views).
    const std::size_t length = text ? std::strlen(text) : 0;
    for (std::size_t i = 0; i < length;) {
        std::uint32_t codePoint = 0;
        // The offset moves on by what utf8Decode returns for each character.
        i += qgui::utf8Decode(text + i, length - i, codePoint);
        VstKeyCode k{};
        // A space goes as the space virtual key and every other code point as a character; only
        // key-downs are sent.
        if (codePoint == ' ')
            k.virt = VKEY_SPACE;
        else
            k.character = static_cast<std::int32_t>(codePoint);
        key(k);
    }
}

void COffscreenPresenter::requestClipboardText() {
    // The clipboard text is handed over at once, so the paste finishes inside the focus view's
    // request.
    if (frame_) frame_->pasteText(clipboard_.data(), clipboard_.size());
}

void COffscreenPresenter::leave() {
    if (frame_) {
        CPoint p = mouse_;
        // The frame gets the last known position, and after that the position becomes unknown.
        frame_->onMouseExited(p, 0);
    }
    mouse_ = CPoint(-1, -1);
}

void COffscreenPresenter::idle(int times) {
    // The loop stops early if the frame closes during one of the idles.
    for (int i = 0; i < times && frame_; ++i) frame_->idle();
}

// A line number of 0 marks the answer as not coming from a script: it is never checked for
// clickability and never reported as unused.
void COffscreenPresenter::queueMenuChoice(std::vector<long> path) { menuAnswers_.push_back({std::move(path), 0}); }

namespace {

// Why a user could not click the entry that `path` names in `menu`; empty when one can.
std::string unclickable(const COptionMenu& menu, const std::vector<long>& path) {
    const COptionMenu* current = &menu;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const long n = current->getNbEntries();
        const std::string where = i == 0 ? "the menu" : "its sub-menu " + std::to_string(path[i - 1]);
        // A path {5} in a 3-entry menu gives "entry 5 is not there: the menu has 3 entries (0 to
        // 2)".
        if (path[i] < 0 || path[i] >= n)
            return "entry " + std::to_string(path[i]) + " is not there: " + where + " has " + std::to_string(n) +
                   (n == 1 ? " entry" : " entries") + (n > 0 ? " (0 to " + std::to_string(n - 1) + ")" : "");
        const CMenuItem* item = current->getEntry(path[i]);
        const std::string entry = "entry " + std::to_string(path[i]) + " of " + where;
        if (item->isSeparator()) return entry + " is a separator";
        if (!item->isEnabled()) return entry + " (\"" + item->getTitle() + "\") is disabled";
        // The last entry of the path must not open a sub-menu, and every earlier one must.
        if (i + 1 == path.size()) {
            if (item->getSubmenu()) return entry + " (\"" + item->getTitle() + "\") opens a sub-menu";
        } else if (!item->getSubmenu()) {
            return entry + " (\"" + item->getTitle() + "\") holds no sub-menu";
        }
        if (item->getSubmenu()) current = item->getSubmenu();
    }
    return {};
}

std::string pathText(const std::vector<long>& path) {
    std::string text;
    // {2, 1} gives "2/1", and an empty path gives "cancel".
    for (const long i : path) text += (text.empty() ? "" : "/") + std::to_string(i);
    return text.empty() ? "cancel" : text;
}

}  // namespace

CMenuChoice COffscreenPresenter::popupMenu(COptionMenu& menu, const CRect&) {
    // The logged line looks like "7: [x] Sine | - | (off) Saw | More >": the tag, then the entries
    // with separators as "-".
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
    // With no answer queued, the menu counts as dismissed: menu null, index -1.
    if (menuAnswers_.empty()) return choice;
    const MenuAnswer answer = std::move(menuAnswers_.front());
    menuAnswers_.pop_front();
    const std::vector<long>& path = answer.path;
    // Only the first refusal is kept; runScript checks for it after each line.
    if (answer.line > 0 && menuAnswerRefused_.empty()) {
        const std::string why = unclickable(menu, path);
        if (!why.empty())
            menuAnswerRefused_ = "line " + std::to_string(answer.line) + " \"menu " + pathText(path) +
                                 "\": the pop-up menu " + std::to_string(menu.getTag()) + " cannot take it: " + why;
    }
    COptionMenu* current = &menu;
    // The path is still followed after a refusal, so the frame gets a choice even when the script
    // will fail. An empty path leaves the menu dismissed.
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

// The script's buttons are the views' button word.
static_assert(vst2::script::kLeft == kLButton && vst2::script::kMiddle == kMButton &&
              vst2::script::kRight == kRButton && vst2::script::kShift == kShift &&
              vst2::script::kCommand == kControl && vst2::script::kAlt == kAlt && vst2::script::kControl == kApple &&
              vst2::script::kDouble == kDoubleClick);

bool COffscreenPresenter::parseButtons(const std::string& text, long& buttons) {
    return vst2::script::parseButtons(text, buttons);
}

bool COffscreenPresenter::parseKey(const std::string& text, VstKeyCode& key) {
    return vst2::script::parseKey(text, key);
}

bool COffscreenPresenter::showPage(long page, std::string& refusal) {
    // The frame's editor is fetched here each time, because the frame may already have closed.
    VSTGUIEditorInterface* editor = frame_ ? frame_->getEditor() : nullptr;
    if (!editor) {
        refusal = "no editor to show a page";
        return false;
    }
    return showEditorPageIfAny(*editor, page, refusal);
}

bool COffscreenPresenter::run(const vst2::script::Line& line, std::string& error) {
    using vst2::script::Command;
    const CPoint p(line.x, line.y);
    // Only the page and snapshot lines can fail here; every other command runs and reports
    // success.
    switch (line.command) {
        case Command::move:
            mouseMove(p, line.buttons);
            break;
        case Command::down:
            mouseDown(p, line.buttons);
            break;
        case Command::up:
            mouseUp(p, line.buttons);
            break;
        case Command::click:
            click(p, line.buttons);
            break;
        case Command::drag:
            drag(p, CPoint(line.x2, line.y2), line.buttons);
            break;
        case Command::wheel:
            wheel(p, line.distance, line.buttons);
            break;
        case Command::key:
            key(line.key);
            break;
        case Command::type:
            typeText(line.text.c_str());
            break;
        case Command::menu:
            // The answer keeps its line number so that a refusal or an unused answer can name the
            // line.
            menuAnswers_.push_back({line.path, line.number});
            break;
        case Command::idle:
            // As the host's idle call: the editor's, which for ours runs the frame's idle only
            // when it is not already inside one, then the frame's.
            for (long i = 0; i < line.count && frame_; ++i) {
                if (VSTGUIEditorInterface* editor = frame_->getEditor()) editor->doIdleStuff();
                if (frame_) frame_->idle();
            }
            break;
        case Command::tick:
            // Without a frame or an editor the ticks are dropped.
            if (VSTGUIEditorInterface* editor = frame_ ? frame_->getEditor() : nullptr)
                editor->tickEffectTimer(static_cast<int>(line.count));
            break;
        case Command::page:
            if (!showPage(line.count, error)) return false;
            break;
        case Command::snapshot:
            // The comma expression sets the error and then returns false.
            if (!writePng(line.text.c_str())) return error = "snapshot: cannot write '" + line.text + "'", false;
            break;
        case Command::leave:
            leave();
            break;
    }
    return true;
}

bool COffscreenPresenter::runScript(const std::string& script, std::string& error) {
    std::vector<vst2::script::Line> lines;
    // A parse error runs no line at all.
    if (!vst2::script::parse(script, lines, error)) return false;
    // A refusal left over from earlier menus would otherwise fail the first line of this script.
    menuAnswerRefused_.clear();
    for (const vst2::script::Line& line : lines) {
        std::string what;
        if (!run(line, what)) {
            error = "line " + std::to_string(line.number) + ": " + what;
            return false;
        }
        if (!menuAnswerRefused_.empty()) {
            error = std::move(menuAnswerRefused_);
            menuAnswerRefused_.clear();
            return false;
        }
    }
    // A menu answer of the script that no pop-up took was never played (the line before it
    // opened none): the first such line fails the script, and the script's answers go.
    const auto pending = std::find_if(menuAnswers_.begin(), menuAnswers_.end(),
                                      [](const MenuAnswer& answer) { return answer.line > 0; });
    if (pending == menuAnswers_.end()) return true;
    error = "line " + std::to_string(pending->line) + " \"menu " + pathText(pending->path) +
            "\": no pop-up menu took it (a menu line answers the next pop-up that a line after it opens)";
    // Only the script's answers are removed; ones queued through queueMenuChoice stay for later
    // menus.
    std::erase_if(menuAnswers_, [](const MenuAnswer& answer) { return answer.line > 0; });
    return false;
}

// ---------------------------------------------------------------------------------------
// The presenter of an editor shown for a command-line host

namespace {

// Lets a command-line host show an editor as an image. stage_ moves from Opened to Ready to Played
// on successive frame idles, so the script runs once, at the second idle.
class HostedOffscreenPresenter : public COffscreenPresenter {
public:
    HostedOffscreenPresenter(CFrame& frame, std::string png, std::string script)
        : COffscreenPresenter(&frame), png_(std::move(png)), script_(std::move(script)) {}

    void frameIdle() override {
        switch (stage_) {
            case Stage::Opened:
                // The editor's first idle: the effect's timer ticks once first; the editor's
                // own first work follows this call, and the script waits for the next.
                stage_ = Stage::Ready;
                if (VSTGUIEditorInterface* editor = hostedEditor()) editor->tickEffectTimer(1);
                return;
            case Stage::Ready:
                stage_ = Stage::Played;
                play();
                return;
            case Stage::Played:
                return;
        }
    }

    CMenuChoice popupMenu(COptionMenu& menu, const CRect& where) override {
        // The base class logs every menu it shows, so a longer log means there is a new line to
        // report to the host.
        const std::size_t avant = menuLog().size();
        const CMenuChoice choice = COffscreenPresenter::popupMenu(menu, where);
        if (VSTGUIEditorInterface* editor = hostedEditor(); editor && menuLog().size() > avant)
            editor->testReport(vst2::TestReport::menuOpened, menuLog().back());
        return choice;
    }

    void frameClosing() override {
        // The frame's views are still there at this point, and writePng brings the image up to
        // date before it writes.
        if (!writePng(png_.c_str())) std::fprintf(stderr, "editor image: cannot write '%s'\n", png_.c_str());
    }

protected:
    bool showPage(long page, std::string& refusal) override {
        if (COffscreenPresenter::showPage(page, refusal)) return true;
        // The refusal is remembered so that play reports it as pageRefused rather than
        // scriptFailed.
        pageRefused_ = true;
        return false;
    }

private:
    enum class Stage { Opened, Ready, Played };

    VSTGUIEditorInterface* hostedEditor() const { return frame() ? frame()->getEditor() : nullptr; }

    void play() {
        // With no script path the editor is only drawn and then written out.
        if (script_.empty()) return;
        std::ifstream in(script_);
        std::string error;
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            if (runScript(text.str(), error)) return;
        } else {
            error = "the editor could not read the script handed to it ('" + script_ + "')";
        }
        // The host names the script as its user gave it; a host that does not hear the
        // report leaves it said here.
        const VSTGUIEditorInterface* editor = hostedEditor();
        const auto report = pageRefused_ ? vst2::TestReport::pageRefused : vst2::TestReport::scriptFailed;
        if (!editor || !editor->testReport(report, error)) std::fprintf(stderr, "editor script: %s\n", error.c_str());
    }

    std::string png_;
    std::string script_;
    Stage stage_ = Stage::Opened;
    bool pageRefused_ = false;
};

}  // namespace

// Null paths become empty strings, and an empty script path plays nothing. The frame that calls
// this marks the result as its own and deletes it when it closes.
COffscreenPresenter* makeHostedOffscreenPresenter(CFrame& frame, const char* pngPath, const char* scriptPath) {
    return new HostedOffscreenPresenter(frame, pngPath ? pngPath : "", scriptPath ? scriptPath : "");
}
