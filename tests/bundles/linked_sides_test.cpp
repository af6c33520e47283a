// Dovrena's linked sides as a host sees them. With left and right linked, the editor's
// drag of one side's time, feedback, pan or level moves the other side's as well: the host
// hears both moves, each inside an edit of its own index, and reads every value it is told
// of (it reads getParameter when told, as Ardour does) within 0..1, with a value text,
// however far past its end the other side's stored word goes; the stored words keep the
// two sides' distance, within what a restored state accepts, until a side past its end is
// moved: it moves from the end it reads at, and carries the other side no further than it
// moved itself. The same for a state restored with its linked words at -1 and 2. The
// bundle loaded as a host loads it, its editor drawn into an image and driven by a script
// of mouse events (the command-line host's hooks, answered by the test's own host).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/bundles/hosted_state.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace hosted_state;
using namespace vst2;

namespace {

constexpr int kHostParameters = 50;
constexpr int kTextRequest = -11;           // the private request for a value's text
constexpr int kRightWord = 338;             // the right side's word k is 338 + k
constexpr int kLinkWord = 679;              // the link's word in a zone
constexpr int kLeftSides[] = {0, 1, 2, 3};  // time, feedback, pan, level
constexpr int kRightSides[] = {17, 18, 19, 20};
const Bundle& kDovrena = kBundles[1];

int twin(int index) { return index < 17 ? index + 17 : index - 17; }

// What the host was told and asked, in order: begin and end of edits, the automation with
// the value given and the value getParameter answered in the call.
struct Call {
    int opcode;
    int index;
    float value = 0.0f;
    float readBack = 0.0f;
};
std::mutex logMutex;
std::vector<Call> calls;
editor_hooks::Hooks hooks;

VstIntPtr host(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case audioMasterAutomate: {
            const float lu = effect->getParameter(effect, index);
            std::lock_guard<std::mutex> guard(logMutex);
            calls.push_back({opcode, index, opt, lu});
            return 0;
        }
        case audioMasterBeginEdit:
        case audioMasterEndEdit: {
            std::lock_guard<std::mutex> guard(logMutex);
            calls.push_back({opcode, index});
            return 1;
        }
        case audioMasterVendorSpecific:
            if (index == kTestHookIndex) return hooks.answer(value, ptr, opt);
            return 0;
        default:
            return hostCallback(effect, opcode, index, value, ptr, opt);
    }
}

// Where the knobs of the linked sides are pressed: the ring (feedback, pan) beside the
// centre, the disc (time, level) at it; and the way a drag up and right moves each, as
// pressed there (+1 up, -1 down).
struct Knob {
    int index;
    int x, y;
    int way;
};
constexpr int kLeftX = 59, kRightX = 178, kTopY = 178, kBottomY = 294, kOnRing = 30;
constexpr Knob kKnobs[] = {
    {0, kLeftX, kTopY, 1},
    {1, kLeftX + kOnRing, kTopY, -1},
    {2, kLeftX + kOnRing, kBottomY, -1},
    {3, kLeftX, kBottomY, 1},
    {17, kRightX, kTopY, 1},
    {18, kRightX + kOnRing, kTopY, -1},
    {19, kRightX + kOnRing, kBottomY, -1},
    {20, kRightX, kBottomY, 1},
};

// The pointer moved in steps from (x1, y1) to (x2, y2), the button held.
std::string moves(int x1, int y1, int x2, int y2, int steps) {
    std::string s;
    for (int k = 1; k <= steps; ++k)
        s += "move " + std::to_string(x1 + (x2 - x1) * k / steps) + " " + std::to_string(y1 + (y2 - y1) * k / steps) +
             " left\n";
    return s;
}

// Where a knob's drags end: far up and right (one end, whatever its way), far down and
// left (the other end).
struct Point {
    int x, y;
};
Point upEnd(const Knob& k) { return {k.x + 150, k.y - 150}; }
Point downEnd(const Knob& k) { return {k.x < 100 ? 9 : k.x - 150, k.y + 190}; }

// A knob dragged across its whole range both ways and back: to one end, to the other, to
// the first again; released there.
std::string wholeRange(const Knob& k) {
    const Point up = upEnd(k), down = downEnd(k);
    return "down " + std::to_string(k.x) + " " + std::to_string(k.y) + "\n" + moves(k.x, k.y, up.x, up.y, 10) +
           moves(up.x, up.y, down.x, down.y, 20) + moves(down.x, down.y, up.x, up.y, 20) + "up " +
           std::to_string(up.x) + " " + std::to_string(up.y) + "\n";
}

