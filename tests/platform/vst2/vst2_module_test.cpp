// The test bundle loaded as a host loads it: dlopen, VSTPluginMain, and then only the
// AEffect record and its dispatcher.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/vst2/test_host.h"
#include "tests/support/exported_symbols.h"

namespace vst2test {
namespace {

using namespace vst2;

// The handle is a function-local static, so dlopen runs only on the first call and every test in
// the process shares one loaded image that is never closed. If that first dlopen fails, the handle
// stays null and every later call returns nullptr without trying again. RTLD_NOW resolves all of
// the bundle's imports at load time, so a missing symbol fails here and not in the middle of a
// test. RTLD_LOCAL keeps the bundle's symbols out of the global namespace.
PluginMainProc loadEntry() {
    static void* library = dlopen(VST2_TEST_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // The raw symbol found under kPluginMainName is cast to the entry signature; a missing export
    // yields nullptr, which SetUp reports through dlerror.
    return reinterpret_cast<PluginMainProc>(dlsym(library, kPluginMainName));
}

// Each test gets a fresh AEffect from the entry point, with TestHost::callback as its audioMaster.
// TearDown closes it unless the test already closed it through closeEffect.
class LoadedEffect : public ::testing::Test {
protected:
    void SetUp() override {
        entry = loadEntry();
        // A failed ASSERT in SetUp ends the test before its body runs; the dlerror text tells
        // whether dlopen or dlsym failed.
        ASSERT_NE(entry, nullptr) << dlerror();
        effect = entry(TestHost::callback);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        // A null record means closeEffect already ran, so effClose is never sent twice to the same
        // record.
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    }

    // Every argument after the opcode defaults to zero or null, so calls such as
    // dispatch(effClose) or dispatch(effIdentify) need only the opcode.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Test-only requests travel through effVendorSpecific: index kCommandTag marks them, value
    // carries the Command and ptr points at this frame's copy of args. That copy lives only until
    // the call returns.
    VstIntPtr command(Command which, CommandArgs args = {}, float opt = 0) {
        return dispatch(effVendorSpecific, kCommandTag, static_cast<VstIntPtr>(which), &args, opt);
    }
    // Closes through the dispatcher, as a host does; the record is gone afterwards.
    void closeEffect() {
        dispatch(effClose);
        // Clearing the pointer stops TearDown from dispatching to a record that effClose has
        // already deleted.
        effect = nullptr;
    }

    // Collects one trace per host or effect call, and holds the answers and onCall hook that tests
    // set before dispatching.
    TestHost host;
    PluginMainProc entry = nullptr;
    AEffect* effect = nullptr;
};

// ok reports whether the symbol table could be read. Asserting it first keeps a failed read from
// passing as an empty export list.
TEST(Vst2Bundle, ExportsOnlyTheEntryPoint) {
    bool ok = false;
    const std::vector<std::string> exported = testsupport::exportedSymbols(VST2_TEST_BUNDLE, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(exported, std::vector<std::string>{"VSTPluginMain"});
}

TEST(Vst2Bundle, LiesInItsOwnFolderWithoutLibPrefix) {
    const std::filesystem::path path(VST2_TEST_BUNDLE);
    EXPECT_EQ(path.filename(), "vst2-test-effect.so");
    EXPECT_EQ(path.parent_path(), std::filesystem::path(VST2_TEST_BUNDLE_DIR) / "vst2-test-effect");
}

// The bare TEST has no fixture, so it loads the entry itself and closes the record by hand. A null
// audioMaster must give no record, while a host that answers 0 to audioMasterVersion must still
// get a valid one.
TEST(Vst2Bundle, EntryRefusesANullHostAndServesAHostAnsweringVersionZero) {
    PluginMainProc entry = loadEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);

    TestHost host;
    // answers is keyed by host opcode and sets what the host returns for that request.
    host.answers[audioMasterVersion] = 0;
    AEffect* effect = entry(TestHost::callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

TEST_F(LoadedEffect, RecordDescribesTheEffect) {
    EXPECT_EQ(effect->magic, fourCC('V', 's', 't', 'P'));
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, kNumParams);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // The flags must equal exactly these three bits, so any added capability bit, such as a
    // double-precision one, fails here.
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(effect->uniqueID, kTestEffectId);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_EQ(effect->user, nullptr);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->processDoubleReplacing, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
}

// Which buffer a routing case hands over in `ptr`.
enum class Arg { None, Text, Buffer, Rect, Chunk, Events, Pin, ParamProps };

// Each row is one dispatcher call together with what it must return and which effect call, if any,
// it must reach first.
struct Route {
    const char* what;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    // Selects the pointer from the ptrs array built in DispatcherRoutesEachOpcode, by the enum's
    // position. The enum order and that array's order must stay the same, or rows hand over the
    // wrong buffer.
    Arg arg;
    float opt;
    const char* call;  // first virtual call the effect reports; nullptr: none
    // The exact value the dispatcher must return for this row.
    VstIntPtr answer;
};

constexpr VstIntPtr kAnyIndex = -999;

// A row with a null call expects the wrapper to answer without reaching the effect object. This
// covers rejected input, such as program value 1 with one program, negative indices, index
// kNumParams, 2 or 5, null ptr, or a chunk of size 0. It also covers opcodes the wrapper answers
// itself, such as identify, the VST version and process precision. The key-down rows show that the
// answer comes from the editor: 'a' gives 1 and 'b' gives 0.
const Route kRoutes[] = {
    {"open", effOpen, 0, 0, Arg::None, 0, "open", 0},
    {"program 0", effSetProgram, 0, 0, Arg::None, 0, "setProgram", 0},
    {"program at the count", effSetProgram, 0, 1, Arg::None, 0, nullptr, 0},
    {"negative program", effSetProgram, 0, -1, Arg::None, 0, nullptr, 0},
    {"get program", effGetProgram, 0, 0, Arg::None, 0, "getProgram", 0},
    {"program name in", effSetProgramName, 0, 0, Arg::Text, 0, "setProgramName", 0},
    {"program name in, null", effSetProgramName, 0, 0, Arg::None, 0, nullptr, 0},
    {"program name out", effGetProgramName, 0, 0, Arg::Buffer, 0, "getProgramName", 0},
    {"program name out, null", effGetProgramName, 0, 0, Arg::None, 0, nullptr, 0},
    {"param label", effGetParamLabel, 0, 0, Arg::Buffer, 0, "getParameterLabel", 0},
    {"param display", effGetParamDisplay, 1, 0, Arg::Buffer, 0, "getParameterDisplay", 0},
    {"param name", effGetParamName, 1, 0, Arg::Buffer, 0, "getParameterName", 0},
    {"param name, index at count", effGetParamName, kNumParams, 0, Arg::Buffer, 0, nullptr, 0},
    {"param label, negative index", effGetParamLabel, -1, 0, Arg::Buffer, 0, nullptr, 0},
    {"param display, null", effGetParamDisplay, 0, 0, Arg::None, 0, nullptr, 0},
    {"vu", effGetVu, 0, 0, Arg::None, 0, "getVu", 16383},
    {"sample rate", effSetSampleRate, 0, 0, Arg::None, 48000.0f, "setSampleRate", 0},
    {"block size", effSetBlockSize, 0, 512, Arg::None, 0, "setBlockSize", 0},
    {"mains on", effMainsChanged, 0, 1, Arg::None, 0, "resume", 0},
    {"mains off", effMainsChanged, 0, 0, Arg::None, 0, "suspend", 0},
    {"editor rect", effEditGetRect, 0, 0, Arg::Rect, 0, "editor.getRect", 1},
    {"editor rect, null", effEditGetRect, 0, 0, Arg::None, 0, nullptr, 0},
    {"editor open", effEditOpen, 0, 0, Arg::Buffer, 0, "editor.open", 1},
    {"editor idle", effEditIdle, 0, 0, Arg::None, 0, "editor.idle", 1},
    {"editor close", effEditClose, 0, 0, Arg::None, 0, "editor.close", 1},
    {"editor key down used", effEditKeyDown, 'a', 65, Arg::None, 4.0f, "editor.keyDown", 1},
    {"editor key down unused", effEditKeyDown, 'b', 66, Arg::None, 0, "editor.keyDown", 0},
    {"editor key up", effEditKeyUp, 'a', 65, Arg::None, 0, "editor.keyUp", 0},
    {"knob mode", effSetEditKnobMode, 0, 2, Arg::None, 0, "editor.setKnobMode", 1},
    {"identify", effIdentify, 0, 0, Arg::None, 0, nullptr, fourCC('N', 'v', 'E', 'f')},
    {"chunk out, preset", effGetChunk, 1, 0, Arg::Chunk, 0, "getChunk", kChunkSize},
    {"chunk out, bank", effGetChunk, 0, 0, Arg::Chunk, 0, "getChunk", kChunkSize},
    {"chunk out, null", effGetChunk, 0, 0, Arg::None, 0, nullptr, 0},
    {"chunk in", effSetChunk, 0, kChunkSize, Arg::Buffer, 0, "setChunk", kChunkSize},
    {"chunk in, empty", effSetChunk, 0, 0, Arg::Buffer, 0, nullptr, 0},
    {"chunk in, null", effSetChunk, 0, kChunkSize, Arg::None, 0, nullptr, 0},
    {"events", effProcessEvents, 0, 0, Arg::Events, 0, "processEvents", 1},
    {"events, null", effProcessEvents, 0, 0, Arg::None, 0, nullptr, 0},
    {"automatable", effCanBeAutomated, 1, 0, Arg::None, 0, "canParameterBeAutomated", 1},
    {"automatable, out of range", effCanBeAutomated, 5, 0, Arg::None, 0, nullptr, 0},
    {"string to parameter", effString2Parameter, 0, 0, Arg::Text, 0, "string2parameter", 1},
    {"string to parameter, null", effString2Parameter, 0, 0, Arg::None, 0, nullptr, 0},
    {"string to parameter, out of range", effString2Parameter, 2, 0, Arg::Text, 0, nullptr, 0},
    {"program name indexed", effGetProgramNameIndexed, 0, 3, Arg::Buffer, 0, "getProgramNameIndexed", 1},
    {"program name indexed, none", effGetProgramNameIndexed, 1, 3, Arg::Buffer, 0, "getProgramNameIndexed", 0},
    {"input pin", effGetInputProperties, 0, 0, Arg::Pin, 0, "getInputProperties", 1},
    {"output pin", effGetOutputProperties, 1, 0, Arg::Pin, 0, "getOutputProperties", 1},
    {"output pin, none", effGetOutputProperties, 2, 0, Arg::Pin, 0, "getOutputProperties", 0},
    {"output pin, null", effGetOutputProperties, 0, 0, Arg::None, 0, nullptr, 0},
    {"category", effGetPlugCategory, 0, 0, Arg::None, 0, "getPlugCategory", kPlugCategEffect},
    {"bypass", effSetBypass, 0, 1, Arg::None, 0, "setBypass", 1},
    {"effect name", effGetEffectName, 0, 0, Arg::Buffer, 0, "getEffectName", 1},
    {"effect name, null", effGetEffectName, 0, 0, Arg::None, 0, nullptr, 0},
    {"vendor", effGetVendorString, 0, 0, Arg::Buffer, 0, "getVendorString", 1},
    {"product", effGetProductString, 0, 0, Arg::Buffer, 0, "getProductString", 1},
    {"vendor version", effGetVendorVersion, 0, 0, Arg::None, 0, "getVendorVersion", kVendorVersion},
    {"vendor specific", effVendorSpecific, 5, 6, Arg::None, 0.5f, "vendorSpecific", 0},
    {"can do yes", effCanDo, 0, 0, Arg::Text, 0, "canDo", 1},
    {"can do, null", effCanDo, 0, 0, Arg::None, 0, nullptr, 0},
    {"tail", effGetTailSize, 0, 0, Arg::None, 0, "getTailSize", kTailSize},
    {"param properties", effGetParameterProperties, 1, 0, Arg::ParamProps, 0, "getParameterProperties", 1},
    {"param properties, out of range", effGetParameterProperties, 2, 0, Arg::ParamProps, 0, nullptr, 0},
    {"param properties, null", effGetParameterProperties, 0, 0, Arg::None, 0, nullptr, 0},
    {"vst version", effGetVstVersion, 0, 0, Arg::None, 0, nullptr, kVstVersion},
    {"start", effStartProcess, 0, 0, Arg::None, 0, "startProcess", 1},
    {"stop", effStopProcess, 0, 0, Arg::None, 0, "stopProcess", 1},
    {"midi in channels", effGetNumMidiInputChannels, 0, 0, Arg::None, 0, "getNumMidiInputChannels", kMidiInputChannels},
    {"midi out channels", effGetNumMidiOutputChannels, 0, 0, Arg::None, 0, nullptr, 0},
    {"precision 32", effSetProcessPrecision, 0, kVstProcessPrecision32, Arg::None, 0, nullptr, 1},
    {"precision 64", effSetProcessPrecision, 0, kVstProcessPrecision64, Arg::None, 0, nullptr, 0},
    {"old editor draw", effEditDraw, 0, 0, Arg::Rect, 0, nullptr, 0},
    {"old editor mouse", effEditMouse, 1, 2, Arg::None, 0, nullptr, 0},
    {"unknown opcode", effGetNumMidiOutputChannels + 1, 0, 0, Arg::None, 0, nullptr, 0},
    {"negative opcode", -1, 0, 0, Arg::None, 0, nullptr, 0},
};

// rect and chunk are out-pointers that getRect and getChunk write through. They keep their values
// across rows, while buffer is zeroed for every row.
TEST_F(LoadedEffect, DispatcherRoutesEachOpcode) {
    char text[] = "receiveVstMidiEvent";
    char buffer[256];
    ERect* rect = nullptr;
    void* chunk = nullptr;
    VstMidiEvent midi[3] = {};
    // Only the first two of the three zeroed MIDI events are listed, so numEvents is 2.
    VstEvents events{};
    events.numEvents = 2;
    events.events[0] = reinterpret_cast<VstEvent*>(&midi[0]);
    events.events[1] = reinterpret_cast<VstEvent*>(&midi[1]);
    VstPinProperties pin{};
    VstParameterProperties paramProps{};

    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.what);
        // The entries follow the Arg enum order: None, Text, Buffer, Rect, Chunk, Events, Pin,
        // ParamProps.
        void* const ptrs[] = {nullptr, text, buffer, &rect, &chunk, &events, &pin, &paramProps};
        std::memset(buffer, 0, sizeof buffer);
        // Clearing before each dispatch makes traces.front() the first call caused by this row
        // alone.
        host.clear();
        const VstIntPtr answer =
            dispatch(route.opcode, route.index, route.value, ptrs[static_cast<int>(route.arg)], route.opt);
        EXPECT_EQ(answer, route.answer);
        if (route.call) {
            ASSERT_FALSE(host.traces.empty());
            EXPECT_EQ(host.traces.front().call, route.call);
        } else {
            EXPECT_TRUE(host.traces.empty()) << host.traces.front().call;
        }
    }
}

// The seven dispatches must leave exactly seven traces, in call order, so trace i belongs to the
// i-th dispatch. The bypass value 7 is expected as 1, and the indexed program-name request is
// expected to carry 5 in value and index 0.
TEST_F(LoadedEffect, DispatcherHandsArgumentsOn) {
    dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    dispatch(effSetBlockSize, 0, 333);
    dispatch(effSetBypass, 0, 7);
    // The temporary vector lives until the end of the full expression, so its 64 bytes stay valid
    // for the whole dispatch.
    dispatch(effGetProgramNameIndexed, 0, 5, std::vector<char>(64).data());
    dispatch(effEditKeyDown, 'x', 39, nullptr, 2.0f);
    dispatch(effVendorSpecific, 11, 22, nullptr, 0.25f);
    char name[] = "Host's name";
    dispatch(effSetProgramName, 0, 0, name);
    ASSERT_EQ(host.traces.size(), 7u);
    EXPECT_EQ(host.traces[0].opt, 96000.0f);
    EXPECT_EQ(host.traces[1].value, 333);
    EXPECT_EQ(host.traces[2].value, 1);  // bypass on
    EXPECT_EQ(host.traces[3].value, 5);  // category
    EXPECT_EQ(host.traces[3].index, 0);
    EXPECT_EQ(host.traces[4].index, 'x');
    EXPECT_EQ(host.traces[4].value, 39);
    EXPECT_EQ(host.traces[4].opt, 2.0f);
    EXPECT_EQ(host.traces[5].index, 11);
    EXPECT_EQ(host.traces[5].value, 22);
    EXPECT_EQ(host.traces[5].opt, 0.25f);
    // The trace value for setProgramName is compared with the length of the text sent, here 11
    // characters.
    EXPECT_EQ(host.traces[6].value, static_cast<VstIntPtr>(std::strlen(name)));
}

TEST_F(LoadedEffect, ChunksCrossBothWays) {
    // The pointer is preset to a non-null value, so the later memcmp only passes if the effect
    // wrote its own chunk address over it.
    void* data = reinterpret_cast<void*>(0x1);
    ASSERT_EQ(dispatch(effGetChunk, 0, 0, &data), kChunkSize);
    ASSERT_NE(data, nullptr);
    // Bytes after the first four are zero-initialised, so the whole kChunkSize bytes are compared.
    const unsigned char expected[kChunkSize] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(data, expected, kChunkSize), 0);

