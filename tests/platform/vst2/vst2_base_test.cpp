// The effect base in this process: its defaults, its calls without a host, and how its
// dispatcher and idle timer share the UI lock across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "tests/platform/vst2/test_host.h"

namespace vst2test {
namespace {

using namespace vst2;
using namespace std::chrono_literals;

// A wait that only a fault makes long: a deadlock shows as a failure, not a hung run.
constexpr auto kDeadlockBound = 10s;

// Has no host, 3 programs and 5 parameters, and overrides only processReplacing, so the base's
// defaults show.
class BareEffect : public AudioEffectX {
public:
    BareEffect() : AudioEffectX(nullptr, 3, 5) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

TEST(Vst2Base, ConstructorFillsTheRecord) {
    BareEffect effect;
    const AEffect& e = *effect.getAeffect();
    EXPECT_EQ(e.magic, kEffectMagic);
    EXPECT_EQ(e.numPrograms, 3);
    EXPECT_EQ(e.numParams, 5);
    EXPECT_EQ(e.numInputs, 1);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.object, static_cast<AudioEffect*>(&effect));
    EXPECT_EQ(e.uniqueID, fourCC('N', 'o', 'E', 'f'));
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_NE(e.dispatcher, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
}

// Every case starts from effFlagsIsSynth alone, so a setter that touches any other bit changes the
// expected flags.
TEST(Vst2Base, FlagSettersSetAndClearTheirFlagOnly) {
    struct Case {
        VstInt32 flag;
        std::function<void(BareEffect&, bool)> set;
    };
    AEffEditor* spare = nullptr;
    const Case cases[] = {
        {effFlagsCanReplacing, [](BareEffect& e, bool on) { e.canProcessReplacing(on); }},
        {effFlagsCanDoubleReplacing, [](BareEffect& e, bool on) { e.canDoubleReplacing(on); }},
        {effFlagsProgramChunks, [](BareEffect& e, bool on) { e.programsAreChunks(on); }},
        {effFlagsHasEditor,
         [&spare](BareEffect& e, bool on) {
             if (on) {
                 e.setEditor(spare = new AEffEditor(&e));
             } else {
                 // The editor is cleared before it is deleted, so the effect never points at a
                 // freed editor.
                 e.setEditor(nullptr);
                 delete spare;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        BareEffect effect;
        AEffect& e = *effect.getAeffect();
        e.flags = effFlagsIsSynth;
        c.set(effect, true);
        EXPECT_EQ(e.flags, effFlagsIsSynth | c.flag);
        c.set(effect, false);
        EXPECT_EQ(e.flags, effFlagsIsSynth);
    }
}

// With no host, each request answers 0, false or null, and getMasterVersion answers 1.
TEST(Vst2Base, HostCallsWithoutAHostAnswerNothing) {
    BareEffect effect;
    EXPECT_FALSE(effect.hasHost());
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    effect.masterIdle();
    effect.setParameterAutomated(0, 0.5f);
    EXPECT_EQ(effect.getTimeInfo(0xffff), nullptr);
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_FALSE(effect.sizeWindow(10, 10));
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_EQ(effect.getHostVendorVersion(), 0);
    char text[kVstMaxVendorStrLen];
    // The buffers are prefilled with 'x', so a getter that fails to write the terminator shows.
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(effect.getHostVendorString(text));
    EXPECT_STREQ(text, "");
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(effect.getHostProductString(text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(effect.getHostVendorString(nullptr));
    char canDoText[] = "sendVstEvents";
    EXPECT_EQ(effect.canHostDo(canDoText), 0);
    EXPECT_FALSE(effect.wantEvents());
    effect.resume();
}

// A TestEffect built through the entry point, as the bundle builds it.
class LocalEffect : public ::testing::Test {
protected:
    void SetUp() override {
        // host was built before SetUp, so TestHost::callback already reaches it. object is cast
        // through AudioEffect*, the type the record stores.
        record = pluginMain(TestHost::callback);
        ASSERT_NE(record, nullptr);
        effect = static_cast<TestEffect*>(static_cast<AudioEffect*>(record->object));
    }
    void TearDown() override {
        // record is null when a test has already closed the effect itself.
        if (record) record->dispatcher(record, effClose, 0, 0, nullptr, 0);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    // Whether some thread other than the caller holds the effect's UI lock.
    bool lockHeldElsewhere() {
        qsys::UiLock& lock = effect->uiLock();
        // The probe runs on a new thread, so a lock held by the calling thread also reads as held.
        // That is how a trace handler, running inside a dispatcher call, sees whether the
        // dispatcher took the lock.
        return std::async(std::launch::async,
                          [&lock] {
                              const bool got = lock.try_lock();
                              if (got) lock.unlock();
                              return !got;
                          })
            .get();
    }

    // Runs fn while another thread holds the UI lock; true when fn finished without it.
    bool finishesWhileLockIsHeld(const std::function<void()>& fn) {
        std::promise<void> held, release;
        std::thread holder([&] {
            std::lock_guard<qsys::UiLock> guard(effect->uiLock());
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        // fn runs on its own thread so a wait on the lock costs at most kDeadlockBound. release is
        // always set, so the holder exits, and done.get() then waits for fn to end and rethrows
        // anything it threw.
        auto done = std::async(std::launch::async, fn);
        const bool finished = done.wait_for(kDeadlockBound) == std::future_status::ready;
        release.set_value();
        holder.join();
        done.get();
        return finished;
    }

    TestHost host;
    AEffect* record = nullptr;
    TestEffect* effect = nullptr;
};

TEST_F(LocalEffect, UiOpcodesRunUnderTheLockAudioOpcodesDoNot) {
    struct Case {
        VstInt32 opcode;
        bool locked;
    };
    // Each opcode is dispatched with value 1 and an empty event list. effMainsChanged with 1
    // resumes, and effVendorSpecific without kCommandTag traces "vendorSpecific".
    const Case cases[] = {
        {effOpen, true},           {effGetPlugCategory, true},  {effEditIdle, true},
        {effMainsChanged, true},   {effGetVendorVersion, true}, {effVendorSpecific, true},
        {effProcessEvents, false}, {effStartProcess, false},    {effStopProcess, false},
    };
    VstEvents events{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        int seen = 0;
        bool locked = false;
        host.onTrace = [&](AEffect*, const TraceRecord&) {
            // Only the first report of each call is checked, taken while the dispatcher is still
            // inside.
            if (seen++ == 0) locked = lockHeldElsewhere();
        };
        dispatch(c.opcode, 0, 1, &events);
        host.onTrace = nullptr;
        ASSERT_GT(seen, 0);
        EXPECT_EQ(locked, c.locked);
    }
}

TEST_F(LocalEffect, AudioEntriesNeverWaitForTheLock) {
    float in[2][16] = {}, out[2][16] = {};
    float* ins[] = {in[0], in[1]};
    float* outs[] = {out[0], out[1]};
    VstEvents events{};
    const std::function<void()> entries[] = {
        [&] { dispatch(effProcessEvents, 0, 0, &events); },
        [&] { dispatch(effStartProcess); },
        [&] { dispatch(effStopProcess); },
        [&] { dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32); },
        [&] { record->setParameter(record, 0, 0.3f); },
        [&] { record->getParameter(record, 0); },
        [&] { record->processReplacing(record, ins, outs, 16); },
    };
    int which = 0;
    for (const auto& entry : entries) {
        SCOPED_TRACE(which++);
        // Each audio entry has to finish within kDeadlockBound while another thread holds the UI
        // lock.
        EXPECT_TRUE(finishesWhileLockIsHeld(entry));
    }
}

TEST_F(LocalEffect, TimerTickWaitsForARunningDispatcherCall) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool tickRan = false;
        bool overlapped = false;
    } shared;
    // A Manual timer ticks only through fireNow. It is handed the UI lock, and its tick records
    // whether it ran while the dispatcher call was inside.
    effect->idleTimer().install(
        qsys::IdleTimer::Mode::Manual, 0.2,
        [](void* user) {
            auto* s = static_cast<Shared*>(user);
            std::lock_guard<std::mutex> guard(s->mutex);
            s->overlapped = s->overlapped || s->inside;
            s->tickRan = true;
            s->changed.notify_all();
        },
        &shared, &effect->uiLock());

    // The dispatcher call gives a tick that does not wait for it every chance to run
    // inside it: it stays until the tick has run or a while has passed.
    host.onTrace = [&shared](AEffect*, const TraceRecord&) {
        std::unique_lock<std::mutex> guard(shared.mutex);
        shared.inside = true;
        shared.changed.notify_all();
        // A tick that waits for the lock cannot run here, so this wait always runs its full 200
        // ms. The tick then runs once the dispatcher returns, when inside is false again.
        shared.changed.wait_for(guard, 200ms, [&] { return shared.tickRan; });
        shared.inside = false;
    };
    std::thread ticker([&] {
        {
            std::unique_lock<std::mutex> guard(shared.mutex);
            // The ticker fires only after the dispatcher is inside its call, so the tick is sure
            // to meet a running dispatcher call.
            shared.changed.wait(guard, [&] { return shared.inside; });
        }
        effect->idleTimer().fireNow();
    });
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategEffect);
    ticker.join();
    host.onTrace = nullptr;
    EXPECT_TRUE(shared.tickRan);
    EXPECT_FALSE(shared.overlapped);
    EXPECT_EQ(effect->idleTimer().ticks(), 1u);
    effect->idleTimer().remove();
}

TEST_F(LocalEffect, CloseLetsGoOfTheLockBeforeTheObjectGoes) {
    // The lock is a member of the object: it must be free when the destructor runs.
    bool lockedInDestructor = true;
    host.onTrace = [&](AEffect*, const TraceRecord& trace) {
        // The probe runs from the closing thread, so if close still held the lock when "~effect"
        // was reported, the probe fails to take it.
        if (trace.call == "~effect") lockedInDestructor = lockHeldElsewhere();
    };
    dispatch(effClose);
    // record is cleared so that TearDown does not close the effect a second time.
    record = nullptr;
    host.onTrace = nullptr;
    EXPECT_FALSE(lockedInDestructor);
}

TEST_F(LocalEffect, CloseWithARunningTimerThreadDoesNotDeadlock) {
    // The tick callback captures nothing, so its count has to be static. It is reset because the
    // same static is used by every run of the test.
    static std::atomic<int> ticks{0};
    ticks = 0;
    // The timer thread ticks every millisecond under the UI lock while the effect is being closed.
    effect->idleTimer().install(
        qsys::IdleTimer::Mode::Thread, 0.001, [](void*) { ++ticks; }, nullptr, &effect->uiLock());
    const auto deadline = std::chrono::steady_clock::now() + kDeadlockBound;
    while (ticks == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_GT(ticks.load(), 0);

    AEffect* closing = record;
    record = nullptr;
    auto closed =
        std::async(std::launch::async, [closing] { closing->dispatcher(closing, effClose, 0, 0, nullptr, 0); });
    ASSERT_EQ(closed.wait_for(kDeadlockBound), std::future_status::ready);
    // "~editor" is the last report, made after the effect's own part is gone, so it shows the
    // close ran to the end.
    EXPECT_EQ(host.traceNames().back(), "~editor");
}

TEST_F(LocalEffect, ProcessReplacingDrivesAnAudioTimeTimerAtTheEffectsRate) {
    // Ticks are due every 0.2 s of audio, the first before the first block; ten blocks
    // of 1024 frames start at most 9216 frames in.
    struct Case {
        float sampleRate;
        std::uint64_t ticks;
    };
    // At 44100 Hz a tick is due every 8820 frames: ticks at 0 and 8820 fall at or before the last
    // block start, 9216, giving 2. At 22050 Hz ticks come every 4410 frames, at 0, 4410 and 8820,
    // giving 3. At 96000 Hz ticks come every 19200 frames, so only the tick at 0 counts, giving 1.
    const Case cases[] = {{44100.0f, 2}, {22050.0f, 3}, {96000.0f, 1}};
    float in[2][1024] = {}, out[2][1024] = {};
    float* ins[] = {in[0], in[1]};
    float* outs[] = {out[0], out[1]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        // The rate is set before each timer is installed. The timer is removed at the end of each
        // case so the next case installs a new one.
        dispatch(effSetSampleRate, 0, 0, nullptr, c.sampleRate);
        effect->idleTimer().install(
            qsys::IdleTimer::Mode::AudioTime, 0.2, [](void*) {}, nullptr, &effect->uiLock());
        for (int block = 0; block < 10; ++block) record->processReplacing(record, ins, outs, 1024);
        EXPECT_EQ(effect->idleTimer().ticks(), c.ticks);
        effect->idleTimer().remove();
    }
}

}  // namespace
}  // namespace vst2test
