#include "host/live.h"

#include <fcntl.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/alsa_output.h"
#include "host/audio_file.h"
#include "host/demo_loop.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/timeline.h"
#include "host/x11_host_window.h"

namespace qhost {

using namespace vst2;

namespace {

constexpr double kIdleSeconds = 1.0 / 30.0;

// The input, whole, as stereo planes; played in a loop.
struct Loop {
    std::vector<float> left;
    std::vector<float> right;
    double rate = kDemoRate;
};

Loop loadLoop(const Options& options) {
    Loop loop;
    if (options.inputPath.empty()) {
        const std::vector<float> demo = demoLoop();
        for (std::size_t i = 0; i + 1 < demo.size(); i += 2) {
            loop.left.push_back(demo[i]);
            loop.right.push_back(demo[i + 1]);
        }
    } else {
        InputFile input(options.inputPath);
        loop.rate = input.sampleRate();
        const auto frames = static_cast<std::size_t>(input.frames());
        loop.left.resize(frames);
        loop.right.resize(frames);
        constexpr std::size_t kChunk = 4096;
        for (std::size_t at = 0; at < frames; at += kChunk) {
            const int n = static_cast<int>(std::min(kChunk, frames - at));
            float* const planes[2] = {loop.left.data() + at, loop.right.data() + at};
            input.read(planes, n);
            if (input.channels() == 1) std::copy_n(planes[0], n, planes[1]);
        }
    }
    if (options.sampleRate && *options.sampleRate != loop.rate)
        throw HostError(kExitUsage, "the input is at " + std::to_string(static_cast<long>(loop.rate)) +
                                        " Hz and this host does not resample: leave out --rate or convert the input");
    if (loop.left.empty()) {
        std::fprintf(stderr, "quarvin-host: the input is empty: silence plays through the plug-in\n");
        loop.left.assign(1, 0.0f);
        loop.right.assign(1, 0.0f);
    }
    return loop;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the session as closing the window
// does: a flag, and a byte in a pipe that wakes the UI loop. A hang-up the caller ignores
// (nohup) stays ignored.
std::atomic<bool> gStopAsked{false};
int gWakePipe[2] = {-1, -1};

void wakeUp() {
    if (gWakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(gWakePipe[1], &byte, 1);
    }
}

extern "C" void askStop(int) {
    gStopAsked.store(true);
    wakeUp();
}

class StopSignals {
public:
    StopSignals() {
        if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
        for (int i = 0; i < kCount; ++i) {
            ::sigaction(kSignals[i], nullptr, &before_[i]);
            if (kSignals[i] == SIGHUP && before_[i].sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = askStop;
            sigemptyset(&action.sa_mask);
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~StopSignals() {
        for (int i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
        for (int& fd : gWakePipe) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int wakeFd() const { return gWakePipe[0]; }
    bool asked() const { return gStopAsked.load(); }
    // Wakes whatever waits on wakeFd, with no stop asked.
    void wake() const { wakeUp(); }

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before_[kCount] {};
};

// The render in real time, on a thread of its own: the loop through the plug-in block by
// block, each block at its time on the clock (or when the sound device takes it).
class LiveRender {
public:
    LiveRender(Plugin& plugin, HostState& host, const Options& options, const Loop& loop, OutputFile* file)
        : plugin_(plugin),
          host_(host),
          loop_(loop),
          file_(file),
          transport_(options, loop.rate),
          block_(options.blockSize),
          sound_(loop.rate, options.blockSize) {
        const AEffect& effect = plugin.effect();
        const auto frames = static_cast<std::size_t>(block_);
        inputs_.assign(static_cast<std::size_t>(std::max(2, effect.numInputs)), std::vector<float>(frames));
        outputs_.assign(static_cast<std::size_t>(std::max(2, effect.numOutputs)), std::vector<float>(frames));
        for (auto& plane : inputs_) inPtrs_.push_back(plane.data());
        for (auto& plane : outputs_) outPtrs_.push_back(plane.data());
        interleaved_.resize(frames * 2);
        if (!sound_.isOpen())
            std::fprintf(stderr, "quarvin-host: no sound device (%s): the render goes on, paced by the clock\n",
                         sound_.why().c_str());
        transport_.describe(host_.time, 0);
    }
    ~LiveRender() { stop(); }
    LiveRender(const LiveRender&) = delete;
    LiveRender& operator=(const LiveRender&) = delete;

    void start() { thread_ = std::thread([this] { run(); }); }
    // Stops the thread after its block (asked on the thread itself, as the process ends there:
    // it renders no more).
    void stop() {
        stop_.store(true);
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
    // Rethrows what ended the thread early.
    void rethrow() {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void run() {
        try {
            using Clock = std::chrono::steady_clock;
            auto due = Clock::now();
            std::int64_t pos = 0;
            std::size_t at = 0;
            while (!stop_.load()) {
                transport_.applyUntil(pos);
                const int frames = static_cast<int>(std::min<std::int64_t>(block_, transport_.nextCommandAt(pos) - pos));
                transport_.describe(host_.time, pos);
                for (int i = 0; i < frames; ++i) {
                    inputs_[0][i] = loop_.left[at];
                    inputs_[1][i] = loop_.right[at];
                    if (++at == loop_.left.size()) at = 0;
                }
                for (auto& plane : outputs_) std::fill(plane.begin(), plane.end(), 0.0f);
                plugin_.process(inPtrs_.data(), outPtrs_.data(), frames);
                const float* planes[2] = {outputs_[0].data(), outputs_[1].data()};
                if (file_) file_->write(planes, frames);
                if (sound_.isOpen()) {
                    for (int i = 0; i < frames; ++i) {
                        interleaved_[2 * i] = planes[0][i];
                        interleaved_[2 * i + 1] = planes[1][i];
                    }
                    if (!sound_.play(interleaved_.data(), frames)) {
                        std::fprintf(stderr, "quarvin-host: the sound device failed (%s): the render goes on, "
                                             "paced by the clock\n",
                                     sound_.why().c_str());
                        due = Clock::now();
                    }
                }
                if (!sound_.isOpen()) {
                    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames / loop_.rate));
                    // Far behind (a machine that stalled): start again from now rather than rush.
                    if (Clock::now() - due > std::chrono::seconds(1)) due = Clock::now();
                    std::this_thread::sleep_until(due);
                }
                transport_.advance(frames);
                pos += frames;
            }
        } catch (...) {
            failure_ = std::current_exception();
            ::raise(SIGTERM);  // the UI loop ends the session
        }
    }

    Plugin& plugin_;
    HostState& host_;
    const Loop& loop_;
    OutputFile* file_;
    Transport transport_;
    int block_;
    SoundOutput sound_;
    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inPtrs_, outPtrs_;
    std::vector<float> interleaved_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::exception_ptr failure_;
};

// How a live session ends, once, whichever way it comes: the render stopped, and the recording
// put in place. As a rule the UI loop ends it (the window closed, a signal, a lost server), the
// editor closed first. Two ways end it without the UI loop, with the plug-in still inside a call
// of its editor on the UI thread, so that nothing more is asked of it (its state included, which
// it then keeps under its lock):
// - a signal the UI loop does not take within kSignalGraceSeconds, the UI thread being in a call
//   that does not come back (a pop-up menu's loop, a dialog's): a thread of its own, woken as the
//   UI loop is, ends the session then, and the process with it;
// - exit() inside a call of the plug-in's: Xlib's, when the X server goes away while a connection
//   of the plug-in's has no exit hook of its own yet (the editor opening). A hook of the
//   process's ends the session before the process ends: as a lost server does when the host's
//   connection went too, else the exit going on with its status.
class LiveEnding {
public:
    static constexpr int kSignalGraceSeconds = 3;

    LiveEnding(const Options& options, LiveRender& render, std::unique_ptr<OutputFile>& file, HostWindow& window,
               const StopSignals& signals)
        : options_(options), render_(render), file_(file), window_(window), signals_(signals) {
        static std::once_flag hooked;
        std::call_once(hooked, [] { std::atexit(endAtExit); });
        gEnding.store(this);
        watcher_ = std::thread([this] { watch(); });
    }
    ~LiveEnding() {
        gEnding.store(nullptr);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        signals_.wake();
        watcher_.join();
    }
    LiveEnding(const LiveEnding&) = delete;
    LiveEnding& operator=(const LiveEnding&) = delete;

    // The UI loop takes the end. When another way took it first, the process is ending there:
    // this thread waits for it.
    void takeForUi() {
        if (claim(By::Ui)) return;
        for (;;) ::pause();
    }
    // The recording put in place; without it, no temporary of it is left. Throws HostError.
    void closeRecording() {
        if (!file_) return;
        try {
            file_->close();
        } catch (...) {
            file_.reset();
            throw;
        }
    }

private:
    enum class By { Nobody, Ui, Watcher, Exit };

    By endingBy() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return by_;
    }

    bool claim(By who) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (by_ != By::Nobody) return false;
            by_ = who;
        }
        changed_.notify_all();
        return true;
    }

    void watch() {
        pollfd wake{signals_.wakeFd(), POLLIN, 0};
        while (::poll(&wake, 1, -1) < 0 && errno == EINTR) {
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(kSignalGraceSeconds),
                              [this] { return quit_ || by_ != By::Nobody; }))
            return;
        by_ = By::Watcher;
        lock.unlock();
        std::fprintf(stderr,
                     "quarvin-host: the plug-in's editor did not come back from a call (a menu, a dialog) within %d "
                     "s of the signal: the session ends without it\n",
                     kSignalGraceSeconds);
        endWithoutUi(true);
    }

    static void endAtExit() {
        LiveEnding* ending = gEnding.load();
        if (!ending) return;
        if (!ending->claim(By::Exit)) {
            // The watcher is ending the process; the UI loop, its session (the exit is another
            // thread's).
            if (ending->endingBy() == By::Watcher)
                for (;;) ::pause();
            return;
        }
        const bool serverGone = ending->window_.hungUp();
        if (serverGone)
            std::fprintf(stderr, "quarvin-host: the X server went away: the session ends\n");
        else
            std::fprintf(stderr, "quarvin-host: the plug-in ended the process in a call of its editor\n");
        ending->endWithoutUi(serverGone);
    }

    // The render stopped and the recording put in place, the state not saved; ends the process
    // when `exitHere` (else the exit under way goes on).
    void endWithoutUi(bool exitHere) {
        int code = kExitOk;
        try {
            render_.stop();
            render_.rethrow();
            closeRecording();
        } catch (const HostError& e) {
            std::fprintf(stderr, "quarvin-host: error: %s\n", e.what());
            code = e.code();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quarvin-host: error: %s\n", e.what());
            code = 1;
        }
        if (!options_.saveChunk.empty()) {
            std::fprintf(stderr,
                         "quarvin-host: error: the state was not saved to the chunk file '%s': the plug-in was "
                         "still in that call\n",
                         printable(options_.saveChunk).c_str());
            if (code == kExitOk) code = kExitFile;
        }
        std::fflush(nullptr);
        if (exitHere) std::_Exit(code);
    }

    static inline std::atomic<LiveEnding*> gEnding{nullptr};

    const Options& options_;
    LiveRender& render_;
    std::unique_ptr<OutputFile>& file_;
    HostWindow& window_;
    const StopSignals& signals_;
    std::mutex mutex_;
    std::condition_variable changed_;
    By by_ = By::Nobody;
    bool quit_ = false;
    std::thread watcher_;
};

// The process's resident size in kB (/proc/self/status), -1 when unknown.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        const auto first = line.find_first_of("0123456789");
        long kb = -1;
        if (first != std::string::npos) std::from_chars(line.data() + first, line.data() + line.size(), kb);
        return kb;
    }
    return -1;
}

bool openEditor(Plugin& plugin, HostWindow& window) {
    return plugin.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(window.display()),
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.id()))) != 0;
}