    unsigned char restored[kChunkSize] = {9, 8, 7, 6};
    // The set uses index 1 and value kChunkSize as the size. The following preset read (index 1)
    // must return the restored bytes, and the chunk pointer stays owned by the effect.
    EXPECT_EQ(dispatch(effSetChunk, 1, kChunkSize, restored), kChunkSize);
    ASSERT_EQ(dispatch(effGetChunk, 1, 0, &data), kChunkSize);
    EXPECT_EQ(std::memcmp(data, restored, kChunkSize), 0);
}

TEST_F(LoadedEffect, EditorRectIsTheEditorsOwn) {
    ERect* rect = nullptr;
    // Answer 1 with rect written through the out-pointer. The rectangle belongs to the editor, and
    // only bottom 100 and right 200 are checked.
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 100);
    EXPECT_EQ(rect->right, 200);
}

// Each text the effect writes reaches the host cut to the size the host convention
// guarantees and terminated; the bytes past it stay as the host left them.
struct TextCase {
    // The opcode whose text the host reads.
    VstInt32 opcode;
    VstInt32 index;
    // The full text the host must see after cutting. Its length fixes where the terminator must
    // sit.
    const char* expected;
};

// Filling the buffer with 0x55 makes any stray write visible. For the product string, the 63
// characters plus the terminator take bytes 0 to 63, and bytes 64 to 299 must still read 0x55.
TEST_F(LoadedEffect, TextsAreCutToTheHostsBuffer) {
    const TextCase cases[] = {
        {effGetParamName, 0, "Gain L"},
        {effGetParamName, 1, "Gain R"},
        {effGetParamLabel, 0, "dB"},
        {effGetParamDisplay, 0, "display "},                // 8 characters
        {effGetProgramName, 0, "A program name of forty"},  // 23 characters
        {effGetProgramNameIndexed, 0, "A program name of forty"},
        {effGetEffectName, 0, "Test Effect"},
        {effGetVendorString, 0, "Quarvin"},
        {effGetProductString, 0, "Quarvin Test Effect, a product name that runs on well past the "},  // 63
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[300];
        // 0x55 is only a marker value, chosen to differ from both text and the terminator.
        std::memset(buffer, 0x55, sizeof buffer);
        dispatch(c.opcode, c.index, 0, buffer);
        const std::size_t length = std::strlen(c.expected);
        EXPECT_EQ(std::string(buffer, length), c.expected);
        EXPECT_EQ(buffer[length], 0);
        for (std::size_t i = length + 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x55) << "byte " << i;
    }
}

