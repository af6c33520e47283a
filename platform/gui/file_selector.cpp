/*
 * Runs a modal chooser of a file to open or save, or of a folder, and hands back one path.
 * CNewFileSelector::runModal takes the first answer it can get: the editor's test hook, then a
 * desktop chooser started with posix_spawn whose first line of standard output is the answer, then
 * OwnChooser, a WindowClient drawn in an X11Window of the kit. runOwnChooser pumps window events
 * until a handler moves OwnChooser's state out of running. The chooser's path field, a bounded
 * TextLine, is the answer it returns. The same length bound applies on every path.
 */
#include "platform/gui/file_selector.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/text_line.h"
#include "platform/gui/window_client.h"
#include "platform/gui/x11_window.h"
#include "platform/vst2/vst2_abi.h"

extern char** environ;

// Fails the build if the host's test hook answer buffer stops being exactly one byte larger than
// the longest answer a chooser may return, so both sources bound a choice alike.
static_assert(qgui::kLongestAnswer + 1 == vst2::kTestHookAnswerSize, "a host's answer is a chooser's");

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) { return new CNewFileSelector(parent, style); }

const char* CNewFileSelector::getSelectedFile(int index) const {
    // Negative and too-large indexes both give null, so the cast below only ever sees a valid
    // index.
    if (index < 0 || index >= getNumSelectedFiles()) return nullptr;
    return selected_[static_cast<std::size_t>(index)].c_str();
}

bool CNewFileSelector::runModal() {
    // Cleared first, so a cancelled or failed run leaves getNumSelectedFiles at 0.
    selected_.clear();
    std::string chosen;
    bool ok = false;
    VSTGUIEditorInterface* editor = parent_ ? parent_->getEditor() : nullptr;
    // When the hook answers, no chooser runs at all; an empty answer counts as cancelled.
    if (editor && editor->testHook(vst2::TestHook::fileSelectorAnswer, chosen)) {
        ok = !chosen.empty();
    } else {
        qgui::ChooserRequest request;
        // kSelectFile, and any style not matched here, opens a file.
        request.kind = style_ == kSelectSaveFile    ? qgui::ChooserKind::saveFile
                       : style_ == kSelectDirectory ? qgui::ChooserKind::folder
                                                    : qgui::ChooserKind::openFile;
        request.title = title_;
        request.folder = initialDirectory_;
        request.saveName = defaultSaveName_;
        request.parentWindow = parentWindow_;
        // zenity is preferred over kdialog. A desktop chooser that is cancelled or fails returns
        // false without falling back to the chooser of our own; that one runs only when neither
        // program is found.
        std::string program = qgui::findOnPath("zenity");
        if (program.empty()) program = qgui::findOnPath("kdialog");
        ok = program.empty() ? qgui::runOwnChooser(request, chosen) : qgui::runDesktopChooser(program, request, chosen);
    }
    // At most one path is ever stored.
    if (ok) selected_.push_back(chosen);
    return ok;
}

