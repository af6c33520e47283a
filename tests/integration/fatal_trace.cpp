// Preloaded into a host run by an integration test: when the host dies of a segmentation or
// bus fault or an abort, writes to stderr which shared object the faulting instruction and
// each caller on the stack belong to, then dies of the same signal as it would have. A test
// tells by it whether a death fell inside one of our plug-ins.
//
//   fatal signal 11 at /lib/x86_64-linux-gnu/libc.so.6 (malloc+0x1f)
//   fatal frame /usr/lib/ardour7/libardour.so.3 (_ZN6ARDOUR...+0x9c)
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// Writes without allocating: the heap may be what broke.
void Write(const char* text) {
    if (text) (void)!write(STDERR_FILENO, text, std::strlen(text));
}

void WriteHex(std::uintptr_t v) {
    char digits[2 + 16 + 1];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[v & 0xf];
        v >>= 4;
    } while (v != 0 && i > 2);
    digits[--i] = 'x';
    digits[--i] = '0';
    Write(digits + i);
}

void WriteFrame(const char* what, void* address) {
    Dl_info info{};
    Write(what);
    if (dladdr(address, &info) != 0 && info.dli_fname) {
        Write(info.dli_fname);
        Write(" (");
        Write(info.dli_sname ? info.dli_sname : "?");
        Write("+");
        WriteHex(reinterpret_cast<std::uintptr_t>(address) -
                 reinterpret_cast<std::uintptr_t>(info.dli_sname ? info.dli_saddr : info.dli_fbase));
        Write(")\n");
    } else {
        WriteHex(reinterpret_cast<std::uintptr_t>(address));
        Write("\n");
    }
}

void OnFault(int signal, siginfo_t*, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    void* at = nullptr;
#if defined(__x86_64__)
    at = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    at = reinterpret_cast<void*>(uc->uc_mcontext.pc);
#endif
    char head[] = "fatal signal 00 at ";
    head[13] = static_cast<char>('0' + signal / 10);
    head[14] = static_cast<char>('0' + signal % 10);
    WriteFrame(head, at);
    void* frames[64];
    const int n = backtrace(frames, 64);
    // The frames down to the signal's own come first: the callers start after the faulting one.
    int first = 0;
    while (first < n && frames[first] != at) ++first;
    for (int i = first < n ? first + 1 : 0; i < n; ++i) WriteFrame("fatal frame ", frames[i]);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

alignas(16) char alternateStack[64 * 1024];

__attribute__((constructor)) void Install() {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the handler
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGBUS, &sa, nullptr);
    sigaction(SIGABRT, &sa, nullptr);
}

}  // namespace