// Program 1 does not exist with one program, and index kNumParams is past the last parameter. Both
// answer 0 and must write nothing, not even a terminator.
TEST_F(LoadedEffect, FailedTextRequestsLeaveTheHostsBufferAlone) {
    char buffer[64];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 1, 0, buffer), 0);
    EXPECT_EQ(dispatch(effGetParamName, kNumParams, 0, buffer), 0);
    for (char byte : buffer) ASSERT_EQ(byte, 0x55);
}

TEST_F(LoadedEffect, LongHostTextsReachTheEffectTerminated) {
    // 1000 characters without a terminator within the first 256: the effect sees a cut copy.
    std::vector<char> text(1000, 'x');
    // 999 'x' characters followed by a terminator in the last byte.
    text.back() = 0;
    host.clear();
    dispatch(effSetProgramName, 0, 0, text.data());
    ASSERT_EQ(host.traces.size(), 1u);
    // 255 characters plus a terminator fill 256 bytes, which is the length the effect's trace
    // reports.
    EXPECT_EQ(host.traces[0].value, 255);
}

// Covers opcodes -20 to 100, five indices and four values, all with a null ptr and opt 0.5: 120
// opcodes times 20 pairs makes 2400 calls.
TEST_F(LoadedEffect, NullPointersAndStrayArgumentsNeverCrash) {
    const VstInt32 indices[] = {-1, 0, 1, kNumParams, 1000};
    const VstIntPtr values[] = {-1, 0, 1, 1 << 30};
    for (VstInt32 opcode = -20; opcode <= 100; ++opcode) {
        // effClose deletes the record, so any dispatch after it would reach freed memory.
        if (opcode == effClose) continue;
        for (VstInt32 index : indices) {
            for (VstIntPtr value : values) dispatch(opcode, index, value, nullptr, 0.5f);
        }
    }
    // The record still works afterwards.
    EXPECT_EQ(dispatch(effIdentify), fourCC('N', 'v', 'E', 'f'));
}

