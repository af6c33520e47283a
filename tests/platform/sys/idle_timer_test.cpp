#include "platform/sys/idle_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qsys::IdleTimer;
using Mode = IdleTimer::Mode;

// ---------------------------------------------------------------------------------------
// Audio clock

struct AudioProbe {
    std::int64_t blockStart = 0;
    std::vector<std::int64_t> firedAt;
    IdleTimer* removeAfter = nullptr;  // when set, the tick that fires this many times removes it
    std::size_t removeAt = 0;
};

void recordAudioTick(void* user) {
    auto* probe = static_cast<AudioProbe*>(user);
    probe->firedAt.push_back(probe->blockStart);
    if (probe->removeAfter && probe->firedAt.size() == probe->removeAt) probe->removeAfter->remove();
}

struct AudioCase {
    double sampleRate;
    double interval;
    std::int64_t intervalFrames;  // interval * sampleRate, exactly
    int blockSize;
};

// Block starts of every block of `blockSize` that begins before `total`, ticking the
// timer before each one.
void render(IdleTimer& timer, AudioProbe& probe, int blockSize, double sampleRate, std::int64_t total,
            std::int64_t origin = 0) {
    for (std::int64_t start = 0; start < total; start += blockSize) {
        probe.blockStart = origin + start;
        timer.advanceAudio(blockSize, sampleRate);
    }
}

TEST(SysIdleTimer, AudioTicksFallOnTheFirstBlockAtOrAfterTheirFrame) {
    const AudioCase cases[] = {
        {44100, 0.2, 8820, 1},     {44100, 0.2, 8820, 7},     {44100, 0.2, 8820, 64},    {44100, 0.2, 8820, 441},
        {44100, 0.2, 8820, 512},   {44100, 0.2, 8820, 4410},  {44100, 0.2, 8820, 8820},  {44100, 0.2, 8820, 8821},
        {44100, 0.2, 8820, 44100}, {48000, 0.25, 12000, 500}, {96000, 0.2, 19200, 1000}, {44100, 0.3, 13230, 256},
    };
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, interval " << c.interval << " s, blocks of "
                                        << c.blockSize);
        const std::int64_t total = static_cast<std::int64_t>(c.sampleRate) * 3;
        std::vector<std::int64_t> expected;
        for (std::int64_t due = 0;; due += c.intervalFrames) {
            const std::int64_t firstBlock = (due + c.blockSize - 1) / c.blockSize * c.blockSize;
            if (firstBlock >= total) break;
            expected.push_back(firstBlock);
        }
        AudioProbe probe;
        IdleTimer timer;
        timer.install(Mode::AudioTime, c.interval, recordAudioTick, &probe, nullptr);
        render(timer, probe, c.blockSize, c.sampleRate, total);
        EXPECT_EQ(probe.firedAt, expected);
        EXPECT_EQ(timer.ticks(), expected.size());
    }
}

TEST(SysIdleTimer, AudioTicksKeepTheirTimeAcrossASampleRateChange) {
    qsys::UiLock lock;
    AudioProbe probe;
    IdleTimer timer;
    timer.install(Mode::AudioTime, 0.2, recordAudioTick, &probe, &lock);
    // 0.9 s at 44100 Hz: ticks at 0, 0.2, 0.4, 0.6 and 0.8 s.
    render(timer, probe, 441, 44100, 39690);
    const std::vector<std::int64_t> before = {0, 8820, 17640, 26460, 35280};
    EXPECT_EQ(probe.firedAt, before);
    // Then 48000 Hz: the next tick is due at 1.0 s, 0.1 s (4800 frames) into the new rate,
    // then every 9600 frames. Frames here are counted from the change.
    probe.firedAt.clear();
    render(timer, probe, 480, 48000, 48000);
    const std::vector<std::int64_t> after = {4800, 14400, 24000, 33600, 43200};
    EXPECT_EQ(probe.firedAt, after);
}

