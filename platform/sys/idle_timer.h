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
// $QUARVIN_TIMER ("thread", "audio" or "manual") selects the mode that modeFromEnvironment
// answers; anything else, or no variable, means Thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qsys {

using UiLock = std::recursive_timed_mutex;

class IdleTimer {
public:
    enum class Mode { Thread, AudioTime, Manual };
    using Callback = void (*)(void* user);

    IdleTimer() = default;
    ~IdleTimer();  // removes the timer
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    static Mode modeFromEnvironment();

    // Installs the timer; a timer already installed is removed first. lock may be null
    // (then ticks are not serialised with anything).
    void install(Mode mode, double intervalSeconds, Callback callback, void* user, UiLock* lock);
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

    // Ticks run so far.
    std::uint64_t ticks() const { return ticks_.load(); }

private:
    void runTick();

    Mode mode_ = Mode::Thread;
    double interval_ = 0.2;
    Callback callback_ = nullptr;
    void* user_ = nullptr;
    UiLock* lock_ = nullptr;
    bool installed_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> ticks_{0};
    std::thread thread_;
    // AudioTime clock: seconds rendered so far and when the next tick is due.
    double renderedSeconds_ = 0.0;
    double nextTickSeconds_ = 0.0;
};

// A millisecond tick count from a monotonic clock.
std::uint32_t tickCountMs();

}  // namespace qsys