TEST_F(LoadedEffect, AnswersInAnyOrder) {
    // As MusE's scanner does: the category before open.
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategEffect);
    char name[64] = {};
    EXPECT_EQ(dispatch(effGetEffectName, 0, 0, name), 1);
    EXPECT_STREQ(name, kEffectName);
    dispatch(effOpen);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effMainsChanged, 0, 0);
    // After mains off, every request still answers.
    EXPECT_EQ(dispatch(effGetParamName, 0, 0, name), 0);
    EXPECT_STREQ(name, "Gain L");
    EXPECT_EQ(dispatch(effGetVendorVersion), kVendorVersion);
    float in[2][8] = {}, out[2][8] = {};
    float* ins[] = {in[0], in[1]};
    float* outs[] = {out[0], out[1]};
    // Processing 8 frames after mains off only has to return; the output is not checked.
    effect->processReplacing(effect, ins, outs, 8);
}

TEST_F(LoadedEffect, CloseWithoutOpenDeletesTheEffectAndItsEditor) {
    host.clear();
    closeEffect();
    // Without effOpen, close must still run, and the effect's destructor trace must come before
    // the editor's.
    EXPECT_EQ(host.traceNames(), (std::vector<std::string>{"close", "~effect", "~editor"}));
}

// Resume must ask the host for MIDI exactly once, with value 1.
TEST_F(LoadedEffect, ResumeAsksForMidiBecauseTheEffectTakesIt) {
    host.clear();
    dispatch(effMainsChanged, 0, 1);
    const auto asked = host.callsOf(audioMasterWantMidi);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value, 1);
}