// A host's rate that is no sample rate: below 1 Hz it counts as 1 (a tick every 0.2 s of
// it), one beyond any count of frames brings no tick after the first; either way a block
// ends (near 0 Hz every tick was due at once, and the first block never ended).
TEST(SysIdleTimer, AudioTicksAtRatesNoHostUses) {
    // Three blocks of 4 frames: the ticks due by frame 8, where the third block starts,
    // at 1 Hz those with round(0.2 k) <= 8, k = 0 to 42.
    const struct {
        double rate;
        std::size_t ticks;
    } cases[] = {{8.6e-41, 43}, {1e-300, 43}, {0.5, 43}, {1.0, 43}, {1e30, 1}, {1e300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        AudioProbe probe;
        IdleTimer timer;
        timer.install(Mode::AudioTime, 0.2, recordAudioTick, &probe, nullptr);
        render(timer, probe, 4, c.rate, 12);
        EXPECT_EQ(timer.ticks(), c.ticks);
    }
}

TEST(SysIdleTimer, AudioTickThatRemovesItsTimerStopsTheBurst) {
    AudioProbe probe;
    IdleTimer timer;
    probe.removeAfter = &timer;
    probe.removeAt = 2;
    timer.install(Mode::AudioTime, 0.2, recordAudioTick, &probe, nullptr);
    // One large block: ticks 0 and 1 are due at once at the second call; the second removes.
    timer.advanceAudio(44100, 44100);
    timer.advanceAudio(44100, 44100);
    timer.advanceAudio(44100, 44100);
    EXPECT_EQ(probe.firedAt.size(), 2u);
    EXPECT_FALSE(timer.installed());
}

// ---------------------------------------------------------------------------------------
// Manual ticks and the lock

struct LockProbe {
    qsys::UiLock* lock = nullptr;
    int ticks = 0;
    int lockedByCaller = 0;
    std::thread::id thread;
};

// Whether some thread holds the lock, asked from a thread of its own (the lock is
// recursive, so the holder itself would always get it).
bool heldBySomeone(qsys::UiLock& lock) {
    return std::async(std::launch::async,
                      [&lock] {
                          if (!lock.try_lock()) return true;
                          lock.unlock();
                          return false;
                      })
        .get();
}

void recordLockedTick(void* user) {
    auto* probe = static_cast<LockProbe*>(user);
    ++probe->ticks;
    probe->thread = std::this_thread::get_id();
    if (probe->lock && heldBySomeone(*probe->lock)) ++probe->lockedByCaller;
}

// The lock tells its holder that it holds it, through every level of a recursive hold,
// and tells every other thread that it does not; a timed attempt gives up while another
// thread holds it and succeeds once it is let go.
TEST(SysUiLock, KnowsItsHolderAndTimesOut) {
    qsys::UiLock lock;
    EXPECT_FALSE(lock.heldByThisThread());
    lock.lock();
    lock.lock();
    EXPECT_TRUE(lock.heldByThisThread());
    EXPECT_FALSE(std::async(std::launch::async, [&lock] { return lock.heldByThisThread(); }).get());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(std::async(std::launch::async, [&lock] { return lock.try_lock_for(20ms); }).get());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    lock.unlock();
    EXPECT_TRUE(lock.heldByThisThread());  // still held once
    lock.unlock();
    EXPECT_FALSE(lock.heldByThisThread());
    EXPECT_TRUE(std::async(std::launch::async, [&lock] {
                    const bool pris = lock.try_lock_for(20ms);
                    const bool tenu = lock.heldByThisThread();
                    if (pris) lock.unlock();
                    return pris && tenu;
                }).get());
}

// A holder two deep lets the lock go whole for a moment: another thread takes it then
// (and that take counts), and the holder has it back as deep as before, its own taking
// back not counted. Without the lock, the moment runs as it is.
TEST(SysUiLock, AHolderLetsItGoWholeForAMoment) {
    qsys::UiLock lock;
    lock.lock();
    lock.lock();
    const std::uint64_t avant = lock.takings();
    bool prisAilleurs = false;
    lock.releasedFor([&] {
        EXPECT_FALSE(lock.heldByThisThread());
        prisAilleurs = std::async(std::launch::async, [&lock] {
                           if (!lock.try_lock()) return false;
                           lock.unlock();
                           return true;
                       }).get();
    });
    EXPECT_TRUE(prisAilleurs);
    EXPECT_TRUE(lock.heldByThisThread());
    EXPECT_EQ(lock.depth(), 2);
    EXPECT_EQ(lock.takings(), avant + 1);
    lock.unlock();
    lock.unlock();
    EXPECT_FALSE(lock.heldByThisThread());
    bool appele = false;
    lock.releasedFor([&] { appele = true; });
    EXPECT_TRUE(appele);
    EXPECT_FALSE(heldBySomeone(lock));
}

TEST(SysIdleTimer, ManualTicksRunOnlyOnFireNowUnderTheLock) {
    qsys::UiLock lock;
    LockProbe probe;
    probe.lock = &lock;
    IdleTimer timer;
    timer.install(Mode::Manual, 0.2, recordLockedTick, &probe, &lock);
    EXPECT_TRUE(timer.installed());
    EXPECT_EQ(timer.mode(), Mode::Manual);
    timer.advanceAudio(44100, 44100);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(probe.ticks, 0);

    timer.fireNow();
    timer.fireNow();
    EXPECT_EQ(probe.ticks, 2);
    EXPECT_EQ(probe.lockedByCaller, 2);
    EXPECT_EQ(probe.thread, std::this_thread::get_id());
    EXPECT_EQ(timer.ticks(), 2u);
    EXPECT_FALSE(heldBySomeone(lock));  // released after the tick

    // Fired while the caller already holds the lock (the lock is recursive).
    lock.lock();
    timer.fireNow();
    lock.unlock();
    EXPECT_EQ(probe.ticks, 3);

    timer.remove();
    timer.fireNow();
    EXPECT_EQ(probe.ticks, 3);
    EXPECT_FALSE(timer.installed());

    // A new installation counts afresh; no lock is fine too.
    LockProbe unlocked;
    timer.install(Mode::Manual, 0.2, recordLockedTick, &unlocked, nullptr);
    timer.fireNow();
    EXPECT_EQ(unlocked.ticks, 1);
    EXPECT_EQ(timer.ticks(), 1u);
}

// What each tick finds: whether a call other than the ticks took the lock since the
// timer's previous tick.
struct CallsProbe {
    IdleTimer* timer = nullptr;
    std::vector<bool> found;
};

void recordCalls(void* user) {
    auto* probe = static_cast<CallsProbe*>(user);
    probe->found.push_back(probe->timer->lockTakenSinceLastTick());
}

TEST(SysIdleTimer, ATickKnowsWhetherTheLockWasTakenSinceTheLastOne) {
    qsys::UiLock lock;
    CallsProbe probe;
    IdleTimer timer;
    probe.timer = &timer;
    timer.install(Mode::Manual, 0.2, recordCalls, &probe, &lock);
    timer.fireNow();  // the first tick: nothing known before it
    timer.fireNow();  // nothing in between
    lock.lock();      // a call in between, taking the lock twice over
    lock.lock();
    lock.unlock();
    lock.unlock();
    timer.fireNow();
    timer.fireNow();
    lock.lock();  // a tick fired inside a call: that call counts, once
    timer.fireNow();
    lock.unlock();
    timer.fireNow();
    EXPECT_EQ(probe.found, (std::vector<bool>{true, false, true, false, true, false}));

    // A new installation starts afresh; without a lock nothing is known.
    probe.found.clear();
    timer.install(Mode::Manual, 0.2, recordCalls, &probe, &lock);
    timer.fireNow();
    timer.install(Mode::Manual, 0.2, recordCalls, &probe, nullptr);
    timer.fireNow();
    timer.fireNow();
    EXPECT_EQ(probe.found, (std::vector<bool>{true, true, true}));
}

TEST(SysIdleTimer, ModeFromEnvironment) {
    const char* saved = std::getenv("QUARVIN_TIMER");
    const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Case {
        const char* value;
        Mode mode;
    };
    const Case cases[] = {{nullptr, Mode::Thread},    {"thread", Mode::Thread}, {"audio", Mode::AudioTime},
                          {"manual", Mode::Manual},   {"", Mode::Thread},       {"Audio", Mode::Thread},
                          {"audiotime", Mode::Thread}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) {
            setenv("QUARVIN_TIMER", c.value, 1);
        } else {
            unsetenv("QUARVIN_TIMER");
        }
        EXPECT_EQ(IdleTimer::modeFromEnvironment(), c.mode);
    }
    if (restore) {
        setenv("QUARVIN_TIMER", restore->c_str(), 1);
    } else {
        unsetenv("QUARVIN_TIMER");
    }
}

