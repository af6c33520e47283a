// Both bundles loaded, used and unloaded as hosts do it, their timers on threads as in a
// real host. A scanner may unload a bundle while an instance it never closed is still
// there: that instance's timer thread must not go on in unmapped code. Instances share
// one timer thread, which stops with the last of them. Each case runs in a process of its
// own, which ends through exit() as a scanner's does.
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace std::chrono_literals;

namespace {

struct Bundle {
    const char* name;
    const char* path;
    // A bundle whose editor draws with the kit stays loaded once loaded: the kit's drawing
    // libraries register their types once per process and cannot be loaded again.
    bool staysLoaded;
};

const Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE, true}, {"Dovrena", DOVRENA_BUNDLE, true}};

void PrintTo(const Bundle& bundle, std::ostream* out) { *out << bundle.name; }

// Whether the module is loaded in this process.
bool loaded(const char* path) {
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Whether a loaded module was linked to stay loaded for the rest of the process (-z nodelete,
// as every module that links the drawing kit is: platform/gui/CMakeLists.txt).
bool linkedToStay(void* module) {
    link_map* map = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return false;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_FLAGS_1) return (d->d_un.d_val & DF_1_NODELETE) != 0;
    return false;
}

int threadCount() {
    int n = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(tasks)) n += e->d_name[0] != '.';
        ::closedir(tasks);
    }
    return n;
}

// An instance made and opened as a scanner makes one, through the entry of a bundle
// loaded for it; the bundle is handed back in module.
vst2::AEffect* scannedInstance(const char* path, void** module) {
    *module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!*module) return nullptr;
    const auto main = reinterpret_cast<vst2::PluginMainProc>(::dlsym(*module, vst2::kPluginMainName));
    vst2::AEffect* effect = main ? main(hostCallback) : nullptr;
    if (!effect) return nullptr;
    char name[vst2::kVstMaxEffectNameLen + 1] = {};
    effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, vst2::effGetEffectName, 0, 0, name, 0.0f);
    return effect;
}

class Unload : public ::testing::TestWithParam<Bundle> {
protected:
    void SetUp() override { setEnvironment("thread", prefs.path(), builtSupportFolder()); }
    TempFolder prefs;
};

// Exit codes of the children: 0 all well, else what went wrong.
enum Child { kWell = 0, kNoInstance = 2, kUnmapped = 3, kNotUnloaded = 4, kThreads = 5 };

// Twenty scans in one process, each leaving its instance open: the module stays mapped
// while their timer ticks on, for a second and through the process's exit.
TEST_P(Unload, TwentyScansLeavingTheirInstanceInOneProcess) {
    const char* path = GetParam().path;
    EXPECT_EQ(inChild([&] {
                  for (int scan = 0; scan < 20; ++scan) {
                      void* module = nullptr;
                      if (!scannedInstance(path, &module)) return kNoInstance;
                      ::dlclose(module);
                      std::this_thread::sleep_for(20ms);
                  }
                  std::this_thread::sleep_for(1s);  // five ticks of every instance
                  return loaded(path) ? kWell : kUnmapped;
              }),
              kWell);
}

// The same scan in twenty fresh processes, each ending soon after the unload.
TEST_P(Unload, OneScanLeavingItsInstanceInEachOfTwentyProcesses) {
    const char* path = GetParam().path;
    for (int scan = 0; scan < 20; ++scan) {
        SCOPED_TRACE(scan);
        ASSERT_EQ(inChild([&] {
                      void* module = nullptr;
                      if (!scannedInstance(path, &module)) return kNoInstance;
                      ::dlclose(module);
                      std::this_thread::sleep_for(std::chrono::milliseconds(25 * scan));
                      return kWell;
                  }),
                  kWell);
    }
}

// A host that closes its instances unloads the module for good (but a module linked to stay,
// which stays); sixteen instances tick on the threads the first one started, which stop
// with the last of them.
TEST_P(Unload, InstancesShareOneThreadAndAClosedBundleUnloads) {
    const char* path = GetParam().path;
    const bool staysLoaded = GetParam().staysLoaded;
    EXPECT_EQ(inChild([&] {
                  // A sanitizer's runtime starts a thread of its own with the first thread.
                  std::thread([] {}).join();
                  const int before = threadCount();
                  void* module = nullptr;
                  std::vector<vst2::AEffect*> effects;
                  int withOne = 0;
                  for (int k = 0; k < 16; ++k) {
                      void* again = nullptr;
                      vst2::AEffect* effect = scannedInstance(path, &again);
                      if (!effect) return kNoInstance;
                      if (module) ::dlclose(again);  // one reference of the host's is enough
                      module = again;
                      effects.push_back(effect);
                      if (k == 0) withOne = threadCount();
                  }
                  std::this_thread::sleep_for(300ms);
                  if (withOne <= before || threadCount() != withOne) return kThreads;
                  for (vst2::AEffect* effect : effects) effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
                  if (threadCount() != before) return kThreads;
                  const bool stays = linkedToStay(module);
                  ::dlclose(module);
                  // The bundle stays loaded exactly when the table says it stays, linked so.
                  return loaded(path) != staysLoaded || stays != staysLoaded ? kNotUnloaded : kWell;
              }),
              kWell);
}

INSTANTIATE_TEST_SUITE_P(Bundles, Unload, ::testing::ValuesIn(kBundles),
                         [](const ::testing::TestParamInfo<Bundle>& info) { return std::string(info.param.name); });

}  // namespace
