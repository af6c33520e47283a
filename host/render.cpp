#include "host/render.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "host/audio_file.h"
#include "host/errors.h"
#include "host/plugin.h"
#include "host/timeline.h"

namespace qhost {

using namespace vst2;

namespace {

// Renders shorter than this show no bar unless --progress asks for one.
constexpr double kProgressMinSeconds = 10.0;

class Progress {
public:
    Progress(bool enabled, std::int64_t total) : enabled_(enabled && total > 0), total_(total) {}
    void update(std::int64_t done) {
        if (!enabled_) return;
        const int percent = static_cast<int>(done * 100 / total_);
        if (percent == shown_) return;
        shown_ = percent;
        char bar[41];
        for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
        bar[40] = '\0';
        std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, percent);
        if (done >= total_) std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }

private:
    bool enabled_;
    std::int64_t total_;
    int shown_ = -1;
};

// A VstEvents record with room for `capacity` events: the record ends in a two-slot
// pointer array that hosts extend, so it lives in a buffer of the real size.
class EventList {
public:
    explicit EventList(std::size_t capacity)
        : buffer_(std::make_unique<std::byte[]>(offsetof(VstEvents, events) + std::max<std::size_t>(capacity, 2) *
                                                                                 sizeof(VstEvent*))),
          list_(new (buffer_.get()) VstEvents{}),
          midi_(capacity) {}

    void clear() { list_->numEvents = 0; }
    void addMidi(const unsigned char (&bytes)[3], int deltaFrames) {
        const auto n = static_cast<std::size_t>(list_->numEvents);
        VstMidiEvent& event = midi_[n];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = deltaFrames;
        for (int i = 0; i < 3; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
        VstEvent** slots = list_->events;
        slots[n] = reinterpret_cast<VstEvent*>(&event);
        ++list_->numEvents;
    }
    bool empty() const { return list_->numEvents == 0; }
    VstEvents* get() { return list_; }

private:
    std::unique_ptr<std::byte[]> buffer_;
    VstEvents* list_;
    std::vector<VstMidiEvent> midi_;
};

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError(kExitFile, "cannot read the chunk file '" + path + "'");
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw HostError(kExitFile, "cannot write the chunk file '" + path + "'");
}

// The plug-in's input channels over the whole render: a mono file feeds both inputs,
// a stereo file given to one input is mixed down; cut or padded with silence to `frames`.
std::vector<std::vector<float>> routeInput(const InputAudio& audio, int inputs, std::int64_t frames) {
    std::vector<std::vector<float>> planes(std::max(inputs, 1), std::vector<float>(static_cast<std::size_t>(frames)));
    const std::int64_t n = std::min(frames, audio.frames());
    for (int c = 0; c < inputs; ++c) {
        for (std::int64_t i = 0; i < n; ++i) {
            planes[c][i] = audio.channels == 1 ? audio.planes[0][i]
                           : inputs == 1       ? 0.5f * (audio.planes[0][i] + audio.planes[1][i])
                                               : audio.planes[c][i];
        }
    }
    return planes;
}

void checkScript(const Options& options, const AEffect& effect) {
    for (const auto& p : options.params)
        if (p.index >= effect.numParams)
            throw HostError(kExitUsage, "parameter index " + std::to_string(p.index) + " is out of range: the plug-in has " +
                                            std::to_string(effect.numParams) + " parameters");
    for (const auto& p : options.programs)
        if (p.program >= effect.numPrograms)
            throw HostError(kExitUsage, "program " + std::to_string(p.program) + " is out of range: the plug-in has " +
                                            std::to_string(effect.numPrograms) + " programs");
}

}  // namespace