TEST(SysIdleTimer, TickCountIsMonotonicMilliseconds) {
    const std::uint32_t first = qsys::tickCountMs();
    std::this_thread::sleep_for(20ms);
    const std::uint32_t second = qsys::tickCountMs();
    EXPECT_GE(static_cast<std::uint32_t>(second - first), 20u);
}

// ---------------------------------------------------------------------------------------
// Thread mode. Bounds are generous: these tests look for hangs and stray ticks, not speed.

constexpr auto kPatience = 10s;

template <typename Predicate>
bool waitFor(Predicate predicate) {
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Runs body on a thread of its own; a body that does not finish is a deadlock, and the
// test run ends there rather than hang.
void mustFinish(const char* what, const std::function<void()>& body) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread runner([&] {
        body();
        done.set_value();
    });
    if (finished.wait_for(30s) != std::future_status::ready) {
        std::fprintf(stderr, "deadlock: %s\n", what);
        std::abort();
    }
    runner.join();
}

struct ThreadProbe {
    std::atomic<int> ticks{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> slow{false};
    std::atomic<std::thread::id> thread{};
    IdleTimer* removeOnTick = nullptr;
    std::unique_ptr<IdleTimer>* destroyOnTick = nullptr;
};

void threadTick(void* user) {
    auto* probe = static_cast<ThreadProbe*>(user);
    probe->inside = true;
    probe->thread = std::this_thread::get_id();
    if (probe->slow) std::this_thread::sleep_for(30ms);
    ++probe->ticks;
    if (probe->removeOnTick) probe->removeOnTick->remove();
    if (probe->destroyOnTick) probe->destroyOnTick->reset();
    probe->inside = false;
}

// After the timer is gone, nothing ticks any more.
void expectNoMoreTicks(const ThreadProbe& probe, int ticks) {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(probe.ticks.load(), ticks);
}

TEST(SysIdleTimer, ThreadTicksAtOnceThenRepeatsUntilRemoved) {
    qsys::UiLock lock;
    ThreadProbe probe;
    IdleTimer timer;
    // A long interval: only the first tick, which comes at once, can arrive.
    timer.install(Mode::Thread, 3600.0, threadTick, &probe, &lock);
    EXPECT_TRUE(waitFor([&] { return probe.ticks >= 1; }));
    EXPECT_NE(probe.thread.load(), std::this_thread::get_id());
    // Fired by hand, the tick runs here.
    timer.fireNow();
    EXPECT_EQ(probe.thread.load(), std::this_thread::get_id());
    mustFinish("remove during a long wait", [&] { timer.remove(); });
    EXPECT_EQ(probe.ticks.load(), 2);

    ThreadProbe fast;
    timer.install(Mode::Thread, 0.005, threadTick, &fast, &lock);
    EXPECT_TRUE(waitFor([&] { return fast.ticks >= 5; }));
    timer.remove();
    EXPECT_FALSE(timer.installed());
    expectNoMoreTicks(fast, fast.ticks);
}

TEST(SysIdleTimer, ThreadTicksWaitForTheLockAndRemoveWorksWhileHoldingIt) {
    for (const int ticksFirst : {0, 3}) {
        SCOPED_TRACE(testing::Message() << ticksFirst << " ticks before the lock is taken");
        qsys::UiLock lock;
        ThreadProbe probe;
        IdleTimer timer;
        mustFinish("remove while holding the lock", [&] {
            if (ticksFirst == 0) lock.lock();
            timer.install(Mode::Thread, 0.005, threadTick, &probe, &lock);
            if (ticksFirst > 0) {
                EXPECT_TRUE(waitFor([&] { return probe.ticks >= ticksFirst; }));
                lock.lock();
            }
            const int held = probe.ticks;
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(probe.ticks.load(), held);  // no tick while the lock is held
            timer.remove();
            lock.unlock();
            expectNoMoreTicks(probe, held);
        });
    }
}

TEST(SysIdleTimer, RemoveReturnsWhileATickIsBlockedOnTheLockElsewhere) {
    qsys::UiLock lock;
    ThreadProbe probe;
    IdleTimer timer;
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        lock.lock();
        locked.set_value();
        release.get_future().wait();
        lock.unlock();
    });
    locked.get_future().wait();
    timer.install(Mode::Thread, 0.005, threadTick, &probe, &lock);
    std::this_thread::sleep_for(30ms);
    mustFinish("remove while another thread holds the lock", [&] { timer.remove(); });
    release.set_value();
    holder.join();
    expectNoMoreTicks(probe, 0);
}