TEST_F(LoadedEffect, ProcessReplacingAppliesTheGains) {
    effect->setParameter(effect, 0, 0.25f);  // left x0.5
    effect->setParameter(effect, 1, 1.0f);   // right x2
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
    EXPECT_EQ(effect->getParameter(effect, 1), 1.0f);
    constexpr int kFrames = 64;
    float in[2][kFrames], out[2][kFrames];
    for (int i = 0; i < kFrames; ++i) {
        // The left channel ramps up from 0 to 63/64 and the right ramps down by the same steps.
        // Both are nonzero after the first frame, so a wrong gain shows.
        in[0][i] = static_cast<float>(i) / kFrames;
        in[1][i] = -static_cast<float>(i) / kFrames;
    }
    float* ins[] = {in[0], in[1]};
    float* outs[] = {out[0], out[1]};
    effect->processReplacing(effect, ins, outs, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // ASSERT_FLOAT_EQ allows a few ULPs of rounding and stops at the first bad frame.
        ASSERT_FLOAT_EQ(out[0][i], in[0][i] * 0.5f);
        ASSERT_FLOAT_EQ(out[1][i], in[1][i] * 2.0f);
    }
}

TEST_F(LoadedEffect, ParameterIndicesOutsideTheHostRangeAreIgnored) {
    // Indices -1 and kNumParams must be dropped, so both real gains keep their starting value 0.5.
    effect->setParameter(effect, -1, 0.9f);
    effect->setParameter(effect, kNumParams, 0.9f);
    EXPECT_EQ(effect->getParameter(effect, -1), 0.0f);  // the effect itself would answer -1
    EXPECT_EQ(effect->getParameter(effect, kNumParams), 0.0f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
    EXPECT_EQ(effect->getParameter(effect, 1), 0.5f);
}

// What a host sends reaches the effect within 0..1; a value that is not a number, or
// endless, does not reach it at all.
TEST_F(LoadedEffect, HostParameterValuesAreHeldWithinZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // envoye is the value passed to setParameter, and lu is what getParameter on parameter 1 must
    // return afterwards.
    struct Cas {
        float envoye, lu;
    };
    // In order: each row reads back what the rows before it left.
    const Cas cas[] = {
        {0.25f, 0.25f},   {1.5f, 1.0f},   {nan, 1.0f},  {-0.5f, 0.0f},
        {inf, 0.0f},      {100.0f, 1.0f}, {-inf, 1.0f}, {-std::numeric_limits<float>::max(), 0.0f},
        {1e-45f, 1e-45f}, {1.0f, 1.0f},   {0.0f, 0.0f},
    };
    // Worked through the rows: 1.5 clamps to 1.0, then NaN leaves 1.0 in place. -0.5 clamps to 0,
    // then infinity leaves 0. 100 clamps to 1, then -infinity leaves 1. The smallest subnormal
    // 1e-45 lies inside the range and passes unchanged.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.envoye);
        effect->setParameter(effect, 1, c.envoye);
        EXPECT_EQ(effect->getParameter(effect, 1), c.lu);
    }
    // Only parameter 1 was written, so parameter 0 keeps 0.5.
    EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
}

