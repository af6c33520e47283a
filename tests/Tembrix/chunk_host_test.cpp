// Tembrix's state chunk through the command-line host: a state saved by one run and
// restored by the next renders the same audio, and saves the same chunk again.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A stereo 16-bit WAV file of a chirp with a beat, long enough to cross several masks.
void writeInput(const fs::path& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 2, 2);
    put(out, 44100, 4);
    put(out, 44100 * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, data, 4);
    std::uint32_t x = 12345;
    for (int i = 0; i < frames; ++i) {
        x = x * 1664525u + 1013904223u;
        const int beat = (i % 11025) < 2000 ? 12000 : 3000;
        const int noise = static_cast<int>((x >> 16) % 2001) - 1000;
        for (int c = 0; c < 2; ++c)
            put(out,
                static_cast<std::uint16_t>(static_cast<std::int16_t>(c ? noise * beat / 1000 : noise * beat / 1500)),
                2);
    }
}

// The sample data of a WAV file written by the host (everything after the "data" header).
Bytes samples(const Bytes& wav) {
    const std::string text(wav.begin(), wav.end());
    const auto at = text.find("data");
    return at == std::string::npos ? Bytes{} : Bytes(wav.begin() + static_cast<long>(at) + 8, wav.end());
}

class TembrixChunkHost : public ::testing::Test {
protected:
    int run(std::vector<std::string> args) {
        std::vector<std::string> all = {QHOST_BINARY, "--preferences", prefs.path(), "--support",
                                        quarvin_test::builtSupportFolder()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string path(const std::string& name) const { return (fs::path(work.path()) / name).string(); }

    quarvin_test::TempFolder prefs;
    quarvin_test::TempFolder work;
};

TEST_F(TembrixChunkHost, SavedStateRestoredInANewInstanceRendersTheSame) {
    writeInput(path("in.wav"), 3 * 44100);
    // A state away from the defaults; every render the input's length (--tail 0).
    ASSERT_EQ(run({"--tail", "0", "--param", "0:2:0.3", "--param", "0:3:0.4", "--param", "0.5:1:0.6", "--param",
                   "1:15:0.2", "--save-chunk", path("a.chunk"), TEMBRIX_BUNDLE, path("in.wav"), path("first.wav")}),
              0);
    const Bytes a = readFile(path("a.chunk"));
    ASSERT_EQ(a.size(), 9120u);
    float dryWet;
    std::memcpy(&dryWet, a.data() + 4 + 4, 4);
    EXPECT_EQ(dryWet, 0.3f);

    ASSERT_EQ(run({"--tail", "0", "--load-chunk", path("a.chunk"), "--save-chunk", path("b.chunk"), TEMBRIX_BUNDLE,
                   path("in.wav"), path("second.wav")}),
              0);
    ASSERT_EQ(run({"--tail", "0", "--load-chunk", path("b.chunk"), "--save-chunk", path("c.chunk"), TEMBRIX_BUNDLE,
                   path("in.wav"), path("third.wav")}),
              0);
    EXPECT_EQ(readFile(path("b.chunk")), a);
    EXPECT_EQ(readFile(path("c.chunk")), a);

    // Two instances restored from the chunk render the same samples, and not silence.
    const Bytes second = samples(readFile(path("second.wav")));
    const Bytes third = samples(readFile(path("third.wav")));
    ASSERT_EQ(second.size(), 3u * 44100 * 2 * 4);
    EXPECT_EQ(second, third);

    // The saving instance, once its construction's program change has faded back in
    // (1.2 s at most), renders what the restored ones do. Its modules restarted at
    // another moment, so their states have to settle: the two agree closely, not bit for
    // bit.
    const Bytes first = samples(readFile(path("first.wav")));
    ASSERT_EQ(first.size(), second.size());
    const std::size_t from = static_cast<std::size_t>(2.0 * 44100) * 2 * 4;
    double ecart = 0, niveau = 0;
    for (std::size_t o = from; o + 4 <= first.size(); o += 4) {
        float x, y;
        std::memcpy(&x, &first[o], 4);
        std::memcpy(&y, &second[o], 4);
        ecart += (static_cast<double>(x) - y) * (static_cast<double>(x) - y);
        niveau += static_cast<double>(y) * y;
    }
    EXPECT_GT(niveau, 0.0);
    EXPECT_LT(ecart, 1e-4 * niveau);
}

// A restore is followed by no program-change fade: with the effect switched off in the
// saved state, the restored instance passes its input through from the first sample on.
TEST_F(TembrixChunkHost, RestoredInstanceStartsWithoutFade) {
    const int frames = 44100;
    writeInput(path("in.wav"), frames);
    ASSERT_EQ(run({"--param", "0:68:0", "--length", "0.1", "--save-chunk", path("off.chunk"), TEMBRIX_BUNDLE,
                   path("in.wav"), path("ignored.wav")}),
              0);
    ASSERT_EQ(run({"--tail", "0", "--load-chunk", path("off.chunk"), TEMBRIX_BUNDLE, path("in.wav"), path("out.wav")}),
              0);
    const Bytes input = samples(readFile(path("in.wav")));
    const Bytes output = samples(readFile(path("out.wav")));
    ASSERT_EQ(input.size(), static_cast<std::size_t>(frames) * 2 * 2);
    ASSERT_EQ(output.size(), static_cast<std::size_t>(frames) * 2 * 4);
    for (int i = 0; i < frames * 2; ++i) {
        std::int16_t pcm;
        float v;
        std::memcpy(&pcm, input.data() + 2 * i, 2);
        std::memcpy(&v, output.data() + 4 * i, 4);
        ASSERT_NEAR(v, pcm / 32768.0f, 1e-6f) << "sample " << i;
    }
}

}  // namespace
