// quarvin-host run as a program on generated files, with a test plug-in that logs what
// it receives (fixtures/gain_plugin.cpp): the rendered audio, the order of the host's
// calls, the time information, the events and the state chunk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

struct HostRun {
    int code = -1;
    std::string out;
    std::string err;
};

struct Audio {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    float at(long frame, int channel) const { return samples[frame * info.channels + channel]; }
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A deterministic test signal in [-0.5, 0.5], different on each channel.
float signal(long frame, int channel) {
    std::uint32_t x =
        static_cast<std::uint32_t>(frame) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x % 65536u) / 65536.0f - 0.5f;
}

// Written a second at a time: the test keeps no long file in memory.
void writeAudio(const fs::path& path, int format, int channels, long frames,
                const std::function<float(long, int)>& sample = signal) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> data(static_cast<std::size_t>(kRate) * channels);
    for (long start = 0; start < frames; start += kRate) {
        const long n = std::min<long>(kRate, frames - start);
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) data[i * channels + c] = sample(start + i, c);
        sf_writef_float(file, data.data(), n);
    }
    sf_close(file);
}

void writeWav(const fs::path& path, int channels, long frames, const std::function<float(long, int)>& sample = signal) {
    writeAudio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, frames, sample);
}

// The first `bytes` bytes of a file, as a copy cut short leaves it.
void cutFile(const fs::path& from, const fs::path& to, std::size_t bytes) {
    const std::string text = readText(from);
    std::ofstream(to, std::ios::binary) << text.substr(0, bytes);
}

Audio readWav(const fs::path& path) {
    Audio audio;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &audio.info);
    EXPECT_NE(file, nullptr) << path;
    if (!file) return audio;
    audio.samples.resize(static_cast<std::size_t>(audio.info.frames) * audio.info.channels);
    sf_readf_float(file, audio.samples.data(), audio.info.frames);
    sf_close(file);
    return audio;
}

// A render of the input's length exactly (by default the effect's tail follows it).
const std::vector<std::string> kNoTail = {"--tail", "0"};

// `args` after `first`.
// The last frame at or above -90 dBFS on either channel from `from` up to `to` (the end when
// -1), and the first from `from` on; -1 when none.
long lastAudible(const Audio& audio, long from = 0, long to = -1) {
    long at = -1;
    for (long i = from; i < (to < 0 ? audio.info.frames : to); ++i)
        for (int ch = 0; ch < audio.info.channels; ++ch)
            if (std::fabs(audio.at(i, ch)) >= 3.1622777e-5f) at = i;
    return at;
}
long firstAudible(const Audio& audio, long from) {
    for (long i = from; i < audio.info.frames; ++i)
        for (int ch = 0; ch < audio.info.channels; ++ch)
            if (std::fabs(audio.at(i, ch)) >= 3.1622777e-5f) return i;
    return -1;
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& args) {
    first.insert(first.end(), args.begin(), args.end());
    return first;
}

class QuarvinHost : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-host-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "prefs");
        fs::create_directories(dir_ / "support");
        ::setenv("QUARVIN_PREFERENCES_DIR", (dir_ / "prefs").c_str(), 1);
        ::setenv("QUARVIN_SUPPORT_DIR", (dir_ / "support").c_str(), 1);
        ::setenv("QUARVIN_TEST_PLUGIN_LOG", (dir_ / "plugin.log").c_str(), 1);
        ::unsetenv("QUARVIN_TEST_PLUGIN_TAIL");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Starts quarvin-host with these arguments, its output to files; the plug-in's log
    // starts empty. With `fileSizeLimit` the host may write no file larger than that.
    pid_t launch(const std::vector<std::string>& args, long fileSizeLimit = 0,
                 const std::vector<std::string>& before = {}) {
        fs::remove(dir_ / "plugin.log");
        std::vector<std::string> all = before;
        all.push_back(QHOST_BINARY);
        all.insert(all.end(), args.begin(), args.end());
        return start(all, fileSizeLimit);
    }

    // Starts the program all[0] with the arguments after it, its output to files.
    pid_t start(std::vector<std::string> all, long fileSizeLimit = 0) {
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = path("stdout.txt"), err = path("stderr.txt");
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
            if (fileSizeLimit > 0) {
                const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
            }
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        return pid;
    }

    HostRun finish(pid_t pid) {
        HostRun run;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = readText(dir_ / "stdout.txt");
        run.err = readText(dir_ / "stderr.txt");
        return run;
    }

    HostRun host(const std::vector<std::string>& args, long fileSizeLimit = 0) {
        return finish(launch(args, fileSizeLimit));
    }

    // Renders `in` to `out` through the gain plug-in and expects success.
    void render(const std::string& in, const std::string& out, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = extra;
        args.insert(args.end(), {QHOST_GAIN_PLUGIN, path(in), path(out)});
        const HostRun run = host(args);
        ASSERT_EQ(run.code, 0) << run.err;
    }

    // Dovrena's factory preset `number` as a saved state, in the file `name` of the test's folder.
    void saveDovrenaPreset(int number, const std::string& name) const {
        savePreset(DOVRENA_PRESET_STATES, number, name);
    }
    // The same of a preset of the plug-in whose preset tool is `tool`.
    void savePreset(const char* tool, int number, const std::string& name) const {
        const std::string command = std::string("'") + tool + "' --state '" + TEMBRIX_SUPPORT + "' " +
                                    std::to_string(number) + " '" + path(name) + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "plugin.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The lines starting with `prefix`, each paired with the number of frames the
    // plug-in had processed before it.
    std::vector<std::pair<long, std::string>> logged(const std::string& prefix) const {
        std::vector<std::pair<long, std::string>> found;
        long frames = 0;
        for (const auto& line : logLines()) {
            if (line.rfind(prefix, 0) == 0) found.emplace_back(frames, line);
            int n = 0;
            if (std::sscanf(line.c_str(), "process %d", &n) == 1) frames += n;
        }
        return found;
    }

    std::vector<int> blockSizes() const {
        std::vector<int> sizes;
        for (const auto& [at, line] : logged("process ")) sizes.push_back(std::atoi(line.c_str() + 8));
        return sizes;
    }

    fs::path dir_;
};

struct TimeInfo {
    long renderPos;
    double samplePos, sampleRate, ppq, tempo, barStart, nanos;
    int num, den, flags;
};

constexpr int kPlaying = 2, kChanged = 1;
constexpr int kAllValid = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (1 << 13);

std::vector<TimeInfo> times(const std::vector<std::pair<long, std::string>>& lines) {
    std::vector<TimeInfo> result;
    for (const auto& [at, line] : lines) {
        TimeInfo t{};
        t.renderPos = at;
        EXPECT_EQ(std::sscanf(line.c_str(), "time %lf %lf %lf %lf %lf %d %d %d %lf", &t.samplePos, &t.sampleRate,
                              &t.ppq, &t.tempo, &t.barStart, &t.num, &t.den, &t.flags, &t.nanos),
                  9)
            << line;
        result.push_back(t);
    }
    return result;
}

// The dispatcher opcodes of the host's life-cycle calls, in the order the plug-in saw them.
std::vector<std::string> lifeCycle(const std::vector<std::string>& lines) {
    const char* kept[] = {"dispatch 0 ",  "dispatch 1 ",  "dispatch 10 ", "dispatch 11 ", "dispatch 12 ",
                          "dispatch 71 ", "dispatch 72 ", "dispatch 24 ", "getchunk",     "process"};
    std::vector<std::string> calls;
    for (const auto& line : lines) {
        for (const char* k : kept) {
            if (line.rfind(k, 0) != 0) continue;
            std::string shown = line.rfind("process", 0) == 0 ? "process" : line;
            if (calls.empty() || calls.back() != shown || shown != "process") calls.push_back(shown);
        }
    }
    return calls;
}

