// Faults as Windows delivers them to a program without frame handlers:
// the top-level filter gets an exception record, and its verdict decides
// whether execution goes on or the process ends. Signals stand in for the
// processor's exceptions.

#include "../winsys.h"

#include "faults.h"

#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// Room to handle a fault that came from running out of stack.
constexpr size_t FAULT_STACK_SIZE = 64 * 1024;

LPTOP_LEVEL_EXCEPTION_FILTER topLevelFilter;
// Set while a fault is handled: the process then ends with _exit alone.
volatile sig_atomic_t handlingFault;

DWORD ExceptionCode(int signal)
{
    switch (signal) {
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    default: return EXCEPTION_ACCESS_VIOLATION;
    }
}

// The platform's end of a faulting process: as if the fault had never been
// caught, so that the system sees a crash.
[[noreturn]] void EndByFault(int signal)
{
    struct sigaction original = {};
    original.sa_handler = SIG_DFL;
    sigaction(signal, &original, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnFault(int signal, siginfo_t* info, void*)
{
    // A fault inside the filter: asking it again would only fault again.
    if (handlingFault) EndByFault(signal);
    handlingFault = 1;
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = ExceptionCode(signal);
    record.ExceptionAddress = info->si_addr;
    EXCEPTION_POINTERS fault = {&record, nullptr};
    if (UnhandledExceptionFilter(&fault) != EXCEPTION_CONTINUE_EXECUTION) EndByFault(signal);
    handlingFault = 0;
}

char* Append(char* at, const char* text)
{
    while (*text) *at++ = *text++;
    return at;
}

char* AppendHex(char* at, uint64_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *at++ = "0123456789abcdef"[(value >> shift) & 0xF];
    return at;
}

// The report goes out with one write(), which is safe in a signal handler,
// where stdio is not.
void ReportFault(const EXCEPTION_RECORD& record)
{
    char line[80];
    char* at = Append(line, "aokiri: unhandled fault ");
    at = AppendHex(at, record.ExceptionCode, 8);
    at = Append(at, " at 0x");
    at = AppendHex(at, reinterpret_cast<uintptr_t>(record.ExceptionAddress), 2 * sizeof(void*));
    *at++ = '\n';
    const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(at - line));
    (void)written;  // nothing more can be done about a report that did not go out
}

void InstallFaultHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    static char alternateStack[FAULT_STACK_SIZE];
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : FAULT_SIGNALS) sigaction(signal, &action, nullptr);
}

}  // namespace

namespace winsys {

bool HandlingFault() { return handlingFault != 0; }

ThreadFaultStack::ThreadFaultStack()
{
    void* room = mmap(nullptr, FAULT_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return;
    stack_t stack = {};
    stack.ss_sp = room;
    stack.ss_size = FAULT_STACK_SIZE;
    if (sigaltstack(&stack, nullptr) == 0) room_ = room;
    else munmap(room, FAULT_STACK_SIZE);
}

ThreadFaultStack::~ThreadFaultStack()
{
    if (!room_) return;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(room_, FAULT_STACK_SIZE);
}

}  // namespace winsys

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    InstallFaultHandlers();
    LPTOP_LEVEL_EXCEPTION_FILTER previous = topLevelFilter;
    topLevelFilter = filter;
    return previous;
}

// The top-level filter decides first; without a verdict of its own the
// fault is reported, and the process is to end.
LONG UnhandledExceptionFilter(EXCEPTION_POINTERS* fault)
{
    if (topLevelFilter) {
        LONG verdict = topLevelFilter(fault);
        if (verdict != EXCEPTION_CONTINUE_SEARCH) return verdict;
    }
    ReportFault(*fault->ExceptionRecord);
    return EXCEPTION_EXECUTE_HANDLER;
}

void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments)
{
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = code;
    record.ExceptionFlags = flags;
    record.ExceptionAddress = __builtin_return_address(0);
    record.NumberParameters = argumentCount < 15 ? argumentCount : 15;
    for (DWORD i = 0; i < record.NumberParameters; ++i) record.ExceptionInformation[i] = arguments[i];
    EXCEPTION_POINTERS fault = {&record, nullptr};
    if (UnhandledExceptionFilter(&fault) != EXCEPTION_CONTINUE_EXECUTION) EndByFault(SIGABRT);
}