// The modifier keys come as a float: one that no int holds counts as none.
TEST_F(LoadedEffect, KeyModifiersThatAreNoIntCountAsNone) {
    struct Cas {
        // opt is the float sent with the key, and modifiers is the opt the editor's trace must
        // show.
        float opt, modifiers;
    };
    // 7.9 becomes 7, dropping the fraction toward zero, and -1 stays -1. NaN, infinity, -1e20 and
    // 3e9 lie outside the int range (3e9 is above 2147483647), so each becomes 0.
    const Cas cas[] = {{2.0f, 2.0f},
                       {7.9f, 7.0f},
                       {-1.0f, -1.0f},
                       {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                       {std::numeric_limits<float>::infinity(), 0.0f},
                       {-1e20f, 0.0f},
                       {3e9f, 0.0f}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.opt);
        // Key-down and key-up must convert the same way, each leaving exactly one trace.
        for (VstInt32 opcode : {effEditKeyDown, effEditKeyUp}) {
            host.clear();
            dispatch(opcode, 'x', 39, nullptr, c.opt);
            ASSERT_EQ(host.traces.size(), 1u);
            EXPECT_EQ(host.traces[0].opt, c.modifiers);
        }
    }
}

// The output starts at 0.25 and 0.5 with all-one input. After process, the output must be exactly
// as it started, so the effect adds nothing to the host's mix.
TEST_F(LoadedEffect, OldAccumulatingProcessLeavesTheHostsMixAlone) {
    float in[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    float out[2][4] = {{0.25f, 0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    float* ins[] = {in[0], in[1]};
    float* outs[] = {out[0], out[1]};
    effect->process(effect, ins, outs, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[0][i], 0.25f);
        EXPECT_EQ(out[1][i], 0.5f);
    }
}

TEST_F(LoadedEffect, DoublePrecisionNotOfferedGivesSilence) {
    double in[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    // The output is prefilled with 7 so the test can show that processDoubleReplacing writes zeros
    // over it.
    double out[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
    double* ins[] = {in[0], in[1]};
    double* outs[] = {out[0], out[1]};
    effect->processDoubleReplacing(effect, ins, outs, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[0][i], 0.0);
        EXPECT_EQ(out[1][i], 0.0);
    }
}

TEST_F(LoadedEffect, EventsReachTheEffect) {
    VstMidiEvent notes[2] = {};
    for (VstMidiEvent& note : notes) {
        // Type and byteSize make each entry a well-formed MIDI event.
        note.type = kVstMidiType;
        note.byteSize = sizeof(VstMidiEvent);
    }
    VstEvents events{};
    events.numEvents = 2;
    events.events[0] = reinterpret_cast<VstEvent*>(&notes[0]);
    events.events[1] = reinterpret_cast<VstEvent*>(&notes[1]);
    // Both calls answer 1, and the two calls leave exactly two traces.
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, &events), 1);
    ASSERT_EQ(host.traces.size(), 2u);
    // The first trace's index is the event count of the first call, 2.
    EXPECT_EQ(host.traces[0].index, 2);
}

// Calls the effect makes to its host: the request the host sees and what the effect
// makes of the host's answer.
struct HostRequest {
    const char* what;
    Command command;
    // The test-only request handed to the effect through command.
    CommandArgs args;
    float opt;
    // The host opcode, index and value the request must arrive with.
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    // What the host returns, set through host.answers for that opcode.
    VstIntPtr hostAnswer;
    // What command must return once the effect has handled the host's answer.
    VstIntPtr answer;
};

// A global, so the pointer stored in kRequests stays valid for the whole run.
char canDoText[] = "sizeWindow";

// The rows show how host answers are turned into results. A can-do answer of -1 becomes 0, a
// master version of 0 becomes 1, and idle returns 0 even when the host says 1. The args are mapped
// as well: size window sends 640 as index and 480 as value, and want events sends its first
// argument 1 as value.
const HostRequest kRequests[] = {
    {"automate", Command::Automate, {1, 0, nullptr}, 0.75f, audioMasterAutomate, 1, 0, 0, 0},
    {"update display", Command::UpdateDisplay, {}, 0, audioMasterUpdateDisplay, 0, 0, 1, 1},
    {"update display refused", Command::UpdateDisplay, {}, 0, audioMasterUpdateDisplay, 0, 0, 0, 0},
    {"size window", Command::SizeWindow, {640, 480, nullptr}, 0, audioMasterSizeWindow, 640, 480, 1, 1},
    {"begin edit", Command::BeginEdit, {3, 0, nullptr}, 0, audioMasterBeginEdit, 3, 0, 1, 1},
    {"end edit", Command::EndEdit, {4, 0, nullptr}, 0, audioMasterEndEdit, 4, 0, 1, 1},
    {"io changed", Command::IoChanged, {}, 0, audioMasterIOChanged, 0, 0, 1, 1},
    {"vendor version", Command::VendorVersion, {}, 0, audioMasterGetVendorVersion, 0, 0, 7000, 7000},
    {"can do yes", Command::CanHostDo, {0, 0, canDoText}, 0, audioMasterCanDo, 0, 0, 1, 1},
    {"can do no", Command::CanHostDo, {0, 0, canDoText}, 0, audioMasterCanDo, 0, 0, -1, 0},
    {"want events", Command::WantEvents, {1, 0, nullptr}, 0, audioMasterWantMidi, 0, 1, 1, 1},
    {"master version", Command::MasterVersion, {}, 0, audioMasterVersion, 0, 0, 2400, 2400},
    {"master version of an old host", Command::MasterVersion, {}, 0, audioMasterVersion, 0, 0, 0, 1},
    {"current id", Command::CurrentUniqueId, {}, 0, audioMasterCurrentId, 0, 0, 42, 42},
    {"idle", Command::MasterIdle, {}, 0, audioMasterIdle, 0, 0, 1, 0},
};

TEST_F(LoadedEffect, HostRequestsReachTheHost) {
    for (const HostRequest& request : kRequests) {
        SCOPED_TRACE(request.what);
        host.clear();
        // Sets only this row's opcode; other host requests get whatever answer the host already
        // held.
        host.answers[request.opcode] = request.hostAnswer;
        EXPECT_EQ(command(request.command, request.args, request.opt), request.answer);
        const auto seen = host.callsOf(request.opcode);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].index, request.index);
        EXPECT_EQ(seen[0].value, request.value);
        EXPECT_EQ(seen[0].opt, request.opt);
        // Texts are compared by content, not by pointer.
        if (request.args.text) {
            EXPECT_STREQ(static_cast<const char*>(seen[0].ptr), request.args.text);
        }
    }
}