// A knob pressed, dragged to p and released there.
std::string dragTo(const Knob& k, Point p, int steps) {
    return "down " + std::to_string(k.x) + " " + std::to_string(k.y) + "\n" + moves(k.x, k.y, p.x, p.y, steps) + "up " +
           std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

// A knob pressed and moved a tenth of the ring's range (15 pixels) one way, then the other.
std::string nudge(const Knob& k) {
    return "down " + std::to_string(k.x) + " " + std::to_string(k.y) + "\n" + moves(k.x, k.y, k.x + 15, k.y, 1) +
           moves(k.x + 15, k.y, k.x - 15, k.y, 1) + "up " + std::to_string(k.x - 15) + " " + std::to_string(k.y) + "\n";
}

// A note value as a host reads a delay's tempo division: "a/b", a triplet's "T" or a dot
// after it, within the host's eight characters.
bool noteValue(const std::string& s) {
    int a = 0, b = 0, n = 0;
    if (s.size() > static_cast<std::size_t>(kVstMaxParamStrLen)) return false;
    if (std::sscanf(s.c_str(), "%d/%d%n", &a, &b, &n) != 2 || a <= 0 || b <= 0) return false;
    const std::string rest = s.substr(static_cast<std::size_t>(n));
    return rest.empty() || rest == "T" || rest == ".";
}

float word(const Bytes& chunk, int k) {
    float v = 0.0f;
    std::memcpy(&v, &chunk[activeZone(kDovrena, chunk) + 4 * static_cast<std::size_t>(k)], 4);
    return v;
}
void setWord(Bytes& chunk, int k, float v) {
    std::memcpy(&chunk[activeZone(kDovrena, chunk) + 4 * static_cast<std::size_t>(k)], &v, 4);
}

class LinkedSides : public ::testing::Test {
protected:
    // A new instance, the host's log emptied.
    void start() {
        instance.reset();
        hostLog().reset();
        {
            // The host plays: the blocks run the engine (and the audio side reads its zone).
            std::lock_guard<std::mutex> guard(hostLog().mutex);
            hostLog().time.flags |= kVstTransportPlaying;
        }
        taken();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        const PluginMainProc main = bundleMain(kDovrena.path);
        ASSERT_NE(main, nullptr);
        instance = std::make_unique<HostedInstance>(main, kBlock, host);
        fx = instance->get();
        ASSERT_NE(fx, nullptr);
    }

    // The editor opened on an image, the script played in it, closed.
    void playScript(const std::string& script) {
        hooks.png = prefs.path() + "/editor.png";
        hooks.script = prefs.path() + "/script.txt";
        std::ofstream(hooks.script) << "idle\n" << script << "idle\n";
        EXPECT_EQ(instance->call(effEditOpen), 1);
        instance->call(effEditIdle);
        instance->call(effEditIdle);
        instance->call(effEditClose);
    }

    std::vector<Call> taken() {
        std::lock_guard<std::mutex> guard(logMutex);
        std::vector<Call> c = calls;
        calls.clear();
        return c;
    }

    // What the host was told of the gestures: every value in 0..1 and as getParameter then
    // read it; every automation inside an edit of its index, each edit ended; every gesture
    // on a linked side told the other side's move too. The last value told of each index.
    std::map<int, float> checkTold(const std::vector<Call>& told) {
        std::map<int, int> open;
        std::map<int, float> last;
        int gesture = -1;
        bool partnerTold = false;
        for (const Call& c : told) {
            if (c.opcode == audioMasterBeginEdit) {
                if (open[c.index]++ == 0 && gesture < 0) gesture = c.index, partnerTold = false;
            } else if (c.opcode == audioMasterEndEdit) {
                EXPECT_GT(open[c.index], 0) << "an end without its begin, index " << c.index;
                if (--open[c.index] == 0 && c.index == gesture) {
                    EXPECT_TRUE(partnerTold) << "a gesture on " << gesture << " told nothing of " << twin(gesture);
                    gesture = -1;
                }
            } else {
                EXPECT_GE(c.value, 0.0f) << "index " << c.index;
                EXPECT_LE(c.value, 1.0f) << "index " << c.index;
                EXPECT_EQ(c.readBack, c.value) << "index " << c.index;
                EXPECT_GT(open[c.index], 0) << "automation of " << c.index << " outside an edit of it";
                if (gesture >= 0 && c.index == twin(gesture)) partnerTold = true;
                last[c.index] = c.value;
            }
        }
        for (const auto& [index, n] : open) EXPECT_EQ(n, 0) << "edits of " << index << " left open";
        return last;
    }

    // Every host parameter reads within 0..1, on the UI side (no block processed on this
    // thread yet) or on the audio side (after one); each linked side with a value text,
    // and as the host was last told.
    void checkReads(const char* side, const std::map<int, float>& told) {
        // The editor's text of value v of index i: the private request hands out its address.
        const auto valueText = [this](int i, float v) {
            const char* text = nullptr;
            instance->call(kTextRequest, i, 0, &text, v);
            return std::string(text ? text : "");
        };
        for (int i = 0; i < kHostParameters; ++i) {
            const float v = fx->getParameter(fx, i);
            EXPECT_GE(v, 0.0f) << side << ", index " << i;
            EXPECT_LE(v, 1.0f) << side << ", index " << i;
            // The value text a host's generic view shows, as the host asks for it (through
            // the dispatcher, which reads the UI side): the editor's text of the value read
            // (none for a switch), within the host's bytes; a delay time on the tempo's
            // divisions (the preset's) as its note value ("1/8." for a dotted eighth).
            // Right after the drags, the audio side this thread reads still holds what it took
            // at its last block.
            if (std::strcmp(side, "after the drags") == 0) continue;
            char display[256] = {};
            instance->call(vst2::effGetParamDisplay, i, 0, display, 0.0f);
            const std::string editor = valueText(i, v);
            EXPECT_EQ(std::string(display), editor.substr(0, vst2::kVstMaxParamStrLen)) << side << ", index " << i;
            if (i == 0 || i == 17) {
                EXPECT_TRUE(noteValue(display)) << side << ", index " << i << ": " << display;
            }
        }
        for (const int i : {0, 1, 2, 3, 17, 18, 19, 20}) {
            const float v = fx->getParameter(fx, i);
            EXPECT_NE(valueText(i, v), "") << side << ", index " << i;
            char display[256] = {};
            instance->call(vst2::effGetParamDisplay, i, 0, display, 0.0f);
            EXPECT_STRNE(display, "") << side << ", index " << i;
            if (const auto it = told.find(i); it != told.end()) {
                EXPECT_EQ(it->second, v) << side << ", index " << i;
            }
        }
    }

    // The stored words of each linked pair: within what a restored state accepts.
    static void checkWords(const Bytes& chunk) {
        ASSERT_EQ(chunk.size(), kDovrena.chunkSize);
        for (const int k : kLeftSides) {
            for (const int w : {k, kRightWord + k}) {
                EXPECT_GE(word(chunk, w), -1.0f) << "word " << w;
                EXPECT_LE(word(chunk, w), 2.0f) << "word " << w;
            }
        }
    }

    // A state restored with the sides linked, every left word at left and every right word
    // at right.
    void restoreLinked(float left, float right) {
        Bytes chunk = save(fx);
        ASSERT_EQ(chunk.size(), kDovrena.chunkSize);
        for (const int k : kLeftSides) {
            setWord(chunk, k, left);
            setWord(chunk, kRightWord + k, right);
        }
        setWord(chunk, kLinkWord, 1.0f);
        ASSERT_TRUE(restore(fx, chunk));
    }

    // Every linked knob dragged across its range, the left ones first (their words, and the
    // right ones, saved into afterLeft when given), then a block processed: what the host
    // was told and reads. What it was told, in order.
    std::vector<Call> dragEverySide(Bytes* afterLeft = nullptr) {
        std::string left, right;
        for (const Knob& k : kKnobs) (k.index < 17 ? left : right) += wholeRange(k);
        playScript(left);
        if (afterLeft) *afterLeft = save(fx);
        playScript(right);
        const std::vector<Call> told = taken();
        const std::map<int, float> last = checkTold(told);
        for (const int i : {0, 1, 2, 3, 17, 18, 19, 20}) EXPECT_TRUE(last.count(i)) << "index " << i << " never told";
        // (On the thread that processes, the audio side answers from what it took at its
        // last block.)
        checkReads("after the drags", {});
        play(fx, 1);
        checkReads("after a block", last);
        return told;
    }

    // The automation the host recorded, played back through setParameter: in the order it
    // was told, or as a host plays its lanes, each point's two moves (a side's and the other
    // side's with it) in index order.
    void replay(std::vector<Call> told, bool indexOrder) {
        std::vector<Call> moves;
        for (const Call& c : told)
            if (c.opcode == audioMasterAutomate) moves.push_back(c);
        for (std::size_t k = 0; k + 1 < moves.size(); ++k) {
            if (moves[k + 1].index != twin(moves[k].index)) continue;
            if (indexOrder && moves[k + 1].index < moves[k].index) std::swap(moves[k], moves[k + 1]);
            ++k;
        }
        for (const Call& c : moves) fx->setParameter(fx, c.index, c.value);
    }

    // A new instance started at (left, right), linked, the automation played back on it:
    // its linked words end as `dragged` holds them. In the order told, always. In index
    // order (each point's other side first, half the time) only where no word went past
    // its end: played first, the other side's move back from past its end is a move of a
    // side past its end, which carries its partner no further than it moved itself.
    void checkPlayedBack(const std::vector<Call>& told, float left, float right, const Bytes& dragged,
                         bool inIndexOrder) {
        for (const bool indexOrder : {false, true}) {
            if (indexOrder && !inIndexOrder) continue;
            SCOPED_TRACE(indexOrder ? "played back in index order" : "played back in the order told");
            start();
            restoreLinked(left, right);
            replay(told, indexOrder);
            const Bytes replayed = save(fx);
            ASSERT_EQ(replayed.size(), kDovrena.chunkSize);
            for (const int k : kLeftSides) {
                for (const int w : {k, kRightWord + k})
                    EXPECT_NEAR(word(replayed, w), word(dragged, w), 1e-6f) << "word " << w;
            }
        }
    }

    TempFolder prefs;
    std::unique_ptr<HostedInstance> instance;
    AEffect* fx = nullptr;
};

// Where the left and right sides start, linked (a restored state).
struct Offset {
    float left, right;
};
constexpr Offset kOffsets[] = {{0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.0f, 1.0f}, {1.0f, 0.0f}};

TEST_F(LinkedSides, EveryDragTellsTheHostBothSidesWithinRange) {
    for (const Offset& o : kOffsets) {
        SCOPED_TRACE("left " + std::to_string(o.left) + ", right " + std::to_string(o.right));
        start();
        restoreLinked(o.left, o.right);
        taken();
        Bytes afterLeft;
        const std::vector<Call> told = dragEverySide(&afterLeft);
        const Bytes chunk = save(fx);
        checkWords(chunk);
        // The left sides start within their range: their drags keep the two sides' distance.
        // A right side they leave past its end drops that excess at its first move (it
        // moves from the end it reads at), and the distance is kept from then on. (No word
        // past its end: the words as played back in index order too.)
        bool withinEnds = true;
        for (const int k : kLeftSides) {
            const float r = word(afterLeft, kRightWord + k);
            EXPECT_NEAR(r - word(afterLeft, k), o.right - o.left, 1e-5f) << "word " << k;
            const float excess = r - std::clamp(r, 0.0f, 1.0f);
            if (excess != 0.0f) withinEnds = false;
            EXPECT_NEAR(word(chunk, kRightWord + k) - word(chunk, k), o.right - o.left - excess, 1e-5f) << "word " << k;
        }
        checkPlayedBack(told, o.left, o.right, chunk, withinEnds);
    }
}

// With the sides linked, one side driven to an end carries the other past it (its word
// beyond 0..1, as it reads at the end); the other side then nudged back by a step of two
// pixels: the host is told of no move of the first side larger than that step, and every
// stored word is what the host was last told. Each pair, either side driving, to either end.
TEST_F(LinkedSides, AStepOfASidePastItsEndMovesTheOtherNoFurther) {
    struct End {
        const char* name;
        float driver, carried;  // where the two sides start
        int inward;             // the nudge back, in pixels of a drag down (and the drive's way)
    };
    constexpr End kEnds[] = {{"top", 0.0f, 1.0f, 2}, {"bottom", 1.0f, 0.0f, -2}};
    for (int pair = 0; pair < 4; ++pair) {
        for (const bool leftDrives : {true, false}) {
            for (const End& e : kEnds) {
                const Knob& driver = kKnobs[leftDrives ? pair : pair + 4];
                const Knob& carried = kKnobs[leftDrives ? pair + 4 : pair];
                SCOPED_TRACE("index " + std::to_string(driver.index) + " driven to the " + e.name + ", " +
                             std::to_string(carried.index) + " nudged");
                start();
                restoreLinked(leftDrives ? e.driver : e.carried, leftDrives ? e.carried : e.driver);
                taken();
                playScript(dragTo(driver, e.inward * driver.way > 0 ? upEnd(driver) : downEnd(driver), 10));
                checkTold(taken());
                const int carriedWord = carried.index < 17 ? carried.index : kRightWord + carried.index - 17;
                const int driverWord = driver.index < 17 ? driver.index : kRightWord + driver.index - 17;
                {
                    const Bytes pushed = save(fx);
                    const float past = word(pushed, carriedWord);
                    EXPECT_TRUE(e.inward > 0 ? past > 1.5f : past < -0.5f) << "carried word at " << past;
                }
                const float driverAt = fx->getParameter(fx, driver.index);
                const float carriedAt = fx->getParameter(fx, carried.index);
                EXPECT_EQ(driverAt, e.carried);
                EXPECT_EQ(carriedAt, e.carried);

                playScript(dragTo(carried, {carried.x, carried.y + e.inward * carried.way}, 1));
                const std::vector<Call> told = taken();
                checkTold(told);
                float step = 0.0f, driverLast = driverAt;
                for (const Call& c : told)
                    if (c.opcode == audioMasterAutomate && c.index == carried.index)
                        step = std::max(step, std::fabs(c.value - carriedAt));
                EXPECT_GT(step, 0.0f) << "the nudge moved nothing";
                EXPECT_LT(step, 0.05f);
                for (const Call& c : told) {
                    if (c.opcode != audioMasterAutomate || c.index != driver.index) continue;
                    EXPECT_LE(std::fabs(c.value - driverLast), step + 1e-6f)
                        << "from " << driverLast << " to " << c.value;
                    driverLast = c.value;
                }
                const Bytes after = save(fx);
                EXPECT_EQ(word(after, carriedWord), fx->getParameter(fx, carried.index));
                EXPECT_EQ(word(after, driverWord), fx->getParameter(fx, driver.index));
                EXPECT_EQ(driverLast, fx->getParameter(fx, driver.index));
            }
        }
    }
}

// A state whose linked words lie at -1 (left) and 2 (right), restored: read within 0..1, the
// words as they were; a side drawn at its end moves with the first pixels of the next drag;
// then every side dragged, the words kept within what a restore accepts.
TEST_F(LinkedSides, RestoredWordsPastTheEndsReadWithinRange) {
    start();
    restoreLinked(-1.0f, 2.0f);
    checkReads("UI side", {});
    play(fx, 2);
    checkReads("audio side", {});
    taken();
    {
        const Bytes kept = save(fx);
        for (const int k : kLeftSides) {
            EXPECT_EQ(word(kept, k), -1.0f) << "word " << k;
            EXPECT_EQ(word(kept, kRightWord + k), 2.0f) << "word " << k;
        }
    }
    // Pan R, drawn at its end, nudged a tenth of its range each way.
    playScript(nudge(kKnobs[6]));
    std::vector<Call> told = taken();
    checkTold(told);
    bool moved = false;
    for (const Call& c : told)
        if (c.opcode == audioMasterAutomate && c.index == 19 && std::fabs(c.value - 0.9f) < 0.02f) moved = true;
    EXPECT_TRUE(moved) << "Pan R stayed at its end";
    const std::vector<Call> dragged = dragEverySide();
    told.insert(told.end(), dragged.begin(), dragged.end());
    const Bytes chunk = save(fx);
    checkWords(chunk);
    checkPlayedBack(told, -1.0f, 2.0f, chunk, false);
}

// A learned controller moves Pan R to 0 with Pan L a whole range below it: the host is told
// of Pan L's move as well, at 0, as it reads it.
TEST_F(LinkedSides, ALearnedControllerTellsTheHostTheOtherSide) {
    constexpr int kController = 20;
    writeFile(prefs.path() + "/Quarvin/Dovrena/User/ControlMIDI", "!PARAM19#" + std::to_string(kController) + "#\n");
    start();
    restoreLinked(0.0f, 1.0f);
    play(fx, 2);
    taken();
    MidiBlock move({{0xB0, kController, 0}});
    instance->call(effProcessEvents, 0, 0, move.events());
    play(fx, 3);
    instance->call(effEditIdle);
    const std::vector<Call> told = taken();
    float last = -1.0f;
    for (const Call& c : told) {
        if (c.opcode != audioMasterAutomate || c.index != 2) continue;
        EXPECT_GE(c.value, 0.0f);
        EXPECT_LE(c.value, 1.0f);
        EXPECT_EQ(c.readBack, c.value);
        last = c.value;
    }
    EXPECT_EQ(last, 0.0f) << "Pan L's move not told";
    EXPECT_EQ(fx->getParameter(fx, 19), 0.0f);
    EXPECT_EQ(word(save(fx), 2), -1.0f);
}

}  // namespace