TEST(SysIdleTimer, RemoveWaitsForARunningTick) {
    qsys::UiLock lock;
    ThreadProbe probe;
    probe.slow = true;
    IdleTimer timer;
    timer.install(Mode::Thread, 0.005, threadTick, &probe, &lock);
    ASSERT_TRUE(waitFor([&] { return probe.inside.load(); }));
    mustFinish("remove during a tick", [&] { timer.remove(); });
    EXPECT_FALSE(probe.inside.load());
    expectNoMoreTicks(probe, probe.ticks);
}

TEST(SysIdleTimer, ATickMayRemoveOrDestroyItsOwnTimer) {
    qsys::UiLock lock;
    {
        ThreadProbe probe;
        IdleTimer timer;
        probe.removeOnTick = &timer;
        timer.install(Mode::Thread, 0.005, threadTick, &probe, &lock);
        EXPECT_TRUE(waitFor([&] { return probe.ticks >= 1 && !probe.inside; }));
        EXPECT_FALSE(timer.installed());
        expectNoMoreTicks(probe, 1);
    }
    {
        ThreadProbe probe;
        auto owned = std::make_unique<IdleTimer>();
        probe.destroyOnTick = &owned;
        owned->install(Mode::Thread, 0.005, threadTick, &probe, &lock);
        EXPECT_TRUE(waitFor([&] { return probe.ticks >= 1 && !probe.inside; }));
        expectNoMoreTicks(probe, 1);
        EXPECT_FALSE(heldBySomeone(lock));  // the departing thread let the lock go
    }
}