void render(const Options& options) {
    const InputAudio audio = readAudio(options.inputPath);
    const double rate = audio.sampleRate;
    if (options.sampleRate && *options.sampleRate != rate)
        throw HostError(kExitUsage, "the input is at " + std::to_string(static_cast<long>(rate)) +
                                        " Hz and this host does not resample: leave out --rate or convert the input");
    std::vector<MidiCommand> midiCommands = options.midi;
    if (!options.midiFile.empty()) {
        const auto fromFile = readMidiFile(options.midiFile);
        midiCommands.insert(midiCommands.end(), fromFile.begin(), fromFile.end());
    }
    std::vector<char> chunk;
    if (!options.loadChunk.empty()) chunk = readBytes(options.loadChunk);

    const std::int64_t total =
        options.length ? toSample(*options.length, rate) : audio.frames() + toSample(options.tail.value_or(0.0), rate);
    const int inputs = options.inputs < 0 ? audio.channels : options.inputs;
    const int outputs = options.outputs;
    auto in = routeInput(audio, inputs, total);

    BlockSizes blocks(options.blockSize, options.randomBlocksSeed);
    Transport transport(options, rate);
    Schedule<ParamCommand> params(options.params, rate);
    Schedule<ProgramCommand> programs(options.programs, rate);
    Schedule<MidiCommand> midi(midiCommands, rate);

    HostState host;
    host.sampleRate = rate;
    host.blockSize = blocks.largest();
    host.log = options.log;
    transport.describe(host.time, 0);  // what a plug-in that asks before the first block sees

    Plugin plugin(options.pluginPath, host);
    plugin.requireReplacing();
    const AEffect& effect = plugin.effect();
    checkScript(options, effect);
    plugin.open();
    if (!options.loadChunk.empty()) plugin.setChunk(chunk);
    OutputFile output(options.outputPath, rate, outputs, options.format);
    plugin.resume();

    // Two pointers at least, as every plug-in may read both; plug-ins with more channels
    // get spare buffers for the rest: silence in, ignored out.
    const auto largest = static_cast<std::size_t>(blocks.largest());
    std::vector<std::vector<float>> out(outputs, std::vector<float>(largest));
    std::vector<float> spareIn(largest), spareOut(largest);
    std::vector<float*> inPtrs(std::max(2, effect.numInputs), spareIn.data());
    std::vector<float*> outPtrs(std::max(2, effect.numOutputs), spareOut.data());
    outPtrs[0] = out[0].data();
    outPtrs[1] = outputs == 2 ? out[1].data() : nullptr;
    const float* outPlanes[2] = {out[0].data(), out[outputs - 1].data()};
    EventList events(midi.size());
    Progress progress(options.progress || (::isatty(2) && total > rate * kProgressMinSeconds), total);

    std::int64_t pos = 0;
    std::int64_t blockEnd = 0;
    while (pos < total) {
        if (pos == blockEnd) blockEnd += blocks.next();
        // Commands due at this sample, in this order: transport, program, parameters (a
        // parameter set together with a program change lands in the new program).
        transport.applyUntil(pos);
        programs.takeBefore(pos + 1, [&](const ProgramCommand& c, std::int64_t) { plugin.dispatch(effSetProgram, 0, c.program); });
        params.takeBefore(pos + 1, [&](const ParamCommand& c, std::int64_t) { plugin.setParameter(c.index, c.value); });
        // The block ends early where the next command falls, so that it lands on its sample.
        const std::int64_t end = std::min({blockEnd, total, transport.nextCommandAt(), programs.nextAt(), params.nextAt()});
        const int frames = static_cast<int>(end - pos);

        events.clear();
        midi.takeBefore(end, [&](const MidiCommand& c, std::int64_t at) { events.addMidi(c.bytes, static_cast<int>(at - pos)); });
        transport.describe(host.time, pos);
        if (!events.empty()) plugin.processEvents(events.get());

        inPtrs[0] = inputs >= 1 ? in[0].data() + pos : spareIn.data();
        inPtrs[1] = inputs == 2 ? in[1].data() + pos : nullptr;
        if (effect.numInputs > 2) std::fill(spareIn.begin(), spareIn.end(), 0.0f);
        for (auto& plane : out) std::fill(plane.begin(), plane.begin() + frames, 0.0f);
        plugin.process(inputs == 0 ? nullptr : inPtrs.data(), outPtrs.data(), frames);
        output.write(outPlanes, frames);

        transport.advance(frames);
        pos = end;
        progress.update(pos);
    }

    plugin.suspend();
    output.close();
    const std::size_t unused = transport.commandsLeft() + programs.remaining() + params.remaining() + midi.remaining();
    if (unused > 0)
        std::fprintf(stderr, "quarvin-host: note: %zu timed command(s) fall after the end of the render and were not used\n",
                     unused);
    if (!options.saveChunk.empty()) writeBytes(options.saveChunk, plugin.getChunk());
}

}  // namespace qhost
