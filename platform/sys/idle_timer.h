// A repeating timer for an effect's slow work (preset loads, engine reprogramming,
// checks on shared files), in place of the host event loop's timer that the effects
// were designed around.
//
// Ticks and the effect's other non-audio entry points never overlap: each tick runs
// while holding the effect's UI lock (the same lock its dispatcher takes). The audio
// thread never waits for a tick.
//
// Modes, chosen when the timer is installed:
//  - Thread: a thread of this layer calls the callback at once and then every
//    interval until the timer is removed. The default, for real hosts.
//  - AudioTime: no thread. The effect's audio entry reports how many frames it has
//    rendered (advanceAudio) and the due ticks run there, on the calling thread,
//    before the block: the first before the first block, then one per interval of
//    rendered audio. Offline rendering gives the same ticks at the same samples on
//    every run.
//  - Manual: no thread and no audio clock; only fireNow() runs a tick. For tests.
// A Thread timer installed with Sharing::Process has no thread of its own: every such
// timer of the process with the same interval ticks on one thread, in turn, so that many
// instances cost one wake-up an interval rather than one each. Its first tick comes one
// interval after the install, and a tick never waits for the timer's lock: a timer whose
// lock is busy is passed over until the next round. Its callback must be short (the
// others wait behind it) and must never block on a lock another thread may hold while
// removing the timer.
// While any thread of this layer runs, the module that holds it stays loaded: a host may
// unload a plug-in whose instance it never closed (scanners do), and the instance's timer
// thread would otherwise go on in unmapped code. The module is let go when the last such
// thread has been joined; a thread whose own tick removed its timer keeps it for good.
// $QUARVIN_TIMER ("thread", "audio" or "manual") selects the mode that modeFromEnvironment
// answers; anything else, or no variable, means Thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qsys {

// The lock that serialises an effect's UI calls and its timer ticks. Recursive: a tick
// or a UI call may call back into code that takes it again. Besides the usual lock
// operations it tells whether the calling thread holds it, which lets code shared by the
// audio and the UI side know which side it runs on. A timed attempt polls try_lock (the
// clock-based waits of a timed mutex are invisible to ThreadSanitizer's runtime).
class UiLock {
public:
    UiLock() = default;
    UiLock(const UiLock&) = delete;
    UiLock& operator=(const UiLock&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    // Tries until `timeout` has passed, looking again every millisecond at most.
    bool try_lock_for(std::chrono::milliseconds timeout);
    bool heldByThisThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // For the holder: how many times the lock has been taken, counting only the outermost
    // takes, and how deep the holder's own takes go.
    std::uint64_t takings() const { return takings_; }
    int depth() const { return depth_; }
    // For the holder: the lock let go whole (however deep its takes) while f() runs, then
    // taken again as deep as before. Other threads' takes meanwhile count; taking it back
    // does not. Without the lock, f() alone.
    template <class F>
    void releasedFor(F&& f) {
        if (!heldByThisThread()) {
            f();
            return;
        }
        const int depth = depth_;
        for (int i = 0; i < depth; ++i) unlock();
        f();
        for (int i = 0; i < depth; ++i) lock();
        --takings_;
    }

private:
    void taken();
    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;              // only the owner reads and writes it
    std::uint64_t takings_ = 0;  // written by the owner; read by the owner
};

class SharedTicks;

class IdleTimer {
public:
    enum class Mode { Thread, AudioTime, Manual };
    enum class Sharing { OwnThread, Process };
    using Callback = void (*)(void* user);

    IdleTimer() = default;
    ~IdleTimer();  // removes the timer
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    static Mode modeFromEnvironment();

    // Installs the timer; a timer already installed is removed first. lock may be null
    // (then ticks are not serialised with anything). Sharing matters in Thread mode only.
    void install(Mode mode, double intervalSeconds, Callback callback, void* user, UiLock* lock,
                 Sharing sharing = Sharing::OwnThread);
    // Stops the ticks; after it returns no tick runs or will run. Safe to call while
    // holding the lock, and when nothing is installed.
    void remove();
    bool installed() const { return installed_; }
    Mode mode() const { return mode_; }

    // AudioTime mode: called by the audio entry before it renders `frames` frames at
    // `sampleRate`; runs every tick that is due at the block's first frame. Other modes:
    // does nothing.
    void advanceAudio(int frames, double sampleRate);

    // Runs one tick now, on the calling thread, under the lock (any mode).
    void fireNow();

    // Ticks run since the timer was installed.
    std::uint64_t ticks() const { return ticks_.load(); }

    // For the running tick: whether another call took the timer's lock since the timer's
    // previous tick (always true for the first tick and for a timer without a lock). A
    // tick that finds nothing handed over and no call in between has nothing to catch up.
    bool lockTakenSinceLastTick() const { return lockTakenSinceLastTick_; }

private:
    friend class SharedTicks;
    void runTick();
    std::unique_lock<UiLock> holdLock() const;
    void threadMain();
    std::int64_t dueFrame(std::uint64_t tick) const;

    Mode mode_ = Mode::Thread;
    double interval_ = 0.2;
    Callback callback_ = nullptr;
    void* user_ = nullptr;
    UiLock* lock_ = nullptr;
    std::atomic<bool> installed_{false};
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> ticks_{0};
    // The lock's takings as the last tick began (its own take included), and what the
    // running tick found; both only under the lock.
    std::uint64_t takingsAtLastTick_ = 0;
    bool firstTick_ = true;
    bool lockTakenSinceLastTick_ = true;
    std::thread thread_;
    SharedTicks* shared_ = nullptr;  // the shared thread's list the timer is in, if any
    // Wakes the timer thread early when the timer is removed.
    std::mutex waitMutex_;
    std::condition_variable wake_;
    // AudioTime clock, counted in frames so that ticks fall on the same sample on every
    // run. A change of sample rate starts a new segment: segmentOffset_ is how far into
    // the segment tick segmentFirstTick_ is due, in seconds; later ticks follow every
    // interval.
    double audioRate_ = 0.0;
    std::int64_t segmentFrames_ = 0;
    std::uint64_t segmentFirstTick_ = 0;
    double segmentOffset_ = 0.0;
    std::uint64_t nextTick_ = 0;
};

// A millisecond tick count from a monotonic clock.
std::uint32_t tickCountMs();

}  // namespace qsys