TEST(SysIdleTimer, ReinstallingAndDestroyingNeverHangs) {
    qsys::UiLock lock;
    ThreadProbe probe;
    mustFinish("install, reinstall and destroy", [&] {
        {
            IdleTimer timer;
            for (int round = 0; round < 40; ++round) {
                const bool holding = round % 2 == 1;
                if (holding) lock.lock();
                timer.install(Mode::Thread, 0.001, threadTick, &probe, &lock);
                std::this_thread::sleep_for(1ms);
                if (holding) lock.unlock();
            }
            EXPECT_TRUE(waitFor([&] { return probe.ticks >= 1; }));
        }  // the destructor removes the last installation
        expectNoMoreTicks(probe, probe.ticks);
    });
}

// ---------------------------------------------------------------------------------------
// Thread mode, shared by the process.

constexpr auto kShared = IdleTimer::Sharing::Process;

TEST(SysIdleTimerShared, TimersOfOneIntervalTickOnOneThreadAndStopWhenRemoved) {
    qsys::UiLock locks[3];
    ThreadProbe probes[3];
    ThreadProbe other;
    IdleTimer timers[3];
    IdleTimer otherTimer;
    for (int k = 0; k < 3; ++k) timers[k].install(Mode::Thread, 0.005, threadTick, &probes[k], &locks[k], kShared);
    otherTimer.install(Mode::Thread, 0.007, threadTick, &other, nullptr, kShared);
    for (ThreadProbe& p : probes) EXPECT_TRUE(waitFor([&] { return p.ticks >= 3; }));
    EXPECT_TRUE(waitFor([&] { return other.ticks >= 3; }));
    EXPECT_NE(probes[0].thread.load(), std::this_thread::get_id());
    EXPECT_EQ(probes[1].thread.load(), probes[0].thread.load());
    EXPECT_EQ(probes[2].thread.load(), probes[0].thread.load());
    EXPECT_NE(other.thread.load(), probes[0].thread.load());  // another interval, another thread
    // Taken out one by one: the others go on; none ticks once removed.
    timers[1].remove();
    const int removed = probes[1].ticks;
    const int before = probes[0].ticks;
    EXPECT_TRUE(waitFor([&] { return probes[0].ticks >= before + 3; }));
    EXPECT_EQ(probes[1].ticks.load(), removed);
    for (IdleTimer& t : timers) t.remove();
    otherTimer.remove();
    for (ThreadProbe& p : probes) expectNoMoreTicks(p, p.ticks);
    // The thread comes back for the next timer.
    ThreadProbe again;
    timers[0].install(Mode::Thread, 0.005, threadTick, &again, nullptr, kShared);
    EXPECT_TRUE(waitFor([&] { return again.ticks >= 2; }));
    timers[0].remove();
    expectNoMoreTicks(again, again.ticks);
}

TEST(SysIdleTimerShared, ABusyLockPassesItsTimerOverWithoutHoldingUpTheOthers) {
    qsys::UiLock busy, free;
    ThreadProbe held, running;
    IdleTimer heldTimer, runningTimer;
    mustFinish("a shared tick behind a held lock", [&] {
        busy.lock();
        heldTimer.install(Mode::Thread, 0.005, threadTick, &held, &busy, kShared);
        runningTimer.install(Mode::Thread, 0.005, threadTick, &running, &free, kShared);
        EXPECT_TRUE(waitFor([&] { return running.ticks >= 5; }));
        EXPECT_EQ(held.ticks.load(), 0);
        // Removed while its owner holds the lock, as an effect's close does.
        heldTimer.remove();
        busy.unlock();
        expectNoMoreTicks(held, 0);
        runningTimer.remove();
    });
}

