#include "platform/sys/idle_timer.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

namespace qsys {

namespace {

using Clock = std::chrono::steady_clock;

// How long the timer thread waits for the UI lock before looking again whether it
// has been removed: remove() may be called by the very thread that holds the lock.
constexpr auto kLockSlice = std::chrono::milliseconds(5);

// Bounds for the interval: a zero or negative one would spin, an endless one would
// overflow the clock arithmetic.
constexpr double kShortestInterval = 0.001;
constexpr double kLongestInterval = 86400.0;

// Set on a timer thread when its own tick removed the timer. The thread then leaves
// without touching the timer object again, which may already be gone.
thread_local bool tlsRemovedByOwnTick = false;

struct ModeName {
    const char* name;
    IdleTimer::Mode mode;
};
constexpr ModeName kModeNames[] = {
    {"thread", IdleTimer::Mode::Thread},
    {"audio", IdleTimer::Mode::AudioTime},
    {"manual", IdleTimer::Mode::Manual},
};

// The next tick is due one interval after the last one was due, so ticks do not drift;
// slots missed (a long tick, a busy lock) are dropped rather than run in a burst.
Clock::time_point nextDue(Clock::time_point due, Clock::duration interval) {
    due += interval;
    const auto now = Clock::now();
    if (now - due >= interval) due += ((now - due) / interval) * interval;
    return due;
}

// Holds the module this code is in while a thread of it runs (see the header): the
// first thread in takes a reference of its own on the module, the last one joined gives
// it back. Where the module cannot be named (code linked into a program), nothing is held:
// a program is never unloaded.
class ModulePin {
public:
    static void take() {
        std::lock_guard<std::mutex> guard(mutex());
        if (count()++ > 0) return;
        Dl_info module{};
        if (::dladdr(reinterpret_cast<const void*>(&ModulePin::take), &module) != 0 && module.dli_fname) {
            handle() = ::dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        }
    }
    // Called only by a thread that is not the departing one, from a call of the host's,
    // which holds the module itself: the reference given back here is never the last.
    static void giveBack() {
        std::lock_guard<std::mutex> guard(mutex());
        if (count() == 0 || --count() > 0) return;
        if (handle()) ::dlclose(handle());
        handle() = nullptr;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    static void*& handle() {
        static void* h = nullptr;
        return h;
    }
};

// A thread of this layer, started with the module held. Throws std::system_error when
// no thread can be had (the module is then let go again).
template <class... Args>
std::thread startPinned(Args&&... args) {
    ModulePin::take();
    try {
        return std::thread(std::forward<Args>(args)...);
    } catch (...) {
        ModulePin::giveBack();
        throw;
    }
}

// Waits for a thread of this layer to end and lets the module go; from the thread itself
// (its own tick removed its timer) it is left to end by itself and the module stays held.
void endPinned(std::thread& thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
        return;
    }
    thread.join();
    ModulePin::giveBack();
}

}  // namespace

// The timer whose shared tick the calling thread is running, if any.
static thread_local IdleTimer* tlsTickingTimer = nullptr;

// The thread and the list of the timers installed with Sharing::Process at one interval.
// The lists live as long as the process (never destroyed, so that an instance a host
// never closes does not end the process in a destructor), in the module's own storage:
// with no timer left a list holds nothing on the heap, so that a module unloaded once its
// instances are closed leaves nothing behind. Beyond kInPlace intervals they go on the heap.
class SharedTicks {
public:
    static SharedTicks& forInterval(double interval) {
        constexpr int kInPlace = 8;
        static std::mutex registryMutex;
        alignas(SharedTicks) static unsigned char storage[kInPlace][sizeof(SharedTicks)];
        static SharedTicks* inPlace[kInPlace] = {};
        static std::vector<SharedTicks*>* more = nullptr;
        std::lock_guard<std::mutex> guard(registryMutex);
        for (int k = 0; k < kInPlace; ++k) {
            if (!inPlace[k]) inPlace[k] = new (storage[k]) SharedTicks(interval);
            if (inPlace[k]->seconds_ == interval) return *inPlace[k];
        }
        if (!more) more = new std::vector<SharedTicks*>();
        for (SharedTicks* s : *more) {
            if (s->seconds_ == interval) return *s;
        }
        more->push_back(new SharedTicks(interval));
        return *more->back();
    }