namespace qgui {

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    // An empty path is refused without calling stat; stat follows symbolic links, so a link to a
    // folder counts as a folder (and below, a link to a file as a file).
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string startFolder(const ChooserRequest& request) {
    // Falls back from the requested folder to HOME and then to the root, each taken only if it
    // exists as a folder.
    if (isFolder(request.folder)) return request.folder;
    const char* home = std::getenv("HOME");
    if (home && isFolder(home)) return home;
    return "/";
}

std::string withSlash(std::string folder) {
    // "" becomes "/", "/tmp" becomes "/tmp/", and "/tmp/" is unchanged.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string baseName(const std::string& program) {
    const std::size_t slash = program.find_last_of('/');
    // "/usr/bin/kdialog" gives "kdialog"; a name without a slash is returned whole.
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

}  // namespace

std::string findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    // No PATH, a null program or an empty name all give an empty result.
    if (!path || !program || !*program) return {};
    const std::string list(path);
    std::size_t start = 0;
    for (;;) {
        // Splits PATH at colons: "/usr/bin::/bin" yields "/usr/bin", "" and "/bin", and the last
        // piece runs to the end of the string when no colon follows.
        const std::size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only absolute folders: a relative one would name a program after the host's
        // current folder.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = withSlash(folder) + program;
            // The first folder in PATH order holding a regular file this process may execute wins.
            if (isFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        // Returns only after the last piece has been tried.
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

std::vector<std::string> desktopChooserArguments(const std::string& program, const ChooserRequest& request) {
    const std::string folder = withSlash(startFolder(request));
    std::vector<std::string> args{program};
    // The program is recognised by its file name alone; any other name is given zenity's
    // arguments.
    if (baseName(program) == "kdialog") {
        args.insert(args.end(), {"--title", request.title});
        switch (request.kind) {
            case ChooserKind::openFile:
                args.insert(args.end(), {"--getopenfilename", folder});
                break;
            case ChooserKind::saveFile:
                // For a save, kdialog starts at the folder plus the proposed name, for example
                // "/home/u/" + "song.wav".
                args.insert(args.end(), {"--getsavefilename", folder + request.saveName});
                break;
            case ChooserKind::folder:
                args.insert(args.end(), {"--getexistingdirectory", folder});
                break;
        }
        return args;
    }
    args.push_back("--file-selection");
    args.push_back("--title=" + request.title);
    if (request.kind == ChooserKind::saveFile) args.push_back("--save");
    if (request.kind == ChooserKind::folder) args.push_back("--directory");
    // The trailing slash from withSlash makes zenity open inside the folder; a save appends the
    // proposed name.
    args.push_back("--filename=" + folder + (request.kind == ChooserKind::saveFile ? request.saveName : ""));
    return args;
}

bool runDesktopChooser(const std::string& program, const ChooserRequest& request, std::string& chosen) {
    const std::vector<std::string> args = desktopChooserArguments(program, request);
    std::vector<char*> argv;
    // argv points into args, which stays alive until posix_spawn has returned.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2];
    // Both pipe ends are close-on-exec, so no spawned child inherits them; dup2 clears the flag on
    // the child's descriptor 1, leaving the write end only as its standard output.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The chooser reads nothing from standard input and its error output is discarded; only
    // standard output reaches this process.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn, not posix_spawnp: program is already an absolute path, and it runs without a
    // shell, so the title and folder reach it as single arguments.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed before reading; while it stayed open, read would never see
    // end of file.
    close(out[1]);
    if (failed) {
        // On a failed spawn there is no child to wait for, so only the read end remains to close.
        close(out[0]);
        return false;
    }
    // A path, a line: more than a few pages is no answer of a chooser.
    constexpr std::size_t kMostRead = kLongestAnswer + 1;
    std::string text;
    char buffer[4096];
    for (;;) {
        // Reads until end of file even past the limit, so a chatty child never blocks on a full
        // pipe. Text stops growing once it holds kMostRead (65536) bytes, though the last append
        // may overshoot by up to 4095 bytes.
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (text.size() < kMostRead) text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // Retried when a signal interrupts; waiting reaps the child so it does not linger as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A non-zero exit status, or death by a signal, reads as no choice.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // Only the first line is the answer; this also drops the trailing newline.
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    // An answer of kMostRead bytes or more is refused, so at most kLongestAnswer (65535) bytes
    // come back.
    if (text.empty() || text.size() >= kMostRead) return false;
    chosen = text;
    return true;
}

// ---------------------------------------------------------------------------------------
// The chooser of our own: a path field, the current folder's entries (folders first, then
// files, each sorted by name; hidden entries left out) and two buttons. A click on a
// folder enters it, on a file puts it in the field; a double click on a file, Return or the
// accept button accepts the field; Escape, the cancel button or the window's close button
// cancel. Typing edits the field.

namespace {

constexpr int kChooserWidth = 480;
constexpr int kChooserHeight = 360;
constexpr int kMargin = 10;
constexpr int kFieldTop = 34;
constexpr int kFieldHeight = 22;
constexpr int kListTop = 64;
constexpr int kRowHeight = 18;
// The list holds 14 rows of 18 pixels, 252 pixels from y 64 to 316, above the buttons at 328.
constexpr int kRows = 14;
constexpr int kButtonTop = 328;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
// Cancel spans x 300 to 380 (480 - 160 - 20) and accept x 390 to 470.
constexpr int kCancelLeft = kChooserWidth - 2 * kButtonWidth - 2 * kMargin;
constexpr int kAcceptLeft = kChooserWidth - kButtonWidth - kMargin;

constexpr CColor kChooserBack{43, 47, 54, 255};
constexpr CColor kChooserList{30, 34, 40, 255};
constexpr CColor kChooserText{232, 232, 232, 255};
constexpr CColor kChooserFolder{156, 200, 255, 255};
constexpr CColor kChooserPicked{61, 111, 180, 255};
constexpr CColor kChooserButton{74, 80, 90, 255};
constexpr CColor kFieldText{16, 16, 16, 255};

// Takes a size and turns it into a rectangle whose right and bottom edges are exclusive.
void fill(CDrawContext& context, const CColor& colour, CCoord left, CCoord top, CCoord width, CCoord height) {
    context.setFillColor(colour);
    context.fillRect(CRect(left, top, left + width, top + height));
}

// Draws without filling the rectangle first, so the colour already behind the text shows through.
void text(CDrawContext& context, const std::string& s, const CColor& colour, const CRect& rect,
          CHoriTxtAlign align = kLeftText) {
    context.setFontColor(colour);
    context.drawString(s.c_str(), rect, false, align);
}

class OwnChooser : public WindowClient {
public:
    // Entering the start folder puts its path in the field; a save then appends the proposed name.
    explicit OwnChooser(const ChooserRequest& request) : request_(request) {
        enter(startFolder(request));
        if (request.kind == ChooserKind::saveFile) setField(field() + request.saveName);
    }

    enum class State { running, accepted, cancelled };
    State state() const { return state_; }
    const std::string& field() const { return field_.text(); }
    void setWindow(X11Window* window) { window_ = window; }

    // Repaints the whole window every time, ignoring the damaged area, through a fresh context
    // over the given cairo context.
    void windowDraw(cairo_t* cr, int, int, int, int) override {
        CDrawContext context(cr, kChooserWidth, kChooserHeight);
        fill(context, kChooserBack, 0, 0, kChooserWidth, kChooserHeight);
        context.setFont(kNormalFont, 0, kBoldFace);
        text(context, request_.title, kChooserText, CRect(kMargin, 8, kChooserWidth - kMargin, 28));
        context.setFont(kNormalFont);

        const CRect field(kMargin, kFieldTop, kChooserWidth - kMargin, kFieldTop + kFieldHeight);
        fill(context, kWhiteCColor, field.left, field.top, field.width(), field.height());
        // The end of a long path stays visible.
        const CCoord room = field.width() - 8;
        const std::string& typed = field_.text();
        const CCoord whole = context.getStringWidth(typed.c_str());
        const CCoord shift = std::max<CCoord>(0, whole - room);
        // The clip hides text shifted past the field's left edge; it is reset before the list is
        // drawn.
        context.setClipRect(field);
        CColor ink = kFieldText;
        // When everything is selected, the whole text gets a highlight and no caret is drawn.
        if (field_.allSelected()) {
            fill(context, kChooserPicked, field.left + 4 - shift, field.top + 2, whole, field.height() - 4);
            ink = kWhiteCColor;
        }
        text(context, typed, ink, CRect(field.left + 4 - shift, field.top, field.right + 4, field.bottom));
        if (!field_.allSelected()) {
            // The caret.
            const CCoord x = field.left + 4 - shift +
                             context.getStringWidth(typed.substr(0, field_.caret()).c_str());
            fill(context, kFieldText, x, field.top + 3, 1, field.height() - 6);
        }
        context.resetClipRect();

        fill(context, kChooserList, kMargin, kListTop, kChooserWidth - 2 * kMargin, kRows * kRowHeight);
        // Draws at most kRows entries starting at first_, stopping early when the entries run out.
        for (int row = 0; row < kRows; ++row) {
            const std::size_t index = static_cast<std::size_t>(first_ + row);
            if (index >= entries_.size()) break;
            const CCoord y = kListTop + row * kRowHeight;
            // picked_ of -1 never matches a row, so no row is highlighted.
            if (static_cast<int>(index) == picked_)
                fill(context, kChooserPicked, kMargin, y, kChooserWidth - 2 * kMargin, kRowHeight);
            const Entry& e = entries_[index];
            text(context, e.name + (e.folder ? "/" : ""), e.folder ? kChooserFolder : kChooserText,
                 CRect(kMargin + 6, y, kChooserWidth - kMargin, y + kRowHeight));
        }
        button(context, kCancelLeft, "Cancel");
        button(context, kAcceptLeft, request_.kind == ChooserKind::saveFile ? "Save" : "Open");
    }

    void windowMouseDown(double x, double y, int buttons) override {
        // Only the left button does anything.
        if (!(buttons & kMouseLeft)) return;
        // Clicks in the button band between or beside the buttons do nothing; a cancel ends the
        // wait loop without a redraw.
        if (y >= kButtonTop && y < kButtonTop + kButtonHeight) {
            if (x >= kCancelLeft && x < kCancelLeft + kButtonWidth) state_ = State::cancelled;
            if (x >= kAcceptLeft && x < kAcceptLeft + kButtonWidth) accept();
            return;
        }
        if (x < kMargin || x >= kChooserWidth - kMargin || y < kListTop || y >= kListTop + kRows * kRowHeight) return;
        // y 100 gives row (100 - 64) / 18 = 2, so the entry at first_ + 2.
        const int index = first_ + static_cast<int>((y - kListTop) / kRowHeight);
        if (index >= static_cast<int>(entries_.size())) return;
        const Entry e = entries_[static_cast<std::size_t>(index)];
        if (e.folder) {
            // ".." goes to the parent of the canonical folder shown, so it never builds up chains
            // of "..".
            enter(e.name == ".." ? folder_.parent_path().string() : (folder_ / e.name).string());
        } else {
            // A single click on a file highlights it and puts its full path in the field; a double
            // click also accepts.
            picked_ = index;
            setField((folder_ / e.name).string());
            if (buttons & kMouseDoubleClick) accept();
        }
        redraw();
    }

    bool windowWheel(double, double, float distance, bool horizontal, int) override {
        // Horizontal scrolling is left unhandled.
        if (horizontal) return false;
        // most keeps the last page full: with 20 entries it is 6. Each unit of distance scrolls 3
        // rows, positive distance upward, so first_ 4 with distance 1 becomes clamp(1, 0, 6) = 1.
        const int most = std::max(0, static_cast<int>(entries_.size()) - kRows);
        first_ = std::clamp(first_ - static_cast<int>(distance * 3), 0, most);
        redraw();
        return true;
    }

    // The field is edited as the kit's text edit is (text_line.h): UTF-8, bounded in bytes,
    // Ctrl+A and Ctrl+V.
    bool windowKeyDown(const KeyEvent& key) override {
        switch (field_.key(key.character, key.virt, key.modifier)) {
            case TextLine::Key::ignored:
                // Unhandled keys neither redraw nor are claimed.
                return false;
            case TextLine::Key::cancel:
                state_ = State::cancelled;
                break;
            case TextLine::Key::commit:
                accept();
                break;
            case TextLine::Key::paste:
                // The pasted text arrives later, through windowPaste.
                if (window_) window_->requestPaste();
                break;
            case TextLine::Key::edited:
                break;
        }
        redraw();
        return true;
    }

    void windowPaste(const char* pasted, std::size_t length) override {
        // TextLine inserts at the caret within its byte bound.
        field_.insert(pasted, length);
        redraw();
    }

    // Closing the window counts as cancelling.
    void windowClose() override { state_ = State::cancelled; }

private:
    struct Entry {
        std::string name;
        bool folder;
    };

    void redraw() {
        if (window_) window_->invalidate();
    }

    // Goes through TextLine, so the stored path never exceeds kLongestAnswer bytes.
    void setField(const std::string& path) { field_.set(path.c_str()); }

    void button(CDrawContext& context, int left, const char* label) {
        fill(context, kChooserButton, left, kButtonTop, kButtonWidth, kButtonHeight);
        text(context, label, kWhiteCColor, CRect(left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight),
             kCenterText);
    }

    // Shows a folder's entries; the field becomes the folder (a save keeps the name typed).
    void enter(const std::string& path) {
        std::error_code error;
        // The error_code overloads keep failures from throwing; a folder that cannot be resolved
        // leaves the listing and field as they were.
        std::filesystem::path folder = std::filesystem::weakly_canonical(path, error);
        if (error || !isFolder(folder.string())) return;
        std::vector<Entry> folders, files;
        // A folder that cannot be read yields no entries and is still entered, showing an empty
        // list.
        for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = item.path().filename().string();
            // Names starting with a dot are hidden, "." and ".." included; ".." is added back
            // below.
            if (name.empty() || name[0] == '.') continue;
            std::error_code kindError;
            // Follows links; an entry whose kind cannot be read is listed as a file.
            if (item.is_directory(kindError))
                folders.push_back({name, true});
            else
                files.push_back({name, false});
        }
        // Byte order, so upper-case names sort before lower-case ones.
        auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        entries_.clear();
        // No ".." at the root, whose root path equals the folder itself.
        if (folder.has_parent_path() && folder != folder.root_path()) entries_.push_back({"..", true});
        entries_.insert(entries_.end(), folders.begin(), folders.end());
        entries_.insert(entries_.end(), files.begin(), files.end());
        // Read before setField replaces the field, so a save keeps its typed name:
        // "/home/u/song.wav" entering "/tmp" becomes "/tmp/song.wav".
        const std::string name = request_.kind == ChooserKind::saveFile ? lastName() : std::string();
        folder_ = folder;
        setField(withSlash(folder_.string()) + name);
        first_ = 0;
        picked_ = -1;
    }

    // The text after the last slash, or the whole field when it has no slash.
    std::string lastName() const {
        const std::string& path = field();
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // Return or the accept button: a folder in the field is entered; otherwise an open
    // takes an existing file, a save any name in an existing folder, a folder choice the
    // folder shown. A path longer than the system takes is taken as it is: the caller
    // refuses it and says so.
    void accept() {
        // A name without a folder (the field's text replaced) is one in the folder shown.
        if (!field().empty() && field()[0] != '/') setField((folder_ / field()).string());
        const std::string path = field();
        // An overlong path is accepted unchecked; checking it with stat here would fail and trap
        // the user.
        if (path.size() >= PATH_MAX) {
            state_ = State::accepted;
            return;
        }
        if (request_.kind == ChooserKind::folder) {
            // A folder choice always accepts: with no existing folder in the field, the folder
            // shown is taken instead.
            if (!isFolder(path)) setField(folder_.string());
            state_ = State::accepted;
            return;
        }
        // For an open or a save, a folder typed into the field is entered rather than accepted.
        if (isFolder(path)) {
            enter(path);
            return;
        }
        if (request_.kind == ChooserKind::openFile) {
            // An open accepts only an existing regular file; otherwise the chooser keeps running.
            if (isFile(path)) state_ = State::accepted;
            return;
        }
        const std::size_t slash = path.find_last_of('/');
        // A save needs a non-empty name after the last slash and an existing folder before it:
        // "/tmp/a.wav" is accepted when /tmp exists, and "/nope/a.wav" is not.
        if (slash != std::string::npos && slash + 1 < path.size() && isFolder(path.substr(0, slash + 1)))
            state_ = State::accepted;
    }

    ChooserRequest request_;
    X11Window* window_ = nullptr;
    std::filesystem::path folder_;
    // A path, and more: one longer than the system takes is handed on whole, to be refused
    // as such, never cut to one that names another file.
    TextLine field_{kLongestAnswer};
    std::vector<Entry> entries_;
    // first_ is the index of the top visible row and picked_ the highlighted file, -1 for none;
    // enter resets both.
    int first_ = 0;
    int picked_ = -1;
    State state_ = State::running;
};

}  // namespace

bool runOwnChooser(const ChooserRequest& request, std::string& chosen) {
    OwnChooser chooser(request);
    X11Window::TopLevel topLevel;
    // The title points into request, which outlives the window.
    topLevel.title = request.title.c_str();
    topLevel.transientFor = request.parentWindow;
    X11Window window(chooser, topLevel, kChooserWidth, kChooserHeight);
    // With no window, as without an X display, the result is the same as a cancel.
    if (!window.isOpen()) return false;
    // Until this call, redraw and paste requests have no window and do nothing.
    chooser.setWindow(&window);
    while (chooser.state() == OwnChooser::State::running) window.waitAndIdle(0.02);
    if (chooser.state() != OwnChooser::State::accepted) return false;
    // Copied out before the window and the chooser are destroyed.
    chosen = chooser.field();
    return true;
}

}  // namespace qgui
