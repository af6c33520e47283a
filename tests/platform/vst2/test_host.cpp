/*
 * Routes the static callback to the TestHost built last, through a file-level pointer, and records
 * each call under one mutex. A trace report is copied into a TraceRecord, including its call name,
 * because the effect's Trace lives only for the call. Any other request becomes a HostCall,
 * answered by onCall when it is set and otherwise from the answers table. After a host is
 * destroyed, the callback answers 0.
 */
#include "tests/platform/vst2/test_host.h"

#include <mutex>

namespace vst2test {

namespace {
TestHost* current = nullptr;
std::mutex recordMutex;
}  // namespace

TestHost::TestHost() {
    answers[vst2::audioMasterVersion] = 2400;
    // A later TestHost replaces this one as the callback's target.
    current = this;
}

TestHost::~TestHost() { current = nullptr; }

VstIntPtr TestHost::callback(vst2::AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) {
    TestHost* host = current;
    if (!host) return 0;
    if (opcode == vst2::audioMasterVendorSpecific && index == kTraceTag && ptr) {
        const auto* trace = static_cast<const Trace*>(ptr);
        TraceRecord record{trace->call, trace->index, trace->value, trace->opt};
        // onTrace runs before recordMutex is taken, so a handler may block or wait on other
        // threads without stalling other reports' recording.
        if (host->onTrace) host->onTrace(effect, record);
        std::lock_guard<std::mutex> guard(recordMutex);
        host->traces.push_back(record);
        return 0;
    }
    const HostCall call{opcode, index, value, ptr, opt};
    {
        std::lock_guard<std::mutex> guard(recordMutex);
        host->calls.push_back(call);
    }
    if (host->onCall) return host->onCall(call);
    const auto answer = host->answers.find(opcode);
    return answer == host->answers.end() ? 0 : answer->second;
}

// Reads traces and calls without the mutex, so call this only when no effect thread is reporting.
std::vector<std::string> TestHost::traceNames() const {
    std::vector<std::string> names;
    for (const TraceRecord& record : traces) names.push_back(record.call);
    return names;
}

std::vector<HostCall> TestHost::callsOf(VstInt32 opcode) const {
    std::vector<HostCall> result;
    for (const HostCall& call : calls) {
        if (call.opcode == opcode) result.push_back(call);
    }
    return result;
}

}  // namespace vst2test