void editorSize(Plugin& plugin, int& width, int& height) {
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    if (rect && rect->right > rect->left && rect->bottom > rect->top) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
}

void printParamValues(Plugin& plugin) {
    const AEffect& effect = plugin.effect();
    for (int i = 0; i < effect.numParams; ++i) {
        const float value = effect.getParameter ? effect.getParameter(const_cast<AEffect*>(&effect), i) : 0.0f;
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
        std::printf("param %d %.*s\n", i, error == std::errc() ? static_cast<int>(end - text) : 0, text);
    }
}

// The page asked that the editor does not have ends the host, its output not put in place.
void refusePage(const HostState& host, const Options& options) {
    if (host.pageRefused)
        throw HostError(kExitUsage,
                        "--editor-page " + std::to_string(options.editorPage.value_or(-1)) + ": " + *host.pageRefused);
}

}  // namespace

int runEditorWindow(const Options& options, HostState& host) {
    keepFilesApart(options);
    const int format = options.outputPath.empty() ? 0 : outputFormat(options.outputPath, options.format);
    std::vector<char> state = options.loadChunk.empty() ? std::vector<char>() : readStateFile(options.loadChunk);
    const Loop loop = loadLoop(options);
    host.sampleRate = loop.rate;
    host.blockSize = options.blockSize;
    host.log = options.log;
    host.realtime = true;

    Plugin plugin(options.pluginPath, host);
    plugin.requireReplacing();
    if (!(plugin.effect().flags & effFlagsHasEditor)) throw HostError(kExitPlugin, "the plug-in has no editor");
    plugin.open();
    if (!state.empty()) plugin.restoreState(state, options.loadChunk);
    int width = 1, height = 1;
    editorSize(plugin, width, height);
    HostWindow window(width, height, "quarvin-host: " + plugin.text(effGetEffectName));
    prepareForWriting();
    StopSignals signals;

    // For tests: open and close the editor, each time saying the resident size.
    for (int cycle = 1; cycle <= options.editorCycles && !signals.asked(); ++cycle) {
        if (!openEditor(plugin, window)) throw HostError(kExitPlugin, "the editor did not open");
        for (int i = 0; i < 3 && !host.pageRefused; ++i) plugin.dispatch(effEditIdle);
        plugin.dispatch(effEditClose);
        refusePage(host, options);
        std::printf("cycle %d: VmRSS %ld kB\n", cycle, residentKb());
        std::fflush(stdout);
    }

    std::unique_ptr<OutputFile> file;
    if (!options.outputPath.empty()) file = std::make_unique<OutputFile>(options.outputPath, loop.rate, 2, format);
    plugin.resume();
    LiveRender render(plugin, host, options, loop, file.get());
    render.start();
    LiveEnding ending(options, render, file, window, signals);

    // A server that went before the editor opened ends the session as well.
    const bool opened = !window.lost() && openEditor(plugin, window);
    if (!opened) window.lostNow();
    if (opened) {
        editorSize(plugin, width, height);
        window.resize(width, height);
        std::printf("editor: %d x %d in window 0x%lx\n", width, height, window.id());
        std::fflush(stdout);
        auto due = std::chrono::steady_clock::now();
        while (!signals.asked()) {
            const double left = std::chrono::duration<double>(due - std::chrono::steady_clock::now()).count();
            if (left > 0.0) {
                if (!window.wait(left, signals.wakeFd())) break;
                continue;
            }
            plugin.dispatch(effEditIdle);
            if (host.pageRefused) break;
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kIdleSeconds));
            if (std::chrono::steady_clock::now() > due) due = std::chrono::steady_clock::now();
        }
        ending.takeForUi();
        plugin.dispatch(effEditClose);
    } else {
        ending.takeForUi();
    }
    if (window.lost()) std::fprintf(stderr, "quarvin-host: the X server went away: the session ends\n");
    render.stop();
    plugin.suspend();
    render.rethrow();
    if (!opened && !window.lost()) throw HostError(kExitPlugin, "the editor did not open");
    refusePage(host, options);
    ending.closeRecording();
    if (!options.saveChunk.empty()) writeWholeFile(options.saveChunk, "the chunk file", plugin.getChunk());
    if (options.printParamValues) printParamValues(plugin);
    return kExitOk;
}

}  // namespace qhost