TEST_F(LoadedEffect, AutomationSetsTheParameterAndTellsTheHost) {
    host.clear();
    // Automation must change the effect's own parameter 1 and also report the index and value to
    // the host once.
    command(Command::Automate, {1, 0, nullptr}, 0.125f);
    EXPECT_EQ(effect->getParameter(effect, 1), 0.125f);
    const auto automated = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, 1);
    EXPECT_EQ(automated[0].opt, 0.125f);
}

TEST_F(LoadedEffect, TimeInfoIsTheHostsRecord) {
    VstTimeInfo info{};
    info.tempo = 133.0;
    // onCall answers every host request for this test; only audioMasterGetTime with the exact
    // value 0x602 gets the address of info.
    host.onCall = [&info](const HostCall& call) -> VstIntPtr {
        if (call.opcode != audioMasterGetTime) return 0;
        return call.value == 0x602 ? reinterpret_cast<VstIntPtr>(&info) : 0;
    };
    // Comparing addresses shows that the effect hands back the host's own record, not a copy.
    EXPECT_EQ(command(Command::TimeInfo, {0x602, 0, nullptr}), reinterpret_cast<VstIntPtr>(&info));
    EXPECT_EQ(command(Command::TimeInfo, {0x2, 0, nullptr}), 0);
}