TEST_F(QuarvinHost, RendersStereoGainExactlyWithARealHostsCallOrder) {
    writeWav(path("in.wav"), 2, 3000);
    const HostRun run = host({"--tail", "0", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no terminal, no --progress: nothing on stderr

    const Audio in = readWav(path("in.wav"));
    const Audio out = readWav(path("out.wav"));
    EXPECT_EQ(out.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(out.info.channels, 2);
    EXPECT_EQ(out.info.samplerate, kRate);
    ASSERT_EQ(out.info.frames, 3000);
    EXPECT_EQ(out.samples, in.samples);

    const std::vector<std::string> expected = {"dispatch 0 0 0 0",  "dispatch 10 0 0 44100", "dispatch 11 0 512 0",
                                               "dispatch 12 0 1 0", "dispatch 71 0 0 0",     "process",
                                               "dispatch 72 0 0 0", "dispatch 12 0 0 0",     "dispatch 1 0 0 0"};
    EXPECT_EQ(lifeCycle(logLines()), expected);
    EXPECT_EQ(blockSizes(), (std::vector<int>{512, 512, 512, 512, 512, 440}));
    for (const auto& [at, line] : logged("process "))
        EXPECT_NE(line.find("in 2 out 2 level 4"), std::string::npos) << line;
    // Asked at effOpen and at effMainsChanged(1), outside processing.
    for (const auto& [at, line] : logged("host rate ")) EXPECT_EQ(line, "host rate 44100 block 512 level 1");
}

TEST_F(QuarvinHost, AnswersTheHostQueriesAndSetsTheEnvironmentBeforeLoading) {
    writeWav(path("in.wav"), 2, 600);
    HostRun run = host({"-v", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string environment =
        "main version 2400 timer audio prefs " + path("prefs") + " support " + path("support");
    EXPECT_EQ(logged("main ").at(0).second, environment);
    EXPECT_EQ(logged("host vendor ").at(0).second, "host vendor Quarvin Tools");
    EXPECT_EQ(logged("host product ").at(0).second, "host product quarvin-host");
    EXPECT_EQ(logged("host vendorversion ").at(0).second, "host vendorversion 100");
    const std::vector<std::pair<long, std::string>> canDo = logged("cando ");
    const std::vector<std::string> expectedCanDo = {
        "cando sendVstEvents 1", "cando sendVstMidiEvent 1",    "cando sendVstTimeInfo 1", "cando startStopProcess 1",
        "cando sizeWindow 0",    "cando receiveVstMidiEvent 0", "cando offline 0",         "cando nonsense 0"};
    ASSERT_GE(canDo.size(), expectedCanDo.size());
    for (std::size_t i = 0; i < expectedCanDo.size(); ++i) EXPECT_EQ(canDo[i].second, expectedCanDo[i]);
    // --log prints each callback with its arguments.
    EXPECT_NE(run.err.find("callback Version(1)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("callback CanDo(37): index 0, value 0, \"sendVstEvents\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("callback GetTime(7): index 0, value 65282"), std::string::npos) << run.err;

    run = host({"--timer", "manual", "--preferences", path("p2"), "--support", path("s2"), QHOST_GAIN_PLUGIN,
                path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(logged("main ").at(0).second,
              "main version 2400 timer manual prefs " + path("p2") + " support " + path("s2"));

    // Folders given relative to the working folder reach the plug-in as absolute ones
    // (the plug-ins ignore relative roots).
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    run = host({"--timer", "manual", "--preferences", "p3", "--support", "s3", QHOST_GAIN_PLUGIN, path("in.wav"),
                path("out.wav")});
    fs::current_path(before);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(logged("main ").at(0).second,
              "main version 2400 timer manual prefs " + path("p3") + " support " + path("s3"));
}

// A plug-in that says it has no tail (effGetTailSize 1) is heard until the wait for an echo is
// over; one that says nothing, to the tail's longest: the same bytes either way, whatever the
// blocks.
TEST_F(QuarvinHost, BlockSizesDoNotChangeTheOutputBytes) {
    writeWav(path("in.wav"), 2, 20000);
    ::setenv("QUARVIN_TEST_PLUGIN_TAIL", "1", 1);
    const std::vector<std::string> script = {"--param", "0.1:0:0.3", "--midi", "0.2:0x90,60,100", "--program", "0.3:2"};
    auto withScript = [&](std::vector<std::string> args) {
        args.insert(args.end(), script.begin(), script.end());
        return args;
    };
    render("in.wav", "reference.wav", withScript({}));
    render("in.wav", "again.wav", withScript({}));
    const std::string reference = readText(path("reference.wav"));
    EXPECT_EQ(readText(path("again.wav")), reference);
    // The tail, which ends where the output has been quiet for a second, ends on the same
    // sample whatever the blocks.
    const long frames = readWav(path("reference.wav")).info.frames;
    EXPECT_EQ(frames, 20000 + kRate);

    const std::vector<std::vector<std::string>> cases = {
        {"--block", "1"},    {"--block", "43"},        {"--block", "44"},        {"--block", "45"},
        {"--block", "4096"}, {"--random-blocks", "1"}, {"--random-blocks", "99"}};
    std::vector<std::vector<int>> patterns;
    for (const auto& blockArgs : cases) {
        SCOPED_TRACE(blockArgs[0] + " " + blockArgs[1]);
        render("in.wav", "out.wav", withScript(blockArgs));
        EXPECT_EQ(readText(path("out.wav")), reference);
        const std::vector<int> sizes = blockSizes();
        long total = 0;
        for (int size : sizes) {
            EXPECT_GE(size, 1);
            EXPECT_LE(size, blockArgs[0] == "--block" ? std::atoi(blockArgs[1].c_str()) : 4096);
            total += size;
        }
        // The plug-in renders on until the wait for an echo is over (two bars at 120 BPM: 4 s
        // after the last sound), the block in which it ends whole; the file keeps a second.
        EXPECT_GE(total, 20000 + 4 * kRate);
        EXPECT_LT(total, 20000 + 4 * kRate + sizes.back());
        patterns.push_back(sizes);
    }
    // The two seeds really give other blocks, and a seed repeats its own.
    EXPECT_NE(patterns[5], patterns[6]);
    render("in.wav", "out.wav", withScript({"--random-blocks", "1"}));
    EXPECT_EQ(blockSizes(), patterns[5]);

    // Saying nothing of its tail, the plug-in renders on to the 30 s the tail may take.
    ::unsetenv("QUARVIN_TEST_PLUGIN_TAIL");
    for (const auto& blockArgs : {cases[4], cases[6]}) {
        SCOPED_TRACE(blockArgs[0] + " " + blockArgs[1]);
        render("in.wav", "out.wav", withScript(blockArgs));
        EXPECT_EQ(readText(path("out.wav")), reference);
        long total = 0;
        for (int size : blockSizes()) total += size;
        EXPECT_EQ(total, 20000 + 30 * kRate);
    }
}

TEST_F(QuarvinHost, ParameterAndProgramChangesLandOnTheirSample) {
    writeWav(path("in.wav"), 2, 20000);
    for (const char* block : {"512", "1000", "7"}) {
        SCOPED_TRACE(block);
        render(
            "in.wav", "out.wav",
            {"--tail", "0", "--block", block, "--param", "0.25:0:0.3", "--param", "0.25:1:0.1", "--program", "0.1:3"});
        const Audio in = readWav(path("in.wav"));
        const Audio out = readWav(path("out.wav"));
        ASSERT_EQ(out.info.frames, 20000);
        const long change = 11025;  // 0.25 s
        for (long i = 0; i < out.info.frames; ++i) {
            const float gainL = i < change ? 1.0f : 2.0f * 0.3f;
            const float gainR = i < change ? 1.0f : 2.0f * 0.1f;
            ASSERT_EQ(out.at(i, 0), in.at(i, 0) * gainL) << i;
            ASSERT_EQ(out.at(i, 1), in.at(i, 1) * gainR) << i;
        }
        const auto params = logged("param ");
        ASSERT_EQ(params.size(), 2u);
        EXPECT_EQ(params[0], std::make_pair(change, std::string("param 0 0.300000012")));
        EXPECT_EQ(params[1], std::make_pair(change, std::string("param 1 0.100000001")));
        const auto programs = logged("dispatch 2 ");
        ASSERT_EQ(programs.size(), 1u);
        EXPECT_EQ(programs[0], std::make_pair(4410L, std::string("dispatch 2 0 3 0")));
    }
}

TEST_F(QuarvinHost, MidiEventsArriveBeforeTheirBlockWithTheirOffset) {
    writeWav(path("in.wav"), 2, 30000);
    {
        std::ofstream midi(path("events.txt"));
        midi << "# events for the test\n"
                "0 0x90 64 0x7f   # at the start\n"
                "\n"
                "0.5 128 64 0\n"
                "0.25 0xB0 1 2\n";
    }
    render("in.wav", "out.wav", {"--midi", "0.25:0x90,60,100", "--midi-file", path("events.txt")});
    const std::vector<std::pair<long, std::string>> expected = {
        {0, "event 1 0 144 64 127 size 32"},
        {10752, "event 1 273 144 60 100 size 32"},  // 11025 = 21 x 512 + 273
        {10752, "event 1 273 176 1 2 size 32"},
        {22016, "event 1 34 128 64 0 size 32"},  // 22050 = 43 x 512 + 34
    };
    EXPECT_EQ(logged("event "), expected);
    // Events never split a block: only the last, where the render ends, is shorter.
    const std::vector<int> sizes = blockSizes();
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 512) << i;
    // effProcessEvents comes only before the blocks that hold events, once for each.
    EXPECT_EQ(logged("dispatch 25 ").size(), 3u);
}

TEST_F(QuarvinHost, TimeInfoFollowsTheTransportScript) {
    writeWav(path("in.wav"), 2, 2 * kRate);
    render("in.wav", "out.wav",
           {"--tempo", "90", "--timesig", "3/4", "--start", "0.5", "--locate", "1.0:10", "--stop", "1.5"});
    const std::vector<TimeInfo> infos = times(logged("time "));
    ASSERT_FALSE(infos.empty());
    const long start = kRate / 2, locate = kRate, stop = kRate * 3 / 2, target = 10 * kRate;
    std::vector<long> changes;
    for (const TimeInfo& t : infos) {
        SCOPED_TRACE(t.renderPos);
        const long r = t.renderPos;
        const bool playing = r >= start && r < stop;
        const long position = r < start    ? 0
                              : r < locate ? r - start
                              : r < stop   ? target + (r - locate)
                                           : target + (stop - locate);
        EXPECT_EQ(t.samplePos, static_cast<double>(position));
        EXPECT_EQ(t.sampleRate, kRate);
        EXPECT_NEAR(t.ppq, position / double(kRate) * 1.5, 1e-9);
        EXPECT_EQ(t.tempo, 90.0);
        EXPECT_EQ(t.barStart, std::floor(t.ppq / 3.0 + 1e-9) * 3.0);
        EXPECT_EQ(t.num, 3);
        EXPECT_EQ(t.den, 4);
        EXPECT_EQ(t.flags & kAllValid, kAllValid);
        EXPECT_EQ((t.flags & kPlaying) != 0, playing);
        EXPECT_NEAR(t.nanos, r / double(kRate) * 1e9, 1e-3);
        if (t.flags & kChanged) changes.push_back(r);
    }
    // Blocks are cut at the script's times, and each change is reported once.
    EXPECT_EQ(changes, (std::vector<long>{0, start, locate, stop}));
    const TimeInfo& afterLocate =
        *std::find_if(infos.begin(), infos.end(), [&](const TimeInfo& t) { return t.renderPos == locate; });
    EXPECT_EQ(afterLocate.ppq, 15.0);
    EXPECT_EQ(afterLocate.barStart, 15.0);

    // Without a script the transport plays from the first sample at 120 in 4/4.
    render("in.wav", "out.wav", {"--length", "0.1"});
    for (const TimeInfo& t : times(logged("time "))) {
        EXPECT_EQ(t.samplePos, static_cast<double>(t.renderPos));
        EXPECT_EQ(t.flags, kAllValid | kPlaying | (t.renderPos == 0 ? kChanged : 0));
        EXPECT_EQ(t.tempo, 120.0);
        EXPECT_EQ(t.num * 10 + t.den, 44);
    }
}

// The host fills only the fields a plug-in's request mask names, as Ardour 7.3 does: each
// of the musical position, tempo, bar start and time signature is 0 with its flag clear
// unless asked for; the sample position, the rate, the wall-clock time and the transport's
// state are always told. The fields asked for are those of the full record. (The transport rolls from
// the first block on, which tells of no change.)
TEST_F(QuarvinHost, TheTimeHoldsOnlyTheFieldsTheMaskAsksFor) {
    writeWav(path("in.wav"), 2, kRate / 2);
    constexpr int kNanos = 1 << 8, kPpq = 1 << 9, kTempo = 1 << 10, kBars = 1 << 11, kSig = 1 << 13;
    const std::vector<std::string> song = {"--tempo", "90", "--timesig", "7/8", "--rolling", "3", "--length", "0.5"};
    render("in.wav", "out.wav", song);
    const std::vector<TimeInfo> full = times(logged("time "));
    ASSERT_FALSE(full.empty());
    struct Case {
        int mask, flags;
    };
    const Case cases[] = {
        {0x602, kPpq | kTempo},                  // what both effects asked for before: no bar, no metre
        {0x2E02, kPpq | kTempo | kBars | kSig},  // what they ask for now
        {kBars | kSig, kBars | kSig},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ::setenv("QUARVIN_TEST_TIME_MASK", std::to_string(c.mask).c_str(), 1);
        render("in.wav", "out.wav", song);
        ::unsetenv("QUARVIN_TEST_TIME_MASK");
        const std::vector<TimeInfo> infos = times(logged("time "));
        ASSERT_EQ(infos.size(), full.size());
        for (std::size_t i = 0; i < infos.size(); ++i) {
            const TimeInfo& t = infos[i];
            const TimeInfo& f = full[i];
            SCOPED_TRACE(t.renderPos);
            EXPECT_EQ(t.flags, c.flags | kNanos | kPlaying);
            EXPECT_EQ(t.samplePos, f.samplePos);
            EXPECT_EQ(t.sampleRate, kRate);
            EXPECT_EQ(t.ppq, (c.flags & kPpq) ? f.ppq : 0.0);
            EXPECT_EQ(t.tempo, (c.flags & kTempo) ? 90.0 : 0.0);
            EXPECT_EQ(t.barStart, (c.flags & kBars) ? f.barStart : 0.0);
            EXPECT_EQ(t.num * 100 + t.den, (c.flags & kSig) ? 708 : 0);
            EXPECT_EQ(t.nanos, f.nanos);
        }
    }
    // The full record's position, bar start and metre 3 s into the song: beat 4.5, in the
    // second 7/8 bar.
    EXPECT_EQ(full.front().ppq, 4.5);
    EXPECT_EQ(full.front().barStart, 3.5);
    EXPECT_EQ(full.front().num * 100 + full.front().den, 708);
}

// Each effect's bar pattern keeps to quarvin-host's bar lines, in a song of 7/8 and in one
// of 4/4, 7/8 and 3/4, at 120 BPM, where the host tells only the fields of its time record
// that the effect asks for. Tembrix's Bar Sweep Up (factory preset 9) brightens noise
// through each host bar and starts dark again on the next bar line: in every bar of the
// song past the first, the brightness of its last eighth is well above that of its first.
// Dovrena's Bar Freeze (factory preset 10) echoes an impulse one host bar later, the bar
// the impulse falls in, to the sample (past the engine's frame and the line's read), at
// about its design's -6 dB.
TEST_F(QuarvinHost, BarPatternsKeepToTheHostsBarLinesInEveryMetre) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    constexpr double kBeat = kRate / 2.0;  // samples a beat at 120 BPM
    constexpr long kLength = 11L * kRate;  // 22 beats
    struct Song {
        const char* name;
        std::vector<std::string> args;
        std::vector<double> lines;     // its bar lines, in beats, up to the render's end
        std::vector<double> impulses;  // where Dovrena's impulses fall, in beats
    };
    const Song songs[] = {
        {"7/8", {"--timesig", "7/8"}, {0, 3.5, 7, 10.5, 14, 17.5, 21}, {7.25, 15}},
        {"4/4, 7/8 from 4 s, 3/4 from 7.5 s",
         {"--timesig-at", "4:7/8", "--timesig-at", "7.5:3/4"},
         {0, 4, 8, 11.5, 15, 18, 21},
         {9, 16.5}},
    };
    savePreset(TEMBRIX_PRESET_STATES, 9, "sweep.chunk");
    saveDovrenaPreset(10, "freeze.chunk");
    std::uint32_t seed = 1u;
    writeWav(path("noise.wav"), 2, kLength, [&](long, int) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
    });
    for (const Song& song : songs) {
        SCOPED_TRACE(song.name);
        const std::vector<std::string> common = joined({"--support", TEMBRIX_SUPPORT, "--tail", "0"}, song.args);
        HostRun run = host(joined(
            common, {"--load-chunk", path("sweep.chunk"), TEMBRIX_BUNDLE, path("noise.wav"), path("sweep.wav")}));
        ASSERT_EQ(run.code, 0) << run.err;
        const Audio sweep = readWav(path("sweep.wav"));
        // The share of the power in the steps from sample to sample: it rises with the cutoff.
        const auto brightness = [&](double from, double to) {
            double steps = 0.0, power = 0.0;
            for (long i = std::lround(from * kBeat); i < std::lround(to * kBeat); ++i) {
                for (int c = 0; c < 2; ++c) {
                    const double d = sweep.at(i, c) - sweep.at(i - 1, c);
                    steps += d * d;
                    power += double{sweep.at(i, c)} * sweep.at(i, c);
                }
            }
            return steps / std::max(power, 1e-30);
        };
        for (std::size_t k = 1; k + 1 < song.lines.size(); ++k) {
            const double a = song.lines[k], b = song.lines[k + 1];
            const double first = brightness(a + 0.05, a + 0.5), last = brightness(b - 0.5, b - 0.05);
            EXPECT_GT(last, 2.0 * first) << "the bar at beat " << a;
        }

        std::vector<float> impulses(kLength, 0.0f);
        for (const double beat : song.impulses) impulses[std::lround(beat * kBeat)] = 0.5f;
        writeWav(path("impulses.wav"), 2, kLength, [&](long i, int) { return impulses[i]; });
        run = host(joined(
            common, {"--load-chunk", path("freeze.chunk"), DOVRENA_BUNDLE, path("impulses.wav"), path("freeze.wav")}));
        ASSERT_EQ(run.code, 0) << run.err;
        const Audio freeze = readWav(path("freeze.wav"));
        const auto peak = [&](long from, long to, int c) {
            long at = from;
            for (long i = from; i < to; ++i)
                if (std::fabs(freeze.at(i, c)) > std::fabs(freeze.at(at, c))) at = i;
            return at;
        };
        for (const double beat : song.impulses) {
            SCOPED_TRACE(beat);
            const auto line = std::upper_bound(song.lines.begin(), song.lines.end(), beat);
            const double bar = *line - *(line - 1);
            const long hit = std::lround(beat * kBeat);
            for (int c = 0; c < 2; ++c) {
                const long dry = peak(hit, hit + 200, c);
                const long designed = dry + std::lround(bar * kBeat) + 2;
                const long echo = peak(designed - 200, designed + 200, c);
                EXPECT_NEAR(echo, designed, 1) << "a bar of " << bar << " beats";
                EXPECT_GT(std::fabs(freeze.at(echo, c)), 0.5f * std::fabs(freeze.at(dry, c)) * 0.5f);
            }
        }
    }
}

// A tempo map: the position in beats runs on unbroken through each change, blocks are cut
// where the playing transport reaches one, and a locate lands on the map's beat. With
// --rolling the transport plays from a song time at the first sample, and no block tells
// of a change until the script makes one.
TEST_F(QuarvinHost, TempoChangesKeepTheBeatUnbrokenAndARenderCanStartMidSong) {
    writeWav(path("in.wav"), 2, 3 * kRate);
    // 120 BPM, 90 from 1 s (beat 2), 140 from 1.5 s (beat 2.75); the two at 2 s: the last wins.
    const auto beatAt = [](double seconds) {
        if (seconds < 1.0) return seconds * 2.0;
        if (seconds < 1.5) return 2.0 + (seconds - 1.0) * 1.5;
        if (seconds < 2.0) return 2.75 + (seconds - 1.5) * 140.0 / 60.0;
        return 2.75 + 0.5 * 140.0 / 60.0 + (seconds - 2.0) * 100.0 / 60.0;
    };
    const auto tempoAt = [](double seconds) {
        return seconds < 1.0 ? 120.0 : seconds < 1.5 ? 90.0 : seconds < 2.0 ? 140.0 : 100.0;
    };
    const std::vector<std::string> map = {"--tempo-at", "1.5:140", "--tempo-at", "1:90",
                                          "--tempo-at", "2:60",    "--tempo-at", "2:100"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<double(long)> position;  // song seconds at render sample r
        std::vector<long> changes;             // render samples whose block reports a change
    };
    const Case cases[] = {
        {"from the start", {}, [](long r) { return r / double(kRate); }, {0}},
        {"rolling from 1.2 s", {"--rolling", "1.2"}, [](long r) { return 1.2 + r / double(kRate); }, {}},
        {"rolling, then a locate back to 0.9 s",
         {"--rolling", "1.2", "--locate", "0.5:0.9"},
         [](long r) { return r < kRate / 2 ? 1.2 + r / double(kRate) : 0.9 + (r - kRate / 2) / double(kRate); },
         {kRate / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = map;
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--length", "1.5"});
        render("in.wav", "out.wav", args);
        std::vector<long> changes;
        std::vector<double> starts;
        for (const TimeInfo& t : times(logged("time "))) {
            SCOPED_TRACE(t.renderPos);
            const double song = c.position(t.renderPos);
            EXPECT_NEAR(t.samplePos, song * kRate, 1e-6);
            EXPECT_NEAR(t.ppq, beatAt(song), 1e-9);
            EXPECT_EQ(t.tempo, tempoAt(song));
            EXPECT_NE(t.flags & kPlaying, 0);
            if (t.flags & kChanged) changes.push_back(t.renderPos);
            starts.push_back(song);
        }
        EXPECT_EQ(changes, c.changes);
        // A block starts on every tempo change the render plays through.
        for (const double change : {1.0, 1.5, 2.0}) {
            const bool passed = c.position(0) < change && c.position(3 * kRate / 2 - 1) >= change;
            if (!passed) continue;
            EXPECT_TRUE(
                std::any_of(starts.begin(), starts.end(), [&](double s) { return std::fabs(s - change) < 1e-9; }))
                << "no block starts at the change at " << change << " s";
        }
    }
}

// A metre map: each change holds from the first bar line at or after its song time, on the
// tempo map's beats; every block tells the bar that holds its first sample (where it
// began, its signature), and blocks are cut at each bar line where the metre changes that
// the playing transport reaches, as at a tempo change. 120 BPM, then 90 from 1 s (beat 2):
// 4/4, then 3/4 asked at 0.7 s (beat 1.4: from the bar line at beat 4, 2.33 s); 7/8 asked at
// 2.5 s and 5/8 at 2.6 s (beats 4.25 and 4.4) both reach the 3/4 bar line at beat 7
// (4.33 s) and the last given wins; 6/8 from the bar line at or after 4.5 s (beat 7.25:
// 9.5, 6 s); a locate back to 1.5 s tells the 4/4 bar again.
TEST_F(QuarvinHost, MetreChangesHoldFromABarLine) {
    writeWav(path("in.wav"), 2, 7 * kRate);
    const auto beatAt = [](double seconds) { return seconds < 1.0 ? 2.0 * seconds : 2.0 + (seconds - 1.0) * 1.5; };
    struct Bar {
        double start;
        int num, den;
    };
    const auto barAt = [](double beat) {
        if (beat < 4.0 - 1e-9) return Bar{std::floor(beat / 4.0 + 1e-9) * 4.0, 4, 4};
        if (beat < 7.0 - 1e-9) return Bar{4.0, 3, 4};
        if (beat < 9.5 - 1e-9) return Bar{7.0, 5, 8};
        return Bar{9.5 + std::floor((beat - 9.5) / 3.0 + 1e-9) * 3.0, 6, 8};
    };
    render("in.wav", "out.wav",
           {"--tempo-at", "1:90", "--timesig-at", "4.5:6/8", "--timesig-at", "0.7:3/4", "--timesig-at", "2.5:7/8",
            "--timesig-at", "2.6:5/8", "--locate", "6.5:1.5", "--length", "7"});
    const long locate = 13 * kRate / 2;
    std::vector<double> starts;
    for (const TimeInfo& t : times(logged("time "))) {
        SCOPED_TRACE(t.renderPos);
        const double song =
            t.renderPos < locate ? t.renderPos / double(kRate) : 1.5 + double(t.renderPos - locate) / kRate;
        EXPECT_NEAR(t.ppq, beatAt(song), 1e-9);
        const Bar b = barAt(t.ppq);
        EXPECT_NEAR(t.barStart, b.start, 1e-9);
        EXPECT_EQ(t.num * 100 + t.den, b.num * 100 + b.den);
        EXPECT_EQ(t.flags & kAllValid, kAllValid);
        starts.push_back(song);
    }
    // A block starts on each bar line where the metre changes (its first sample at or after it).
    for (const double line : {1.0 + 2.0 / 1.5, 1.0 + 5.0 / 1.5, 1.0 + 7.5 / 1.5}) {
        EXPECT_TRUE(std::any_of(starts.begin(), starts.end(),
                                [&](double s) { return s >= line - 1e-9 && s < line + 1.0 / kRate; }))
            << "no block starts at the bar line at " << line << " s";
    }
}

// Inputs as the user asks (a null second input pointer: one input channel). Every output
// the plug-in has gets a buffer of its own, whatever the file takes, but where the plug-in
// says it can make one output from the inputs it is given (this one: from one input):
// there a null second output asks it for one.
TEST_F(QuarvinHost, RoutesMonoAndStereoAndAsksForOneOutputOnlyWhereThePluginCan) {
    writeWav(path("stereo.wav"), 2, 1000);
    writeWav(path("mono.wav"), 1, 1000);
    struct Case {
        const char* file;
        std::vector<std::string> args;
        const char* seen;                                          // what the plug-in's process call saw
        std::vector<std::function<float(float, float)>> channels;  // expected output from (left, right) input
    };
    auto left = [](float l, float) { return l; };
    auto right = [](float, float r) { return r; };
    auto mix = [](float l, float r) { return 0.5f * (l + r); };
    auto zero = [](float, float) { return 0.0f; };
    const std::vector<Case> cases = {
        {"stereo.wav", {}, "in 2 out 2", {left, right}},
        {"stereo.wav", {"--inputs", "1"}, "in 1 out 2", {mix, mix}},
        {"stereo.wav", {"--inputs", "0"}, "in 0 out 2", {zero, zero}},
        {"stereo.wav", {"--outputs", "1"}, "in 2 out 2", {left}},
        {"stereo.wav", {"--inputs", "0", "--outputs", "1"}, "in 0 out 2", {zero}},
        {"mono.wav", {}, "in 1 out 2", {left, left}},
        {"mono.wav", {"--inputs", "2"}, "in 2 out 2", {left, left}},
        {"mono.wav", {"--inputs", "1", "--outputs", "1"}, "in 1 out 1", {left}},
        {"mono.wav", {"--outputs", "1"}, "in 1 out 1", {left}},
        {"stereo.wav", {"--inputs", "1", "--outputs", "1"}, "in 1 out 1", {mix}},
    };
    for (const Case& c : cases) {
        std::string name = c.file;
        for (const auto& a : c.args) name += " " + a;
        SCOPED_TRACE(name);
        render(c.file, "out.wav", joined(kNoTail, c.args));
        for (const auto& [at, line] : logged("process ")) EXPECT_NE(line.find(c.seen), std::string::npos) << line;
        const Audio in = readWav(path(c.file));
        const Audio out = readWav(path("out.wav"));
        ASSERT_EQ(out.info.channels, static_cast<int>(c.channels.size()));
        ASSERT_EQ(out.info.frames, 1000);
        for (long i = 0; i < 1000; ++i) {
            const float l = in.at(i, 0), r = in.at(i, in.info.channels - 1);
            for (int ch = 0; ch < out.info.channels; ++ch) ASSERT_EQ(out.at(i, ch), c.channels[ch](l, r)) << i;
        }
    }
}

TEST_F(QuarvinHost, StateChunkSavesAndRestores) {
    writeWav(path("in.wav"), 2, 1500);
    render("in.wav", "out.wav", {"--param", "0:0:0.25", "--param", "0:1:0.75", "--save-chunk", path("state.bin")});
    // The plug-in's own layout: magic, then the two parameters as floats.
    const std::string saved = readText(path("state.bin"));
    ASSERT_EQ(saved.size(), 12u);
    float values[2];
    std::memcpy(values, saved.data() + 4, sizeof values);
    EXPECT_EQ(saved.substr(0, 4), "QGCK");
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.75f);
    // Taken after the render, before the effect is closed.
    const std::vector<std::string> order = lifeCycle(logLines());
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[order.size() - 3], "dispatch 12 0 0 0");
    EXPECT_EQ(order[order.size() - 2], "getchunk 12");
    EXPECT_EQ(order.back(), "dispatch 1 0 0 0");

    render("in.wav", "restored.wav",
           {"--tail", "0", "--load-chunk", path("state.bin"), "--save-chunk", path("again.bin")});
    EXPECT_EQ(readText(path("again.bin")), saved);
    const std::vector<std::string> restoreOrder = lifeCycle(logLines());
    const auto setChunk = std::find(restoreOrder.begin(), restoreOrder.end(), "dispatch 24 0 12 0");
    const auto resume = std::find(restoreOrder.begin(), restoreOrder.end(), "dispatch 12 0 1 0");
    EXPECT_LT(setChunk, resume);  // restored before the first block
    EXPECT_EQ(logged("setchunk ").at(0).second, "setchunk 12 5147434b0000803e0000403f");
    const Audio in = readWav(path("in.wav"));
    const Audio out = readWav(path("restored.wav"));
    for (long i = 0; i < out.info.frames; ++i) {
        ASSERT_EQ(out.at(i, 0), in.at(i, 0) * 0.5f) << i;
        ASSERT_EQ(out.at(i, 1), in.at(i, 1) * 1.5f) << i;
    }
}

TEST_F(QuarvinHost, InfoAndParameterListingDescribeThePlugin) {
    HostRun run = host({"--info", QHOST_GAIN_PLUGIN});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* expected : {"name: Test Gain\n", "vendor: Quarvin Tests\n", "product: Gain Fixture\n",
                                 "unique id: QtGn (0x5174476e)\n", "inputs: 2\n", "outputs: 2\n", "parameters: 2\n",
                                 "programs: 4\n", "flags: 0x30 (replacing chunks)\n", "VST version: 2400\n"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
    EXPECT_TRUE(logged("process ").empty());
    EXPECT_EQ(lifeCycle(logLines()).back(), "dispatch 1 0 0 0");

    run = host({"--list-params", QHOST_GAIN_PLUGIN});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "index\tname\tlabel\tdisplay\n0\tGain L\tx\t1.000\n1\tGain R\tx\t1.000\n");
}

// PCM outputs clip samples beyond full scale (rather than wrap them around) and say how
// many, their peak and how to keep them; a float output keeps them and says nothing.
TEST_F(QuarvinHost, ClipsPcmOutputsAtFullScaleAndSaysSo) {
    // Doubled, the first frame (0.9 on both channels) and the left of frame 100 (-0.6) go
    // over full scale: three samples, the peak 1.8 (+5.1 dBFS).
    writeWav(path("in.wav"), 2, 800, [](long i, int c) {
        return i == 0 ? 0.9f : i == 100 && c == 0 ? -0.6f : signal(i, c) * 0.4f;
    });
    const std::string pcm = "the 32-bit float output keeps them: leave out --bits, or give --bits 32\n";
    const std::string flac =
        "FLAC holds no float samples: a .wav or .aiff output keeps them (32-bit float unless --bits says otherwise)\n";
    auto warning = [](const char* bits, const std::string& advice) {
        return "quarvin-host: warning: 3 samples over full scale (peak +5.1 dBFS) clipped in the " + std::string(bits) +
               "-bit output; " + advice;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int format;
        float step;        // the quantisation step; 0: float, which keeps every sample
        std::string said;  // on stderr
    };
    const std::vector<Case> cases = {
        {"out.wav", {"--bits", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 32768, warning("16", pcm)},
        {"out.aiff", {"--bits", "24"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0f / 8388608, warning("24", pcm)},
        {"out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / 8388608, warning("24", flac)},
        {"out.flac", {"--bits", "16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.0f / 32768, warning("16", flac)},
        {"out.wav", {"--bits", "32"}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f, ""},
        {"out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0f, ""},
    };
    const Audio in = readWav(path("in.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.args.empty() ? "" : " --bits " + c.args[1]));
        const HostRun run = host(joined({"--tail", "0", "--param", "0:0:1", "--param", "0:1:1"},
                                        joined(c.args, {QHOST_GAIN_PLUGIN, path("in.wav"), path(c.name)})));
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, c.said);
        const Audio out = readWav(path(c.name));
        EXPECT_EQ(out.info.format, c.format);
        ASSERT_EQ(out.info.frames, 800);
        for (long i = 0; i < out.info.frames; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                const float doubled = 2.0f * in.at(i, ch);
                ASSERT_NEAR(out.at(i, ch), c.step == 0.0f ? doubled : std::clamp(doubled, -1.0f, 1.0f), c.step) << i;
            }
        }
    }
    // Only the right channel doubled: one sample over full scale; none at all, nothing said.
    HostRun run =
        host({"--tail", "0", "--bits", "16", "--param", "0:1:1", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err,
              "quarvin-host: warning: 1 sample over full scale (peak +5.1 dBFS) clipped in the 16-bit output; " + pcm);
    run = host({"--tail", "0", "--bits", "16", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// How long a render is: the input, then the effect's tail until the output has stayed
// under -90 dBFS for a second, at most --tail seconds (default 30); --tail 0 the input's
// length; --length exactly that. The gain plug-in's output is its input, so its tail is
// silence, and the quiet second may begin before the input's end.
TEST_F(QuarvinHost, LengthAndTailSetHowMuchIsRendered) {
    // Loud for 3000 frames (-20 dBFS and more), then silent.
    const auto loud = [](long i, int c) { return i < 3000 ? 0.1f + 0.1f * signal(i, c) : 0.0f; };
    writeWav(path("loud.wav"), 2, 3000, loud);
    writeWav(path("ends-quiet.wav"), 2, 3000 + kRate / 2, loud);
    writeWav(path("ends-silent.wav"), 2, 3000 + 2 * kRate, loud);
    // Around -90 dBFS (3.1623e-5): a sample just over it at 20000, one just under at 30000.
    writeWav(path("edge.wav"), 2, 40000, [&](long i, int c) {
        return i == 20000 && c == 1 ? 3.17e-5f : i == 30000 ? -3.15e-5f : loud(i, c);
    });
    struct Case {
        const char* input;
        std::vector<std::string> args;
        long frames;
    };
    const Case cases[] = {
        {"loud.wav", {}, 3000 + kRate},
        {"loud.wav", {"--tail", "2"}, 3000 + kRate},
        {"loud.wav", {"--tail", "0.1"}, 3000 + 4410},
        {"loud.wav", {"--tail", "0"}, 3000},
        {"ends-quiet.wav", {}, 3000 + kRate},
        {"ends-silent.wav", {}, 3000 + 2 * kRate},
        {"edge.wav", {}, 20001 + kRate},
        {"loud.wav", {"--length", "0.05"}, 2205},
        {"loud.wav", {"--length", "1"}, kRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.args.empty() ? "" : " " + c.args[0] + " " + c.args[1]));
        render(c.input, "out.wav", c.args);
        const Audio in = readWav(path(c.input));
        const Audio out = readWav(path("out.wav"));
        ASSERT_EQ(out.info.frames, c.frames);
        for (long i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(out.at(i, ch), i < in.info.frames ? in.at(i, ch) : 0.0f) << i;
    }
}

// Dovrena's echoes sound on after the input: by default the render keeps them up to a
// second after the last sample at -90 dBFS, the same bytes in any blocks, and says nothing;
// --tail 0 and a short --tail cut them, and the samples they keep are the same. A tail cut
// while still heard says so on one line, with the file's length and the peak of its last
// second as the output holds it; one that never ends (Freeze held) is cut at the 30 s
// longest and says so too; --tail 0 asks for no tail and cuts none.
TEST_F(QuarvinHost, DovrenasEchoesAreRenderedAfterTheInput) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    // 50 ms of noise, then silence to the end of a second; preset 0 echoes it every eighth
    // note (0.25 s at 120 BPM), half as loud each time.
    writeWav(path("burst.wav"), 2, kRate, [](long i, int c) { return i < kRate / 20 ? signal(i, c) : 0.0f; });
    HostRun last;
    auto run = [&](const std::vector<std::string>& args) {
        last = host(
            joined(joined({"--support", TEMBRIX_SUPPORT}, args), {DOVRENA_BUNDLE, path("burst.wav"), path("out.wav")}));
        EXPECT_EQ(last.code, 0) << last.err;
        return readWav(path("out.wav"));
    };
    const Audio full = run({});
    EXPECT_EQ(last.err, "");
    const std::string bytes = readText(path("out.wav"));
    long lastAudible = -1;
    float echoes = 0.0f;  // the peak after the input's end
    for (long i = 0; i < full.info.frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const float level = std::fabs(full.at(i, ch));
            if (level >= 3.1622777e-5f) lastAudible = i;
            if (i >= kRate) echoes = std::max(echoes, level);
        }
    }
    EXPECT_EQ(full.info.frames, lastAudible + 1 + kRate);
    EXPECT_GT(lastAudible, 2 * kRate);  // they sound on for over a second after the input
    EXPECT_GT(echoes, 0.01f);           // -40 dBFS
    run({"--random-blocks", "5"});
    EXPECT_EQ(last.err, "");
    EXPECT_EQ(readText(path("out.wav")), bytes);

    const std::string cut = "quarvin-host: warning: the tail was cut at its longest, ";
    const std::string how =
        " dBFS in its last second); --tail SEC renders a longer one (tools/render.sh: -- --tail SEC)\n";
    const std::string heard = " long, ends while the output still sounds (peak ";
    struct Case {
        std::vector<std::string> args;
        long frames;
        const char* said;  // after `cut`, up to the level; empty: nothing said
    };
    const Case cases[] = {
        {{"--tail", "0"}, kRate, ""},
        {{"--tail", "0.5"}, kRate * 3 / 2, "0.5 s after the input: the file, 1.500 s"},
        {{"--tail", "0.3"}, kRate * 13 / 10, "0.3 s after the input: the file, 1.300 s"},
        {{"--param", "0.2:41:1"}, kRate * 31, "30.0 s after the input: the file, 31.000 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Audio out = run(c.args);
        ASSERT_EQ(out.info.frames, c.frames);
        if (c.args.front() == "--tail") {
            for (long i = 0; i < c.frames * 2; ++i) ASSERT_EQ(out.samples[i], full.samples[i]) << i;
        }
        if (!*c.said) {
            EXPECT_EQ(last.err, "");
            continue;
        }
        const std::string begins = cut + c.said + heard;
        ASSERT_EQ(last.err.substr(0, begins.size()), begins) << last.err;
        ASSERT_GT(last.err.size(), begins.size() + how.size());
        EXPECT_EQ(last.err.substr(last.err.size() - how.size()), how);
        // The level said is the peak of the file's last second.
        float peak = 0.0f;
        for (long i = c.frames - kRate; i < c.frames; ++i)
            for (int ch = 0; ch < 2; ++ch) peak = std::max(peak, std::fabs(out.at(i, ch)));
        const double said = std::stod(last.err.substr(begins.size()));
        EXPECT_NEAR(said, 20.0 * std::log10(peak), 0.051);
        EXPECT_GE(said, -90.0);
    }
}

// A tail is heard past more than a second of quiet: Dovrena's one-bar echo ("Bar Freeze") of
// a burst comes back after more than a second of silence, and the file still ends a second
// after the last sound. Cut before the echo comes, the render listens past the cut for as long
// as the song's longest echo may take (two of its longest bars at its slowest tempo), and says
// so, with where the echo comes.
TEST_F(QuarvinHost, ATailWaitsForTheLongestEchoOfTheSong) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    writeWav(path("burst.wav"), 2, kRate, [](long i, int c) { return i < kRate / 20 ? signal(i, c) : 0.0f; });
    saveDovrenaPreset(10, "freeze.chunk");
    HostRun last;
    auto run = [&](const std::vector<std::string>& args) {
        last = host(joined(joined({"--support", TEMBRIX_SUPPORT, "--load-chunk", path("freeze.chunk")}, args),
                           {DOVRENA_BUNDLE, path("burst.wav"), path("out.wav")}));
        EXPECT_EQ(last.code, 0) << last.err;
        return readWav(path("out.wav"));
    };
    // At 90 BPM a bar is 2.67 s: the first echo comes 1.6 s after the input, the repeats
    // fade under -90 dBFS within the 30 s the tail may run.
    const Audio full = run({"--tempo", "90"});
    EXPECT_EQ(last.err, "");
    const long heard = lastAudible(full);
    EXPECT_GT(heard, 10 * kRate);
    EXPECT_EQ(full.info.frames, heard + 1 + kRate);
    // At 40 BPM (a bar of 6 s) the echo comes 6 s after the burst: a tail of 6 s keeps it.
    const Audio echo = run({"--tempo", "40", "--tail", "6"});
    const long burst = lastAudible(echo, 0, kRate);
    EXPECT_LT(burst, kRate / 5);
    const long echoAt = firstAudible(echo, burst + 1);
    EXPECT_GE(echoAt, 6 * kRate);
    EXPECT_LT(echoAt, 6 * kRate + kRate / 10);
    // A tail of 5 s ends before it: the file ends a second after the burst, as a tail that
    // ends by itself does, and the cut is said, with the file's length and where the echo
    // came, which the render heard past the cut.
    const Audio cut = run({"--tempo", "40", "--tail", "5"});
    EXPECT_EQ(lastAudible(cut), burst);
    EXPECT_EQ(cut.info.frames, std::max<long>(kRate, burst + 1 + kRate));
    for (long i = 0; i < cut.info.frames * 2; ++i) ASSERT_EQ(cut.samples[i], echo.samples[i]) << i;
    char said[400];
    std::snprintf(said, sizeof said,
                  "quarvin-host: warning: the output was quiet from %.3f s on and sounded again at %.3f s, past the "
                  "tail's longest (5.0 s after the 1.000 s input): the file, %.3f s long, ends in that quiet; --tail "
                  "SEC renders a longer one (tools/render.sh: -- --tail SEC)\n",
                  static_cast<double>(burst + 1) / kRate, static_cast<double>(echoAt) / kRate,
                  static_cast<double>(cut.info.frames) / kRate);
    EXPECT_EQ(last.err, said);
}

// A tail cut at its longest is said only where a longer tail would give another file: after
// the cut the render listens on (writing nothing) for as long as an echo may take to come,
// and here none comes. Dovrena's dotted-quarter echo at 40 BPM fades under -90 dBFS some
// 22 s after a 10 s input, and could come back up to 12 s (two bars) later, past the 30 s
// cap; Tembrix's gate in 15/4 at 60 BPM is silent just after the input, and an echo could
// come 30 s (two bars) later. Both files are those a 90 s tail gives, and nothing is said.
TEST_F(QuarvinHost, ATailCutIsSaidOnlyWhereALongerOneGivesAnotherFile) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    writeWav(path("in.wav"), 2, 10 * kRate);
    saveDovrenaPreset(3, "dotted.chunk");
    const struct {
        const char* name;
        std::vector<std::string> args;
        long wait;  // the quiet after which no echo can come: two of the song's bars
    } cases[] = {
        {"Dovrena, Dotted Quarter Echo at 40 BPM",
         {"--tempo", "40", "--load-chunk", path("dotted.chunk"), DOVRENA_BUNDLE},
         12 * kRate},
        {"Tembrix, its gate in 15/4 at 60 BPM", {"--tempo", "60", "--timesig", "15/4", TEMBRIX_BUNDLE}, 30 * kRate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes[2];
        for (const bool longer : {false, true}) {
            const std::vector<std::string> tail =
                longer ? std::vector<std::string>{"--tail", "90"} : std::vector<std::string>{};
            const HostRun run = host(joined(joined(joined({"--support", TEMBRIX_SUPPORT}, tail), c.args),
                                            {path("in.wav"), path("out.wav")}));
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(run.err, "");
            bytes[longer] = readText(path("out.wav"));
        }
        EXPECT_EQ(bytes[0], bytes[1]);
        const Audio out = readWav(path("out.wav"));
        const long heard = lastAudible(out);
        EXPECT_EQ(out.info.frames, heard + 1 + kRate);
        // The wait after the last sound runs past the 30 s tail: the render was cut there.
        EXPECT_GT(heard + 1 + c.wait, 40 * kRate);
    }
}

// A delay's echo may come later than two of the song's bars: Dovrena's "Quarter Echo" with
// both times at 2/1 in 3/4 (an echo every 4 s at 120 BPM, where two bars take 3 s) and at 4/1
// in 4/4 (every 8 s; two bars 4 s). Dovrena says nothing of its tail, so the render listens as
// far as the tail may go: an impulse at 0.5 s of a 4 s input comes back at 0.5 s and each
// multiple of the echo's time, in a file that ends a second after the last sound (--tail 90).
// With the default 30 s, the file has the same samples as far as it goes, its first echoes
// among them, and says so where it ends before.
TEST_F(QuarvinHost, EchoesLaterThanTwoBarsAreInTheFileOrTheCutIsSaid) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    writeWav(path("impulse.wav"), 2, 4 * kRate, [](long i, int) { return i == kRate / 2 ? 0.9f : 0.0f; });
    saveDovrenaPreset(1, "quarter.chunk");
    const struct {
        const char* name;
        std::vector<std::string> args;
        long echo;  // frames from a sound to its echo
    } cases[] = {
        {"2/1 in 3/4", {"--timesig", "3/4", "-p", "0:0:0.98", "-p", "0:17:0.98"}, 4 * kRate},
        {"4/1 in 4/4", {"-p", "0:0:1", "-p", "0:17:1"}, 8 * kRate},
    };
    const std::vector<std::string> files = {DOVRENA_BUNDLE, path("impulse.wav"), path("out.wav")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](const std::vector<std::string>& tail, HostRun& ran) {
            ran = host(joined(
                joined(joined({"--support", TEMBRIX_SUPPORT, "--load-chunk", path("quarter.chunk")}, c.args), tail),
                files));
            EXPECT_EQ(ran.code, 0) << ran.err;
            return readWav(path("out.wav"));
        };
        HostRun longRun, defaultRun;
        const Audio whole = run({"--tail", "90"}, longRun);
        EXPECT_EQ(longRun.err, "");
        const long first = firstAudible(whole, kRate);
        EXPECT_GE(first, kRate / 2 + c.echo);
        EXPECT_LT(first, kRate / 2 + c.echo + kRate / 100);
        const long second = firstAudible(whole, first + kRate);
        EXPECT_GE(second, kRate / 2 + 2 * c.echo);
        EXPECT_LT(second, kRate / 2 + 2 * c.echo + kRate / 100);
        EXPECT_EQ(whole.info.frames, lastAudible(whole) + 1 + kRate);

        const Audio capped = run({}, defaultRun);
        ASSERT_LE(capped.info.frames, whole.info.frames);
        EXPECT_GT(capped.info.frames, second);
        for (long i = 0; i < capped.info.frames * 2; ++i) ASSERT_EQ(capped.samples[i], whole.samples[i]) << i;
        // Cut in the quiet before an echo, which the render heard past the cut.
        if (capped.info.frames < whole.info.frames) {
            EXPECT_EQ(defaultRun.err.rfind("quarvin-host: warning: the output was quiet from ", 0), 0u)
                << defaultRun.err;
            EXPECT_NE(defaultRun.err.find(" past the tail's longest (30.0 s after the 4.000 s input): the file, "),
                      std::string::npos)
                << defaultRun.err;
        } else
            EXPECT_EQ(defaultRun.err, "");
    }
}

// A render's word on its tail holds only what it heard and the bounds it kept, as the file
// it wrote shows them. The gain plug-in's output is its input, an 11 s signal: quiet from
// 11 s on. Past its longest tail the render listens, writing nothing, for as long as its wait
// for an echo (two of the song's longest bars at its slowest tempo, or the tail the plug-in
// says it has), 30 s at most: where it stops listening before that wait is over it says
// where the quiet began, how far it listened and which wait it did not finish, never that
// an echo may come (at 1 BPM in 32/1, two bars take 15360 s). Its blocks show how far the
// render went. Tembrix, dry after its input, says the same at that tempo, from its own file.
TEST_F(QuarvinHost, TailMessagesSayWhatTheRenderHeardAndWhereItStopped) {
    writeWav(path("in.wav"), 2, 11 * kRate);
    const std::string how = "(tools/render.sh: -- --tail SEC)\n";
    const std::string stopped =
        "quarvin-host: warning: the output was quiet from 11.000 s on, and the render "
        "stopped listening ";
    const std::string bars =
        " of quiet (two of the song's longest bars at its slowest tempo) had passed: the "
        "file, 12.000 s long, ends in that quiet; --tail SEC listens longer " +
        how;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* tail;  // what the plug-in says of its tail (effGetTailSize), null: nothing
        long heard;        // frames the render went through
        long frames;       // frames of the file
        std::string said;
    };
    const Case cases[] = {
        {"120 BPM in 4/4", {}, nullptr, 41 * kRate, 12 * kRate, ""},
        {"1 BPM in 32/1",
         {"--tempo", "1", "--timesig", "32/1"},
         nullptr,
         71 * kRate,
         12 * kRate,
         stopped +
             "at 71.000 s (the tail's longest, 30.0 s after the 11.000 s input, and 30.0 s past it), before "
             "15360.0 s" +
             bars},
        {"1 BPM in 32/1, no tail",
         {"--tempo", "1", "--timesig", "32/1", "--tail", "0"},
         nullptr,
         11 * kRate,
         11 * kRate,
         ""},
        {"10 BPM in 7/8, a tail of 5 s",
         {"--tempo", "10", "--timesig", "7/8", "--tail", "5"},
         nullptr,
         46 * kRate,
         12 * kRate,
         stopped +
             "at 46.000 s (the tail's longest, 5.0 s after the 11.000 s input, and 30.0 s past it), before "
             "42.0 s" +
             bars},
        // Two bars of 42 s from the last sound, heard to their end within the 60 s.
        {"10 BPM in 7/8", {"--tempo", "10", "--timesig", "7/8"}, nullptr, 53 * kRate, 12 * kRate, ""},
        {"6 BPM in 5/4 from 5 s",
         {"--tempo-at", "5:6", "--timesig-at", "5:5/4"},
         nullptr,
         71 * kRate,
         12 * kRate,
         stopped +
             "at 71.000 s (the tail's longest, 30.0 s after the 11.000 s input, and 30.0 s past it), before "
             "100.0 s" +
             bars},
        {"a tail of 70 s said",
         {},
         "3087000",
         71 * kRate,
         12 * kRate,
         stopped +
             "at 71.000 s (the tail's longest, 30.0 s after the 11.000 s input, and 30.0 s past it), before 70.0 s "
             "of quiet (the tail the plug-in says it has) had passed: the file, 12.000 s long, ends in that quiet; "
             "--tail SEC listens longer " +
             how},
        {"a tail of 0.5 s",
         {"--tail", "0.5"},
         nullptr,
         11 * kRate + kRate / 2,
         11 * kRate + kRate / 2,
         "quarvin-host: warning: the tail was cut at its longest, 0.5 s after the input: the file, 11.500 s long, "
         "ends while the output still sounds (peak -6.0 dBFS in its last second); --tail SEC renders a longer one " +
             how},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tail)
            ::setenv("QUARVIN_TEST_PLUGIN_TAIL", c.tail, 1);
        else
            ::unsetenv("QUARVIN_TEST_PLUGIN_TAIL");
        const HostRun run =
            host(joined(c.args, {"--block", "4096", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")}));
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, c.said);
        long frames = 0;
        for (const int n : blockSizes()) frames += n;
        EXPECT_EQ(frames, c.heard);
        EXPECT_EQ(readWav(path("out.wav")).info.frames, c.frames);
    }
    ::unsetenv("QUARVIN_TEST_PLUGIN_TAIL");

    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    const HostRun run = host({"--support", TEMBRIX_SUPPORT, "--tempo", "1", "--timesig", "32/1", TEMBRIX_BUNDLE,
                              path("in.wav"), path("out.wav")});
    ::setenv("QUARVIN_TEST_PLUGIN_LOG", (dir_ / "plugin.log").c_str(), 1);
    ASSERT_EQ(run.code, 0) << run.err;
    const Audio out = readWav(path("out.wav"));
    const long quiet = lastAudible(out) + 1;
    EXPECT_EQ(out.info.frames, quiet + kRate);
    char said[512];
    std::snprintf(said, sizeof said,
                  "quarvin-host: warning: the output was quiet from %.3f s on, and the render stopped listening at "
                  "71.000 s (the tail's longest, 30.0 s after the 11.000 s input, and 30.0 s past it), before "
                  "15360.0 s of quiet (two of the song's longest bars at its slowest tempo) had passed: the file, "
                  "%.3f s long, ends in that quiet; --tail SEC listens longer (tools/render.sh: -- --tail SEC)\n",
                  static_cast<double>(quiet) / kRate, static_cast<double>(out.info.frames) / kRate);
    EXPECT_EQ(run.err, said);
}

// An empty input renders what the plug-in makes from silence (by default the quiet
// second that ends the tail) and says so.
TEST_F(QuarvinHost, SaysWhenTheInputIsEmpty) {
    writeWav(path("empty.wav"), 2, 0);
    const std::string warning = "quarvin-host: warning: the input '" + path("empty.wav") + "' is empty (0 frames)";
    struct Case {
        std::vector<std::string> args;
        long frames;
        std::string said;
    };
    const Case cases[] = {
        {{}, kRate, warning + ": the output holds only what the plug-in made from silence (1.000 s)\n"},
        {{"--length", "0.5"},
         kRate / 2,
         warning + ": the output holds only what the plug-in made from silence (0.500 s)\n"},
        {{"--tail", "0"}, 0, warning + ", and so is the output\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const HostRun run = host(joined(c.args, {QHOST_GAIN_PLUGIN, path("empty.wav"), path("out.wav")}));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, c.said);
        const Audio out = readWav(path("out.wav"));
        ASSERT_EQ(out.info.frames, c.frames);
        for (const float sample : out.samples) ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(QuarvinHost, ProgressBarOnlyWhenAsked) {
    writeWav(path("in.wav"), 2, 5000);
    const HostRun run = host({"--progress", QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("rendering ["), std::string::npos);
    EXPECT_NE(run.err.find("100%\n"), std::string::npos);
}

TEST_F(QuarvinHost, FailsWithAMessageAndADistinctCode) {
    writeWav(path("in.wav"), 2, 500);
    {
        std::ofstream midi(path("bad-midi.txt"));
        midi << "0 0x90 60\n0.1 banana\n";
    }
    {
        // A zero byte in a token: the message is shown whole, with its line.
        std::ofstream midi(path("zero-midi.txt"), std::ios::binary);
        midi << "0 0x90 60\n0.5 0x80 6" << std::string(1, '\0') << "\x01 0\n";
    }
    const std::string in = path("in.wav"), out = path("out.wav");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{QHOST_GAIN_PLUGIN, path("missing.wav"), out}, 3, "cannot read the input"},
        {{QHOST_GAIN_PLUGIN, QHOST_TEXT_FILE, out}, 3, "cannot read the input"},
        {{"--frobnicate", QHOST_GAIN_PLUGIN, in, out}, 2, "unknown option '--frobnicate'"},
        {{"--block", "0", QHOST_GAIN_PLUGIN, in, out}, 2, "--block must be from 1 to 65536"},
        {{"--block", QHOST_GAIN_PLUGIN, in, out}, 2, "bad number"},
        {{"--timesig", "3/5", QHOST_GAIN_PLUGIN, in, out}, 2, "power of two"},
        {{"--timesig-at", "2:7/6", QHOST_GAIN_PLUGIN, in, out}, 2, "power of two"},
        {{"--timesig-at", "2", QHOST_GAIN_PLUGIN, in, out}, 2, "expected --timesig-at SEC:N/D, not '2'"},
        {{"--timesig-at", "2:7", QHOST_GAIN_PLUGIN, in, out}, 2, "expected --timesig-at SEC:N/D, not '7'"},
        {{QHOST_GAIN_PLUGIN, in}, 2, "expected PLUGIN.so INPUT OUTPUT"},
        {{"--tail", "1", "--length", "1", QHOST_GAIN_PLUGIN, in, out}, 2, "not both"},
        {{"--rate", "48000", QHOST_GAIN_PLUGIN, in, out}, 2, "does not resample"},
        {{"--param", "0:2:0.5", QHOST_GAIN_PLUGIN, in, out}, 2, "parameter index 2 is out of range"},
        {{"--param", "0:0:1.5", QHOST_GAIN_PLUGIN, in, out}, 2, "parameter value must be from 0 to 1"},
        {{"--program", "0:4", QHOST_GAIN_PLUGIN, in, out}, 2, "program 4 is out of range"},
        {{"--midi", "0:0x40,1,2", QHOST_GAIN_PLUGIN, in, out}, 2, "status byte"},
        {{"--midi", "0:0x90,200", QHOST_GAIN_PLUGIN, in, out}, 2, "data bytes are 0 to 127"},
        {{"--midi-file", path("none.txt"), QHOST_GAIN_PLUGIN, in, out}, 3, "cannot read the MIDI file"},
        {{"--midi-file", path("bad-midi.txt"), QHOST_GAIN_PLUGIN, in, out}, 2, "bad-midi.txt:2"},
        {{"--midi-file", path("zero-midi.txt"), QHOST_GAIN_PLUGIN, in, out},
         2,
         "bad MIDI byte '6?"
         "?' in "},
        {{"--midi-file", path("zero-midi.txt"), QHOST_GAIN_PLUGIN, in, out}, 2, "zero-midi.txt:2\n"},
        {{"--load-chunk", path("none.bin"), QHOST_GAIN_PLUGIN, in, out}, 3, "cannot read the chunk file"},
        {{path("missing.so"), in, out}, 3, "not found"},
        {{QHOST_TEXT_FILE, in, out}, 4, "cannot load"},
        {{QHOST_NOENTRY_PLUGIN, in, out}, 4, "is not a VST2 plug-in: no VSTPluginMain entry"},
        {{QHOST_NULLEFFECT_PLUGIN, in, out}, 4, "VSTPluginMain returned no effect"},
        {{QHOST_BADMAGIC_PLUGIN, in, out}, 4, "wrong magic 0x4e6f7065"},
        {{"--info", QHOST_NOENTRY_PLUGIN}, 4, "no VSTPluginMain entry"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        const HostRun run = host(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find("quarvin-host: error: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // A script refused after loading still frees the effect: effClose, and nothing else.
    ASSERT_EQ(host({"--param", "0:9:0.5", QHOST_GAIN_PLUGIN, in, out}).code, 2);
    EXPECT_EQ(lifeCycle(logLines()), (std::vector<std::string>{"dispatch 1 0 0 0"}));
}

// The names in a folder, to show that a failed render leaves no file behind (but the
// logs of the test itself).
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt" && name != "plugin.log") found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A FLAC file whose header promises 2^35 frames, cut after 116 bytes: a reader that sized
// its buffer from the header would ask for 256 GiB.
void writeHugePromise(const fs::path& flac, const fs::path& to) {
    writeAudio(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 4096);
    std::string bytes = readText(flac);
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    // STREAMINFO starts at byte 8; its 36-bit frame count at bit 4 of its byte 13.
    bytes[8 + 13] = static_cast<char>((bytes[8 + 13] & 0xF0) | 0x8);
    for (int i = 14; i < 18; ++i) bytes[8 + i] = 0;
    std::ofstream(to, std::ios::binary) << bytes.substr(0, 116);
}

// Every way a render can fail, each with its code and message; after each one the input,
// an output of the same name from before and the folder are as they were.
TEST_F(QuarvinHost, FailedRendersLeaveEveryFileAsItWas) {
    const long frames = 2 * kRate;
    writeWav(path("in.wav"), 2, frames);
    writeAudio(path("full.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, frames);
    writeAudio(path("full.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, frames);
    cutFile(path("in.wav"), path("cut.wav"), 100 + static_cast<std::size_t>(0.57 * kRate) * 8);
    cutFile(path("full.aiff"), path("cut.aiff"), 100 + static_cast<std::size_t>(0.57 * kRate) * 4);
    cutFile(path("full.flac"), path("cut.flac"), readText(path("full.flac")).size() / 2);
    writeHugePromise(path("small.flac"), path("huge.flac"));
    fs::create_symlink(path("in.wav"), path("link.wav"));
    fs::create_hard_link(path("in.wav"), path("hard.wav"));
    fs::create_directory(path("folder"));
    std::ofstream(path("half.chunk"), std::ios::binary) << std::string("QGCK\0\0\x80", 7);
    std::ofstream(path("text.chunk")) << "gain 0.5 0.5\n";
    std::ofstream(path("other.chunk"), std::ios::binary) << std::string("QGCX\0\0\x80>\0\0\x80>", 12);
    std::ofstream(path("empty.chunk")).close();
    std::ofstream(path("out.wav")) << "an earlier render";
    const std::string in = path("in.wav"), out = path("out.wav");
    const std::string input = readText(in);
    const std::vector<std::string> before = names(dir_);

    struct Case {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> message;  // each a part of it
        long fileSizeLimit = 0;
    };
    const std::vector<Case> cases = {
        {{QHOST_GAIN_PLUGIN, in, in}, 2, {"the output '" + in + "' is the input '" + in + "'"}},
        {{QHOST_GAIN_PLUGIN, in, path("link.wav")}, 2, {"the output '" + path("link.wav") + "' is the input"}},
        {{QHOST_GAIN_PLUGIN, in, path("hard.wav")}, 2, {"the output '" + path("hard.wav") + "' is the input"}},
        {{"--save-chunk", in, QHOST_GAIN_PLUGIN, in, out}, 2, {"the chunk file to save '" + in + "' is the input"}},
        {{"--save-chunk", out, QHOST_GAIN_PLUGIN, in, out}, 2, {"the chunk file to save '" + out + "' is the output"}},
        {{"--midi-file", in, QHOST_GAIN_PLUGIN, in, path("folder/../in.wav")}, 2, {"is the input"}},
        {{QHOST_GAIN_PLUGIN, in, QHOST_GAIN_PLUGIN}, 2, {"names no format"}},
        {{QHOST_GAIN_PLUGIN, in, path("out.mp3")},
         2,
         {"'" + path("out.mp3") + "' names no format", ".wav, .aiff or .flac"}},
        {{QHOST_GAIN_PLUGIN, in, path("out")}, 2, {"names no format"}},
        {{"--bits", "32", QHOST_GAIN_PLUGIN, in, path("out.flac")}, 2, {"FLAC holds 16- or 24-bit samples"}},
        {{QHOST_GAIN_PLUGIN, path("cut.wav"), out},
         3,
         {"'" + path("cut.wav") + "' is cut short: its header promises 2.000 s, only 0.57"}},
        {{QHOST_GAIN_PLUGIN, path("cut.aiff"), out},
         3,
         {"'" + path("cut.aiff") + "' is cut short: its header promises 2.000 s, only 0.57"}},
        {{QHOST_GAIN_PLUGIN, path("cut.flac"), out}, 3, {"'" + path("cut.flac") + "'", "of its 2.000 s"}},
        {{QHOST_GAIN_PLUGIN, path("huge.flac"), out}, 3, {"'" + path("huge.flac") + "'"}},
        {{QHOST_GAIN_PLUGIN, path("folder"), out},
         3,
         {"cannot read the input '" + path("folder") + "': it is a folder"}},
        {{QHOST_GAIN_PLUGIN, in, path("folder")},
         3,
         {"cannot write the output '" + path("folder") + "': it is a folder"}},
        {{"--midi-file", path("folder"), QHOST_GAIN_PLUGIN, in, out},
         3,
         {"cannot read the MIDI file '" + path("folder") + "': it is a folder"}},
        {{"--load-chunk", path("folder"), QHOST_GAIN_PLUGIN, in, out},
         3,
         {"cannot read the chunk file '" + path("folder") + "': it is a folder"}},
        {{"--load-chunk", path("empty.chunk"), QHOST_GAIN_PLUGIN, in, out},
         3,
         {"the chunk file '" + path("empty.chunk") + "' is empty"}},
        {{"--load-chunk", path("half.chunk"), QHOST_GAIN_PLUGIN, in, out},
         3,
         {"the plug-in refused the state in the chunk file '" + path("half.chunk") +
          "' (7 bytes): it answered 1 and its state did not change"}},
        {{"--load-chunk", path("text.chunk"), QHOST_GAIN_PLUGIN, in, out}, 3, {"refused the state", "(13 bytes)"}},
        {{"--load-chunk", path("other.chunk"), QHOST_GAIN_PLUGIN, in, out}, 3, {"refused the state", "(12 bytes)"}},
        {{QHOST_GAIN_PLUGIN, in, out}, 3, {"cannot write the output '" + out + "'"}, 100000},
        {{QHOST_GAIN_PLUGIN, in, path("out.flac")}, 3, {"cannot write the output '" + path("out.flac") + "'"}, 20000},
        {{QHOST_GAIN_PLUGIN, in, "/dev/full"}, 3, {"cannot write the output '/dev/full'"}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        const HostRun run = host(c.args, c.fileSizeLimit);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.err.rfind("quarvin-host: error: ", 0), 0u) << run.err;
        for (const std::string& part : c.message) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_EQ(readText(in), input);
        EXPECT_EQ(readText(out), "an earlier render");
        EXPECT_EQ(names(dir_), before);
    }
    // The file-size limit was the only thing in the way: without it the render is made.
    render("in.wav", "out.wav", kNoTail);
    EXPECT_EQ(readWav(path("out.wav")).info.frames, frames);
}

// The output's name gives its format; a file it replaces keeps its permissions.
TEST_F(QuarvinHost, WritesTheFormatItsNameAsksFor) {
    writeWav(path("in.wav"), 2, 3000);
    const Audio in = readWav(path("in.wav"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int format;
        float step;  // the sample format's quantisation step; 0: exact
    };
    const std::vector<Case> cases = {
        {"out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f},
        {"OUT.WAV", {"--bits", "24"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0f / 8388608},
        {"out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0f},
        {"out.aif", {"--bits", "16"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1.0f / 32768},
        {"out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / 8388608},
        {"out.Flac", {"--bits", "16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.0f / 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render("in.wav", c.name, joined(kNoTail, c.args));
        const Audio out = readWav(path(c.name));
        EXPECT_EQ(out.info.format, c.format);
        ASSERT_EQ(out.info.frames, 3000);
        for (long i = 0; i < 3000; ++i)
            for (int ch = 0; ch < 2; ++ch) ASSERT_NEAR(out.at(i, ch), in.at(i, ch), c.step) << i;
    }
    fs::permissions(path("out.wav"), fs::perms::owner_read | fs::perms::owner_write);
    render("in.wav", "out.wav", {"--tail", "0", "--param", "0:0:0.25"});
    EXPECT_EQ(fs::status(path("out.wav")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readWav(path("out.wav")).at(1, 0), in.at(1, 0) * 0.5f);
}

// A render whose output is silent while its input is not says so, with the likely cause,
// and still ends with 0.
TEST_F(QuarvinHost, WarnsWhenTheOutputIsSilentAndTheInputIsNot) {
    writeWav(path("in.wav"), 2, 3000);
    const std::vector<std::string> mute = {"--param", "0:0:0", "--param", "0:1:0"};
    const std::string warning =
        "quarvin-host: warning: the output is silent (peak below -100 dBFS) while the input is not";
    struct Case {
        std::vector<std::string> args;
        bool unsetSupport;
        const char* cause;  // null: no warning at all
    };
    const std::vector<Case> cases = {
        {{}, false, nullptr},
        {{"--inputs", "0"}, false, nullptr},     // nothing went in
        {{"--param", "0:0:0"}, false, nullptr},  // the right channel still sounds
        {mute, false, "the plug-in may have found no presets in the --support folder"},
        {{"--timer", "manual", "--param", "0:0:0", "--param", "0:1:0"},
         false,
         "--timer manual: the plug-in's idle timer never runs"},
        {{"--timer", "manual", "--param", "0:0:0", "--param", "0:1:0"}, true, "no --support folder"},
        {mute, true, "no --support folder: a plug-in that finds no presets stays silent"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name + (c.unsetSupport ? "(no support)" : ""));
        std::vector<std::string> args = c.args;
        if (!c.unsetSupport) args.insert(args.end(), {"--support", path("support")});
        args.insert(args.end(), {QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
        if (c.unsetSupport) ::unsetenv("QUARVIN_SUPPORT_DIR");
        const HostRun run = host(args);
        ::setenv("QUARVIN_SUPPORT_DIR", path("support").c_str(), 1);
        EXPECT_EQ(run.code, 0) << run.err;
        if (!c.cause) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("its settings silence it"), std::string::npos) << run.err;
    }
}

// tools/render.sh refuses what it cannot render before it sets up or builds anything: a
// copy of it runs here beside a setup step that only says it ran, and preset files of
// the test's own, so its list comes from the files.
TEST_F(QuarvinHost, RenderScriptChecksItsArgumentsBeforeBuilding) {
    const fs::path root = dir_ / "root";
    fs::create_directories(root / "tools");
    fs::copy_file(RENDER_SCRIPT, root / "tools/render.sh");
    std::ofstream(root / "tools/setup.sh") << "#!/bin/sh\necho setup ran\nexit 99\n";
    fs::permissions(root / "tools/setup.sh", fs::perms::owner_all);
    const char* const names[2][3] = {{"First Gate", "", ""}, {"Slow Echo", "Fast Echo", "Dark Echo"}};
    for (int p = 0; p < 2; ++p) {
        const fs::path folder = root / "resources/presets" / (p == 0 ? "Tembrix" : "Dovrena");
        fs::create_directories(folder);
        for (int n = 0; n < 3 && *names[p][n]; ++n) {
            std::ofstream(folder / ("preset000" + std::to_string(n) + ".inf"))
                << "!NOM_PRESET#" << names[p][n] << "#\n!NOM_BANQUE#Tests#\n";
            std::ofstream(folder / ("preset000" + std::to_string(n) + ".prt")) << "not listed\n";
        }
    }
    const std::string usage = "usage: tools/render.sh [--plugin NAME]";
    const std::string dovrenaList = "Dovrena factory presets:\n    0  Slow Echo\n    1  Fast Echo\n    2  Dark Echo\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;                // all of stdout
        std::vector<std::string> said;  // each a part of stderr
    };
    const std::vector<Case> cases = {
        {{"--list-presets"}, 0, "Tembrix factory presets:\n    0  First Gate\n" + dovrenaList, {}},
        {{"in.wav", "my", "song.wav"},
         2,
         "",
         {"render.sh: too many arguments: INPUT and OUTPUT, then 'song.wav' (a name with spaces goes in quotes)",
          usage}},
        {{"--plugin", "Dovrena", "--preset", "3"},
         2,
         "",
         {"render.sh: --preset takes a number from 0 to 2 for Dovrena, not '3':\n" + dovrenaList}},
        {{"--preset", "1"}, 2, "", {"from 0 to 0 for Tembrix, not '1'", "0  First Gate"}},
        {{"--preset", "-1"}, 2, "", {"from 0 to 0 for Tembrix, not '-1'"}},
        {{"--plugin", "Foo"}, 2, "", {"--plugin takes Tembrix or Dovrena, not 'Foo'", usage}},
        {{"--tempo", "fast"}, 2, "", {"--tempo takes a tempo in BPM", usage}},
        {{"--preset"}, 2, "", {"--preset needs a value", usage}},
        {{"--loud"}, 2, "", {"unknown option --loud", usage}},
        // An output whose name gives no format, an input that is not there or a folder: refused
        // before the set-up, as the host would refuse them once built.
        {{path("in.wav"), path("out.mp3")},
         2,
         "",
         {"render.sh: the output '" + path("out.mp3") +
              "' names no format the host writes: end its name in .wav, "
              ".aiff or .flac\n",
          usage}},
        {{path("in.wav"), path(".wav")}, 2, "", {"names no format the host writes"}},
        {{path("missing.wav"), path("out.wav")},
         3,
         "",
         {"render.sh: cannot read the input '" + path("missing.wav") + "': no such file\n"}},
        {{path("prefs"), path("out.wav")},
         3,
         "",
         {"render.sh: cannot read the input '" + path("prefs") + "': it is a folder\n"}},
        {{path("in.wav"), path("prefs")},
         3,
         "",
         {"render.sh: cannot write the output '" + path("prefs") + "': it is a folder\n"}},
        // An output in a folder that is not there (none is made), or that is the input, under
        // its name or another (the demo input when none is given).
        {{path("in.wav"), path("missing/out.wav")},
         3,
         "",
         {"render.sh: cannot write the output '" + path("missing/out.wav") + "': no folder '" + path("missing") +
          "'\n"}},
        {{path("in.wav"), path("in.wav")},
         2,
         "",
         {"render.sh: the output '" + path("in.wav") + "' is the input '" + path("in.wav") +
              "': writing it would destroy the input\n",
          usage}},
        {{path("in.wav"), path("link.wav")}, 2, "", {"' is the input '" + path("in.wav") + "'"}},
        {{path("prefs/../in.wav"), path("in.wav")}, 2, "", {"' is the input '"}},
        {{"", (root / "out/demo-input.wav").string()},
         2,
         "",
         {"' is the input '" + (root / "out/demo-input.wav").string()}},
        {{"--tempo", "0"}, 2, "", {"--tempo takes a tempo in BPM (1 to 999), not '0'"}},
        {{"--tempo", "0.5"}, 2, "", {"--tempo takes a tempo in BPM (1 to 999), not '0.5'"}},
        // What it takes goes on to the setup: any case of a known ending, a device, no input.
        {{"--plugin", "dovrena", "--preset", "2", "--tempo", "93.5", path("in.wav"), path("out.wav"), "--", "--tail",
          "0"},
         99,
         "setup ran\n",
         {}},
        {{path("in.wav"), path("OUT.AIF")}, 99, "setup ran\n", {}},
        {{path("in.wav"), path("out.Flac")}, 99, "setup ran\n", {}},
        {{path("in.wav"), "/dev/null"}, 99, "setup ran\n", {}},
        {{}, 99, "setup ran\n", {}},
    };
    writeWav(path("in.wav"), 2, 100);
    fs::create_symlink(path("in.wav"), path("link.wav"));
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        const HostRun run = finish(start(joined({"/bin/bash", (root / "tools/render.sh").string()}, c.args)));
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.said.empty()) {
            EXPECT_EQ(run.err, "");
        }
        for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_FALSE(fs::exists(root / "out"));
    // Its help states the tail rule the host follows.
    const HostRun help = finish(start({"/bin/bash", (root / "tools/render.sh").string(), "--help"}));
    EXPECT_EQ(help.code, 0);
    for (const char* rule : {"say nothing of their\ntails, so every echo within it is in the file",
                             "a tail cut there is said when a longer one would\nor may give another file"})
        EXPECT_NE(help.out.find(rule), std::string::npos) << help.out;
    // Past the set-up, its build asks for both bundles, the host, the demo source and both
    // preset tools, whichever plug-in it renders.
    std::ofstream(root / "tools/setup.sh", std::ios::trunc) << "#!/bin/sh\nexit 0\n";
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin/cmake") << "#!/bin/sh\necho \"$@\" >>'" << path("cmake.log") << "'\n";
    fs::permissions(root / "bin/cmake", fs::perms::owner_all);
    const std::string formerPath = std::getenv("PATH");
    ::setenv("PATH", ((root / "bin").string() + ":" + formerPath).c_str(), 1);
    const HostRun built =
        finish(start({"/bin/bash", (root / "tools/render.sh").string(), path("in.wav"), path("out.wav")}));
    ::setenv("PATH", formerPath.c_str(), 1);
    EXPECT_NE(built.code, 0);  // no host was built to render with
    std::string buildLine;
    std::istringstream log(readText(path("cmake.log")));
    for (std::string line; std::getline(log, line);)
        if (line.rfind("--build ", 0) == 0) buildLine = line;
    EXPECT_NE(buildLine.find("--target Tembrix Dovrena quarvin-host quarvin-demo-source tembrix-make-factory-presets "
                             "dovrena-make-factory-presets"),
              std::string::npos)
        << readText(path("cmake.log"));
}

// The input is read block by block, as the output is written: a render of a minute takes
// no more memory than one of a second (each measured from a small process of its own).
TEST_F(QuarvinHost, MemoryDoesNotGrowWithTheInput) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    long peakKb[2] = {};
    const long seconds[2] = {1, 60};
    for (int k = 0; k < 2; ++k) {
        const std::string name = "in" + std::to_string(seconds[k]) + ".wav";
        writeAudio(path(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, seconds[k] * kRate);
        const HostRun run =
            finish(launch({"--block", "4096", QHOST_GAIN_PLUGIN, path(name), path("out.wav")}, 0, {QHOST_PEAK_MEMORY}));
        ASSERT_EQ(run.code, 0) << run.err;
        peakKb[k] = std::atol(run.out.c_str());
        ASSERT_GT(peakKb[k], 0) << run.out;
    }
    ::setenv("QUARVIN_TEST_PLUGIN_LOG", (dir_ / "plugin.log").c_str(), 1);
    // Holding a minute of stereo input as floats would take 21 MB, twice that as before.
    EXPECT_LT(peakKb[1] - peakKb[0], 4 * 1024) << peakKb[0] << " kB for 1 s, " << peakKb[1] << " kB for 60 s";
}

// Files the host takes whole have a bound: a state (--load-chunk) of 64 MiB, an editor or a MIDI
// script of 16 MiB. A larger file is refused from its size; a pipe (or a device, /dev/zero) is
// read that far and no further. Either is said (exit 3), naming the file. A state of the bound's
// size is read (and here refused by the plug-in).
TEST_F(QuarvinHost, FilesTakenWholeHaveABound) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    writeWav(path("in.wav"), 2, 1000);
    const struct {
        const char* option;
        const char* what;
        long limit;
        std::vector<std::string> mode;
    } cases[] = {
        {"--load-chunk", "the chunk file", 64L << 20, {}},
        {"--midi-file", "the MIDI file", 16L << 20, {}},
        {"--editor-script", "the editor script", 16L << 20, {"--editor-png", path("editor.png")}},
    };
    const auto run = [&](const auto& c, const std::string& file) {
        std::vector<std::string> args = c.mode;
        args.insert(args.end(), {c.option, file, QHOST_GAIN_PLUGIN});
        if (c.mode.empty()) args.insert(args.end(), {path("in.wav"), path("out.wav")});
        return finish(launch(args, 0, {QHOST_PEAK_MEMORY}));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string said =
            std::string(" holds more than ") + std::to_string(c.limit >> 20) + " MiB, the most the host takes\n";
        // A file one byte larger than the bound, all of it a hole: refused before it is read.
        const std::string large = path("large");
        {
            std::ofstream(large).close();
            fs::resize_file(large, static_cast<std::uintmax_t>(c.limit) + 1);
        }
        HostRun r = run(c, large);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, "quarvin-host: error: cannot read " + std::string(c.what) + " '" + large + "': it" + said);
        EXPECT_LT(std::atol(r.out.c_str()), 48L << 10) << "kB";
        // A pipe fed a MiB more than the bound.
        const std::string pipe = path("pipe");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const pid_t feeder = ::fork();
        if (feeder == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string feed =
                "exec head -c " + std::to_string(c.limit + (1L << 20)) + " /dev/zero >'" + pipe + "'";
            ::execl("/bin/sh", "sh", "-c", feed.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        r = run(c, pipe);
        ::kill(feeder, SIGKILL);
        ::waitpid(feeder, nullptr, 0);
        fs::remove(pipe);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, "quarvin-host: error: cannot read " + std::string(c.what) + " '" + pipe + "': it" + said);
        // The room doubles as the bytes come: twice the bound for a moment, at most.
        EXPECT_LT(std::atol(r.out.c_str()), (c.limit >> 9) + (48L << 10)) << "kB";
        EXPECT_FALSE(fs::exists(path("out.wav")));
        EXPECT_FALSE(fs::exists(path("editor.png")));
    }
    fs::resize_file(path("large"), 64L << 20);
    const HostRun r = run(cases[0], path("large"));
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err.find("holds more than"), std::string::npos) << r.err;
}

// One table (the test's own) says which modes take each option: a render, --info (and
// --list-params), --editor-png and --editor. Each mode refuses the options it does not take
// (exit 2, before anything loads), naming the option and the modes it goes with, and takes the
// others: --info ends well, a render and --editor at their input, which is not there (exit 3),
// --editor-png at the gain plug-in, which has no editor (exit 4).
TEST_F(QuarvinHost, EachModeTakesItsOptionsAndRefusesTheOthers) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    std::ofstream(path("events.txt")) << "0 0x90 60 100\n";
    std::ofstream(path("script.txt")) << "idle\n";
    {
        const float params[2] = {0.25f, 0.75f};
        std::ofstream chunk(path("state.chunk"), std::ios::binary);
        chunk.write("QGCK", 4);
        chunk.write(reinterpret_cast<const char*>(params), sizeof params);
    }
    enum : unsigned { R = 1, Q = 2, I = 4, W = 8, All = 15 };
    const struct {
        std::vector<std::string> option;
        unsigned modes;
    } options[] = {
        {{"--log"}, All},
        {{"--progress"}, R},
        {{"--rate", "44100"}, All},
        {{"--block", "256"}, All},
        {{"--random-blocks", "3"}, R},
        {{"--inputs", "2"}, R},
        {{"--outputs", "1"}, R},
        {{"--bits", "24"}, R | W},
        {{"--tempo", "90"}, R | W},
        {{"--tempo-at", "1:90"}, R | W},
        {{"--rolling", "0"}, R | W},
        {{"--timesig", "3/4"}, R | W},
        {{"--timesig-at", "1:3/4"}, R | W},
        {{"--start", "0"}, R | W},
        {{"--stop", "5"}, R | W},
        {{"--locate", "1:0"}, R | W},
        {{"--param", "0:0:0.5"}, R},
        {{"--program", "0:1"}, R},
        {{"--midi", "0:0x90,60,100"}, R},
        {{"--midi-file", path("events.txt")}, R},
        {{"--load-chunk", path("state.chunk")}, All},
        {{"--save-chunk", path("saved.chunk")}, All},
        {{"--tail", "1"}, R},
        {{"--length", "1"}, R},
        {{"--timer", "manual"}, All},
        {{"--editor-script", path("script.txt")}, I},
        {{"--file-selector-answer", "x"}, I | W},
        {{"--editor-idles", "2"}, I},
        {{"--editor-page", "0"}, I | W},
        {{"--editor-cycles", "1"}, W},
        {{"--print-params"}, W},
        {{"--preferences", path("prefs")}, All},
        {{"--support", path("support")}, All},
    };
    const struct {
        unsigned mode;
        const char* name;
        std::vector<std::string> before, after;
        int code;  // with an option it takes
    } modes[] = {
        {R, "a render", {}, {QHOST_GAIN_PLUGIN, path("none.wav"), path("out.wav")}, 3},
        {Q, "--info or --list-params", {"--info"}, {QHOST_GAIN_PLUGIN}, 0},
        {I, "--editor-png", {"--editor-png", path("editor.png")}, {QHOST_GAIN_PLUGIN}, 4},
        {W, "--editor", {"--editor"}, {QHOST_GAIN_PLUGIN, path("none.wav")}, 3},
    };
    for (const auto& o : options) {
        std::string goesWith;
        for (const auto& m : modes)
            if (o.modes & m.mode) goesWith += (goesWith.empty() ? "" : " or ") + std::string(m.name);
        for (const auto& m : modes) {
            SCOPED_TRACE(o.option.front() + " with " + m.name);
            const HostRun run = host(joined(joined(m.before, o.option), m.after));
            if (o.modes & m.mode) {
                EXPECT_EQ(run.code, m.code) << run.err;
                EXPECT_EQ(run.err.find(" goes with "), std::string::npos) << run.err;
            } else {
                EXPECT_EQ(run.code, 2);
                EXPECT_EQ(run.err, "quarvin-host: error: " + o.option.front() + " goes with " + goesWith +
                                       ", not with " + m.name + " (see --help)\n");
                EXPECT_EQ(run.out, "");
            }
        }
    }
}

// Stopped by a signal, the host takes away the file it was making.
TEST_F(QuarvinHost, ASignalTakesAwayTheOutputBeingMade) {
    writeWav(path("in.wav"), 2, 200 * 512);
    ::setenv("QUARVIN_TEST_PLUGIN_SLOW", "1", 1);
    const pid_t pid = launch({QHOST_GAIN_PLUGIN, path("in.wav"), path("out.wav")});
    ::unsetenv("QUARVIN_TEST_PLUGIN_SLOW");
    bool making = false;
    for (int i = 0; i < 1000 && !making; ++i) {
        for (const std::string& name : names(dir_)) making = making || name.rfind(".out.wav.", 0) == 0;
        if (!making) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(making);
    ::kill(pid, SIGTERM);
    const HostRun run = finish(pid);
    EXPECT_EQ(run.code, 128 + SIGTERM);
    for (const std::string& name : names(dir_)) EXPECT_EQ(name.rfind(".out.wav", 0), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

// Tembrix as a user renders it: one output channel is the first of its stereo output (it
// was silent when the host handed it a null second buffer), a render with the idle timer
// stopped sounds, and so does one whose data folder holds no factory presets: the
// bundle brings its own.
TEST_F(QuarvinHost, TembrixRendersOneOutputAndFindsItsBundlesPresets) {
    ::unsetenv("QUARVIN_TEST_PLUGIN_LOG");
    writeWav(path("in.wav"), 2, 2 * kRate);
    const std::vector<std::string> files = {TEMBRIX_BUNDLE, path("in.wav"), path("out.wav")};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), files.begin(), files.end());
        return host(args);
    };
    HostRun r = run({"--support", TEMBRIX_SUPPORT});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Audio stereo = readWav(path("out.wav"));
    r = run({"--support", TEMBRIX_SUPPORT, "--outputs", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Audio mono = readWav(path("out.wav"));
    ASSERT_EQ(mono.info.channels, 1);
    ASSERT_EQ(mono.info.frames, stereo.info.frames);
    float peak = 0.0f;
    for (long i = 0; i < mono.info.frames; ++i) {
        ASSERT_EQ(mono.at(i, 0), stereo.at(i, 0)) << i;
        peak = std::max(peak, std::fabs(mono.at(i, 0)));
    }
    EXPECT_GT(peak, 0.1f);

    // Its engine takes its program on the audio side: a timer that never ticks no longer
    // silences it.
    r = run({"--support", TEMBRIX_SUPPORT, "--timer", "manual"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // No factory presets in the data folder: the bundle's own.
    ::unsetenv("QUARVIN_SUPPORT_DIR");
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    ::setenv("XDG_DATA_HOME", path("support").c_str(), 1);
    r = run({});
    data ? ::setenv("XDG_DATA_HOME", savedData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("QUARVIN_SUPPORT_DIR", path("support").c_str(), 1);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const Audio bundle = readWav(path("out.wav"));
    for (long i = 0; i < bundle.info.frames; ++i) ASSERT_EQ(bundle.at(i, 0), stereo.at(i, 0)) << i;
}

}  // namespace