TEST(SysIdleTimerShared, RemoveWaitsForARunningTickAndATickMayRemoveOrDestroyItsTimer) {
    {
        ThreadProbe probe;
        probe.slow = true;
        IdleTimer timer;
        timer.install(Mode::Thread, 0.005, threadTick, &probe, nullptr, kShared);
        ASSERT_TRUE(waitFor([&] { return probe.inside.load(); }));
        mustFinish("remove during a shared tick", [&] { timer.remove(); });
        EXPECT_FALSE(probe.inside.load());
        expectNoMoreTicks(probe, probe.ticks);
    }
    // Alone on the thread (the last one out stops it from its own tick) and beside another.
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside another timer" : "alone");
        ThreadProbe neighbour;
        IdleTimer neighbourTimer;
        if (beside) neighbourTimer.install(Mode::Thread, 0.005, threadTick, &neighbour, nullptr, kShared);
        ThreadProbe removes;
        IdleTimer timer;
        removes.removeOnTick = &timer;
        timer.install(Mode::Thread, 0.005, threadTick, &removes, nullptr, kShared);
        EXPECT_TRUE(waitFor([&] { return removes.ticks >= 1 && !removes.inside; }));
        EXPECT_FALSE(timer.installed());
        expectNoMoreTicks(removes, 1);
        ThreadProbe destroys;
        auto owned = std::make_unique<IdleTimer>();
        destroys.destroyOnTick = &owned;
        owned->install(Mode::Thread, 0.005, threadTick, &destroys, nullptr, kShared);
        EXPECT_TRUE(waitFor([&] { return destroys.ticks >= 1 && !destroys.inside; }));
        expectNoMoreTicks(destroys, 1);
        if (beside) {
            EXPECT_GT(neighbour.ticks.load(), 0);
        }
    }
}

// Shared ticks find a call in between as the others do: only the first tick, and the
// first after a call, find one.
TEST(SysIdleTimerShared, ATickKnowsWhetherTheLockWasTakenSinceTheLastOne) {
    struct Probe {
        IdleTimer* timer = nullptr;
        std::atomic<int> ticks{0};
        std::atomic<int> found{0};
    } probe;
    IdleTimer timer;
    probe.timer = &timer;
    qsys::UiLock lock;
    const auto tick = [](void* user) {
        auto* p = static_cast<Probe*>(user);
        if (p->timer->lockTakenSinceLastTick()) ++p->found;
        ++p->ticks;
    };
    timer.install(Mode::Thread, 0.002, tick, &probe, &lock, kShared);
    ASSERT_TRUE(waitFor([&] { return probe.ticks >= 5; }));
    EXPECT_EQ(probe.found.load(), 1);
    for (int call = 1; call <= 3; ++call) {
        { std::lock_guard<qsys::UiLock> held(lock); }
        const int after = probe.ticks;
        ASSERT_TRUE(waitFor([&] { return probe.ticks >= after + 3; }));
        EXPECT_EQ(probe.found.load(), 1 + call);
    }
    timer.remove();
}

TEST(SysIdleTimerShared, InstallingAndRemovingFromManyThreadsNeverHangs) {
    qsys::UiLock lock;
    ThreadProbe probes[4];
    mustFinish("shared timers installed and removed at once", [&] {
        std::vector<std::thread> users;
        for (ThreadProbe& probe : probes) {
            users.emplace_back([&] {
                IdleTimer timer;
                for (int round = 0; round < 30; ++round) {
                    const bool holding = round % 3 == 1;
                    if (holding) lock.lock();
                    timer.install(Mode::Thread, 0.001, threadTick, &probe, &lock, kShared);
                    std::this_thread::sleep_for(1ms);
                    if (round % 2 == 0) timer.remove();
                    if (holding) lock.unlock();
                }
                // The last installation stays until it has ticked (a loaded machine may
                // give the shared thread no turn while the rounds run).
                EXPECT_TRUE(waitFor([&] { return probe.ticks > 0; }));
            });  // the destructor removes the last installation
        }
        for (std::thread& u : users) u.join();
        for (ThreadProbe& p : probes) expectNoMoreTicks(p, p.ticks);
    });
    int total = 0;
    for (ThreadProbe& p : probes) total += p.ticks;
    EXPECT_GT(total, 0);
}

}  // namespace