    // Adds the timer to the rounds, starting the thread if there is none. Throws
    // std::system_error when no thread can be had.
    void join(IdleTimer* timer) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!thread_.joinable()) thread_ = startPinned(&SharedTicks::run, this, ++generation_);
        members_.push_back(timer);
    }

    // Takes the timer out of the rounds; returns once its tick is not running (at once
    // from its own tick). The last one out stops the thread.
    void leave(IdleTimer* timer) {
        std::unique_lock<std::mutex> guard(mutex_);
        members_.erase(std::remove(members_.begin(), members_.end(), timer), members_.end());
        if (members_.empty()) members_.shrink_to_fit();
        if (tlsTickingTimer != timer) changed_.wait(guard, [&] { return running_ != timer; });
        if (!members_.empty() || !thread_.joinable()) return;
        ++generation_;  // the running thread's generation is over
        std::thread ending = std::move(thread_);
        changed_.notify_all();
        guard.unlock();
        endPinned(ending);  // from its own tick it leaves as soon as the tick returns
    }

private:
    explicit SharedTicks(double seconds)
        : seconds_(seconds), interval_(std::chrono::round<Clock::duration>(std::chrono::duration<double>(seconds))) {}

    void run(std::uint64_t generation) {
        std::unique_lock<std::mutex> guard(mutex_);
        auto due = Clock::now() + interval_;
        const auto over = [&] { return generation_ != generation; };
        while (!changed_.wait_until(guard, due, over)) {
            for (std::size_t k = 0; k < members_.size() && !over(); ++k) {
                IdleTimer* const timer = members_[k];
                running_ = timer;
                guard.unlock();
                tlsTickingTimer = timer;
                tick(*timer);
                tlsTickingTimer = nullptr;
                guard.lock();
                // A thread whose generation ended during the tick may find the next
                // thread's tick recorded here: that one is left as it is.
                if (running_ == timer) running_ = nullptr;
                changed_.notify_all();
            }
            due = nextDue(due, interval_);
        }
    }

    // One timer's tick, if its lock is free. The tick may remove or destroy its timer:
    // nothing of it is read afterwards.
    static void tick(IdleTimer& timer) {
        UiLock* const lock = timer.lock_;
        if (lock && !lock->try_lock()) return;
        if (timer.installed_) timer.runTick();
        if (lock) lock->unlock();
    }

    const double seconds_;
    const Clock::duration interval_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<IdleTimer*> members_;
    IdleTimer* running_ = nullptr;
    std::thread thread_;
    std::uint64_t generation_ = 0;
};

void UiLock::taken() {
    if (depth_++ > 0) return;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++takings_;
}

void UiLock::lock() {
    mutex_.lock();
    taken();
}

bool UiLock::try_lock() {
    if (!mutex_.try_lock()) return false;
    taken();
    return true;
}

