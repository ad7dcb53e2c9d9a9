// Faults as Windows delivers them to a program without frame handlers:
// the top-level filter gets an exception record, and its verdict decides
// whether execution goes on or the process ends. Signals stand in for the
// processor's exceptions.

#include "../winsys.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// Room to handle a fault that came from running out of stack.
constexpr size_t FAULT_STACK_SIZE = 64 * 1024;

LPTOP_LEVEL_EXCEPTION_FILTER topLevelFilter;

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
    std::signal(signal, SIG_DFL);
    raise(signal);
    _exit(128 + signal);
}

void OnFault(int signal, siginfo_t* info, void*)
{
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = ExceptionCode(signal);
    record.ExceptionAddress = info->si_addr;
    EXCEPTION_POINTERS fault = {&record, nullptr};
    if (UnhandledExceptionFilter(&fault) != EXCEPTION_CONTINUE_EXECUTION) EndByFault(signal);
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
    std::fprintf(stderr, "aokiri: unhandled fault %08x at %p\n", fault->ExceptionRecord->ExceptionCode,
                 fault->ExceptionRecord->ExceptionAddress);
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
