// A recording host for the vst2 tests: answers the effect's requests from a table the
// test sets up and keeps every call, with the effect's trace reports kept apart.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/vst2/test_effect.h"

namespace vst2test {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

struct TraceRecord {
    std::string call;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    static VstIntPtr callback(vst2::AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

    // Answers by host opcode; anything absent answers 0. audioMasterVersion starts at 2400.
    std::map<VstInt32, VstIntPtr> answers;
    // When set, runs for each host call (traces excluded) in place of the answer table.
    std::function<VstIntPtr(const HostCall&)> onCall;
    // When set, runs for each trace report, on the reporting thread.
    std::function<void(vst2::AEffect*, const TraceRecord&)> onTrace;

    std::vector<HostCall> calls;  // host requests, traces excluded
    std::vector<TraceRecord> traces;

    void clear() {
        calls.clear();
        traces.clear();
    }
    std::vector<std::string> traceNames() const;
    // Host calls with this opcode.
    std::vector<HostCall> callsOf(VstInt32 opcode) const;
};

}  // namespace vst2test