void UiLock::unlock() {
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

bool UiLock::try_lock_for(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        if (try_lock()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

IdleTimer::~IdleTimer() { remove(); }

IdleTimer::Mode IdleTimer::modeFromEnvironment() {
    if (const char* value = std::getenv("QUARVIN_TIMER")) {
        for (const ModeName& entry : kModeNames) {
            if (std::strcmp(value, entry.name) == 0) return entry.mode;
        }
    }
    return Mode::Thread;
}

std::unique_lock<UiLock> IdleTimer::holdLock() const {
    return lock_ ? std::unique_lock<UiLock>(*lock_) : std::unique_lock<UiLock>();
}

void IdleTimer::install(Mode mode, double intervalSeconds, Callback callback, void* user, UiLock* lock,
                        Sharing sharing) {
    remove();
    mode_ = mode;
    interval_ = std::isnan(intervalSeconds) ? kShortestInterval
                                            : std::clamp(intervalSeconds, kShortestInterval, kLongestInterval);
    callback_ = callback;
    user_ = user;
    lock_ = lock;
    ticks_ = 0;
    firstTick_ = true;
    audioRate_ = 0.0;
    segmentFrames_ = 0;
    segmentFirstTick_ = 0;
    segmentOffset_ = 0.0;
    nextTick_ = 0;
    stop_ = false;
    // Nothing to call: nothing installed.
    if (!callback) return;
    installed_ = true;
    if (mode == Mode::Thread && sharing == Sharing::Process) {
        try {
            shared_ = &SharedTicks::forInterval(interval_);
            shared_->join(this);
        } catch (const std::system_error&) {
            shared_ = nullptr;
            installed_ = false;
        }
    } else if (mode == Mode::Thread) {
        try {
            // The new thread takes waitMutex_ before its first tick, so it cannot look at
            // thread_ (from a tick that removes its own timer) before thread_ is set here.
            std::lock_guard<std::mutex> guard(waitMutex_);
            thread_ = startPinned(&IdleTimer::threadMain, this);
        } catch (const std::system_error&) {
            // No thread to be had: the effect carries on without its timer rather than
            // throwing into the host.
            installed_ = false;
        }
    }
}

void IdleTimer::remove() {
    if (SharedTicks* const shared = shared_) {
        installed_ = false;
        shared_ = nullptr;
        shared->leave(this);
        return;
    }
    if (mode_ != Mode::Thread && installed_) {
        // Ticks run on the callers' threads in these modes: wait for one in progress
        // elsewhere. The lock is recursive, so a caller that holds it passes straight on.
        std::unique_lock<UiLock> guard = holdLock();
        installed_ = false;
        return;
    }
    installed_ = false;
    {
        std::lock_guard<std::mutex> guard(waitMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Removed from its own tick, the thread cannot wait for itself: it stops as soon as
    // the tick returns. Otherwise this returns promptly even while the caller holds the
    // lock: the timer thread never blocks on it for longer than a slice.
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) tlsRemovedByOwnTick = true;
    endPinned(thread_);
}

void IdleTimer::runTick() {
    // Under the lock: whether a call other than the ticks took it since the last tick.
    // The tick's own take counts only when it was the outermost one; takes nested in the
    // tick never count. Nothing of the timer is touched after the callback, which may
    // remove or destroy it.
    if (lock_) {
        const std::uint64_t takings = lock_->takings();
        const std::uint64_t own = lock_->depth() == 1 ? 1 : 0;
        lockTakenSinceLastTick_ = firstTick_ || takings - own != takingsAtLastTick_;
        takingsAtLastTick_ = takings;
    } else {
        lockTakenSinceLastTick_ = true;
    }
    firstTick_ = false;
    ++ticks_;
    callback_(user_);
}

void IdleTimer::fireNow() {
    std::unique_lock<UiLock> guard = holdLock();
    if (installed_) runTick();
}

std::int64_t IdleTimer::dueFrame(std::uint64_t tick) const {
    const double seconds = segmentOffset_ + static_cast<double>(tick - segmentFirstTick_) * interval_;
    // Beyond the frames a count can hold (a rate of 10^30 Hz) a tick is never due.
    const double frame = std::round(seconds * audioRate_);
    return frame < 9.0e18 ? static_cast<std::int64_t>(frame) : std::numeric_limits<std::int64_t>::max();
}

void IdleTimer::advanceAudio(int frames, double sampleRate) {
    if (mode_ != Mode::AudioTime || !installed_) return;
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
    // Below 1 Hz a rate counts as 1, as the effects take it: near 0 every tick would be
    // due at the segment's first frame, and a block would run them without end.
    sampleRate = std::max(sampleRate, 1.0);
    if (sampleRate != audioRate_) {
        if (audioRate_ > 0.0) {
            // Keep the ticks where they are in seconds: the next one falls as far into
            // the new segment as it was still ahead of the audio rendered so far.
            const double rendered = static_cast<double>(segmentFrames_) / audioRate_;
            const double nextDue = segmentOffset_ + static_cast<double>(nextTick_ - segmentFirstTick_) * interval_;
            segmentOffset_ = std::max(0.0, nextDue - rendered);
            segmentFirstTick_ = nextTick_;
        }
        audioRate_ = sampleRate;
        segmentFrames_ = 0;
    }
    {
        std::unique_lock<UiLock> guard = holdLock();
        // The checks are repeated each time round: a tick may remove or reinstall the timer.
        while (installed_ && mode_ == Mode::AudioTime && audioRate_ > 0.0 && dueFrame(nextTick_) <= segmentFrames_) {
            ++nextTick_;
            runTick();
        }
    }
    if (frames > 0 && audioRate_ > 0.0) segmentFrames_ += frames;
}

void IdleTimer::threadMain() {
    const auto interval = std::chrono::round<Clock::duration>(std::chrono::duration<double>(interval_));
    UiLock* const lock = lock_;
    auto due = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> wait(waitMutex_);
            if (wake_.wait_until(wait, due, [this] { return stop_.load(); })) return;
        }
        if (lock) {
            while (!lock->try_lock_for(kLockSlice)) {
                if (stop_) return;
            }
        }
        if (!stop_) runTick();
        const bool leave = tlsRemovedByOwnTick || stop_;
        if (lock) lock->unlock();
        if (leave) return;
        due = nextDue(due, interval);
    }
}

std::uint32_t tickCountMs() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

}  // namespace qsys
