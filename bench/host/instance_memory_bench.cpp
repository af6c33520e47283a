// Resident memory of Tembrix instances as a host holds them: a fresh process loads the
// bundle, opens N instances through the binary interface, sets the sample rate, switches
// them on and processes one block each, then reads its resident memory. Rows for 44.1,
// 96 and 192 kHz and 1, 8 and 16 instances; the counters give the process's memory and
// what each instance adds to a process that only loaded the bundle.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"

namespace {

vst2::VstIntPtr hote(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// The process's resident memory in kB (VmRSS), or -1.
long residentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char ligne[256];
    long kb = -1;
    while (std::fgets(ligne, sizeof ligne, f)) {
        if (std::strncmp(ligne, "VmRSS:", 6) == 0) kb = std::strtol(ligne + 6, nullptr, 10);
    }
    std::fclose(f);
    return kb;
}

// In the child: loads the bundle and opens `instances` instances at `rate`; answers
// the resident memory in kB, or -1.
long enfant(int instances, float rate) {
    char dossier[] = "/tmp/quarvin-memory-bench-XXXXXX";
    if (!::mkdtemp(dossier)) return -1;
    ::setenv("QUARVIN_PREFERENCES_DIR", dossier, 1);
    ::setenv("QUARVIN_SUPPORT_DIR", TEMBRIX_SUPPORT, 1);
    ::setenv("QUARVIN_TIMER", "audio", 1);
    void* bundle = ::dlopen(TEMBRIX_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    if (!bundle) return -1;
    auto principal = reinterpret_cast<vst2::PluginMainProc>(::dlsym(bundle, "VSTPluginMain"));
    if (!principal) return -1;
    constexpr int kBloc = 512;
    std::vector<float> in(2 * kBloc, 0.0f), out(2 * kBloc, 0.0f);
    float* entrees[2] = {in.data(), in.data() + kBloc};
    float* sorties[2] = {out.data(), out.data() + kBloc};
    for (int k = 0; k < instances; ++k) {
        vst2::AEffect* e = principal(hote);
        if (!e) return -1;
        e->dispatcher(e, vst2::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, rate);
        e->dispatcher(e, vst2::effSetBlockSize, 0, kBloc, nullptr, 0.0f);
        e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        e->processReplacing(e, entrees, sorties, kBloc);
    }
    const long kb = residentKb();
    std::string commande = std::string("rm -rf ") + dossier;
    if (std::system(commande.c_str()) != 0) return kb;
    return kb;
}

// Runs enfant in a fresh process; answers its figure, or -1.
long mesure(int instances, float rate) {
    int tube[2];
    if (::pipe(tube) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        const long kb = enfant(instances, rate);
        if (::write(tube[1], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) ::_exit(1);
        ::_exit(0);
    }
    ::close(tube[1]);
    long kb = -1;
    if (pid < 0 || ::read(tube[0], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) kb = -1;
    ::close(tube[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return kb;
}

void BM_TembrixInstancesResident(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0));
    const int instances = static_cast<int>(state.range(1));
    long kb = 0, vide = 0;
    for (auto _ : state) {
        vide = mesure(0, rate);
        kb = mesure(instances, rate);
        if (kb < 0 || vide < 0) {
            state.SkipWithError("the instances could not be opened");
            return;
        }
    }
    state.counters["rate_Hz"] = rate;
    state.counters["instances"] = instances;
    state.counters["rss_MB"] = kb / 1024.0;
    state.counters["per_instance_MB"] = (kb - vide) / 1024.0 / instances;
}

}  // namespace

BENCHMARK(BM_TembrixInstancesResident)
    ->ArgsProduct({{44100, 96000, 192000}, {1, 8, 16}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