TEST_F(LoadedEffect, HostStringsAreTerminatedWithinTheirLength) {
    for (Command which : {Command::VendorString, Command::ProductString}) {
        // A host that fills the whole 64 bytes with no terminator, then one that writes a
        // 64-character text and its terminator (65 bytes).
        for (int hostBytes : {64, 65}) {
            SCOPED_TRACE(hostBytes);
            // The host writes 64 'V' bytes into the buffer it is given. In the 65 case it also
            // writes a terminator at offset 64.
            host.onCall = [hostBytes](const HostCall& call) -> VstIntPtr {
                if (call.opcode != audioMasterGetVendorString && call.opcode != audioMasterGetProductString) return 0;
                std::memset(call.ptr, 'V', 64);
                if (hostBytes == 65) static_cast<char*>(call.ptr)[64] = 0;
                return 1;
            };
            char text[80];
            std::memset(text, 0x55, sizeof text);
            CommandArgs args{0, 0, text};
            EXPECT_EQ(command(which, args), 1);
            // The result is 63 'V' characters plus a terminator at offset 63. text[64] stays 0x55
            // even when the host writes a byte at offset 64, so the host wrote into a buffer other
            // than text.
            EXPECT_EQ(std::string(text), std::string(63, 'V'));
            for (int i = 64; i < 80; ++i) ASSERT_EQ(text[i], 0x55) << "byte " << i;
        }
    }
}

TEST_F(LoadedEffect, HostStringsAreEmptyWhenTheHostSaysNothing) {
    char text[64];
    std::memset(text, 'x', sizeof text);
    // No host answer was set here. The command returns 0 and leaves text as an empty string, and a
    // null text pointer also returns 0.
    EXPECT_EQ(command(Command::VendorString, {0, 0, text}), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(command(Command::ProductString, {0, 0, nullptr}), 0);
}

}  // namespace
}  // namespace vst2test
