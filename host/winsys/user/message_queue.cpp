// One message queue per thread: posted messages, input, the quit request,
// paint and timers, taken in that order; sending calls the procedure.

#include "message_queue.h"

#include "../backend.h"
#include "../program_entry.h"
#include "timers.h"
#include "window_manager.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <strings.h>

namespace winsys {
namespace {

// Posted and input messages wait in separate FIFOs so posted ones come out first; the quit request
// is a flag rather than a message, and last holds what GetMessageA most recently returned, for
// GetMessagePos and GetMessageTime.
struct ThreadQueue {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quitPosted = false;
    int quitCode = 0;
    MSG last = {};
};

// Keyed by thread id; QueueOf makes an empty queue on first use, so any thread id gets one.
std::map<DWORD, ThreadQueue> queues;

ThreadQueue& QueueOf(DWORD thread) { return queues[thread]; }
ThreadQueue& ThisQueue() { return QueueOf(GetCurrentThreadId()); }

bool InRange(UINT message, UINT first, UINT last)
{
    // Both bounds at zero means no filter; otherwise the range includes both ends.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time and pointer position are stamped when the message is queued, not when it is taken.
    return MSG{window, message, wParam, lParam, TheBackend().Now(), TheBackend().LastCursorPosition()};
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

// The first message that passes both filters is taken even when older ones that do not match sit
// before it; without remove, it is copied and stays in the queue.
bool TakeFrom(std::deque<MSG>& queue, MSG& message, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto at = queue.begin(); at != queue.end(); ++at) {
        if (!PassesWindowFilter(filter, at->hwnd) || !InRange(at->message, first, last)) continue;
        message = *at;
        if (remove) queue.erase(at);
        return true;
    }
    return false;
}

// The pointer's shape is the window's to choose before it hears of the
// pointer.
void AnnounceMouseMessage(const MSG& message)
{
    // IsWindow covers a window destroyed after its message was queued; the hit-test code sent is
    // always HTCLIENT.
    if (IsMouseMessage(message.message) && IsWindow(message.hwnd))
        SendMessageA(message.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(message.hwnd),
                     MAKELPARAM(HTCLIENT, message.message));
}

bool TakeMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove)
{
    ThreadQueue& queue = ThisQueue();
    if (TakeFrom(queue.posted, message, filter, first, last, remove)) return true;
    if (TakeFrom(queue.input, message, filter, first, last, remove)) {
        // Only a removed message announces the pointer, so peeking sends no WM_SETCURSOR.
        if (remove) AnnounceMouseMessage(message);
        return true;
    }
    // Windows hands out the quit request whatever the filter.
    if (queue.quitPosted) {
        // There is at most one WM_QUIT: the flag keeps no count, and a later PostQuitMessage only
        // replaces the code.
        message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove) queue.quitPosted = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        // WM_PAINT is never queued and remove is ignored here; whether it comes again depends on
        // WindowNeedingPaint alone.
        if (HWND window = WindowNeedingPaint(filter)) {
            message = MakeMessage(window, WM_PAINT, 0, 0);
            return true;
        }
    }
    return InRange(WM_TIMER, first, last) && TakeDueTimer(filter, message, remove);
}

// GetMessageA has nothing to wait for: no timer, and nothing can arrive.
[[noreturn]] void NothingToWaitFor()
{
    std::fprintf(stderr, "aokiri: nothing left to wait for: no timer runs and no input can arrive\n");
    // Waiting could never end, so the process exits with WINSYS_CANNOT_GO_ON_EXIT_CODE.
    ExitProcess(WINSYS_CANNOT_GO_ON_EXIT_CODE);
}

}  // namespace

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message joins the queue of the window's own thread; for a handle that names no live
    // window it is dropped with no error.
    Window* target = FindLiveWindow(window);
    if (target) QueueOf(target->thread).input.push_back(MakeMessage(window, message, wParam, lParam));
}

void ForgetMessagesOf(HWND window)
{
    for (auto& entry : queues) {
        // Only posted and input messages go; the thread's quit request stays.
        for (std::deque<MSG>* queue : {&entry.second.posted, &entry.second.input}) {
            for (auto at = queue->begin(); at != queue->end();)
                at = at->hwnd == window ? queue->erase(at) : at + 1;
        }
    }
}

}  // namespace winsys

using winsys::FindLiveWindow;

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window posts a thread message to the calling thread, with a null hwnd in the MSG.
    if (!window) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    winsys::Window* target = FindLiveWindow(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    winsys::QueueOf(target->thread).posted.push_back(winsys::MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam)
{
    // This always succeeds: any thread id is accepted and given a queue.
    winsys::QueueOf(thread).posted.push_back(winsys::MakeMessage(nullptr, message, wParam, lParam));
    return TRUE;
}

// Every window belongs to the one thread that the layer serves, so a sent
// message always runs at once.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    winsys::Window* target = FindLiveWindow(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A message to an unknown handle returns 0 and sets ERROR_INVALID_WINDOW_HANDLE.
    return target->procedure(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The parameters pass through unchanged; no text is converted between wide and ANSI.
    return SendMessageA(window, message, wParam, lParam);
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    const bool take = remove & PM_REMOVE;
    if (winsys::TakeMessage(*message, window, first, last, take)) return TRUE;
    // Input that has arrived but not yet been read counts as waiting.
    winsys::TheBackend().Wait(winsys::TheBackend().Now());
    // PeekMessageA never blocks, and unlike GetMessageA it leaves the thread's last message as it
    // was.
    return winsys::TakeMessage(*message, window, first, last, take);
}

BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last)
{
    while (!winsys::TakeMessage(*message, window, first, last, true)) {
        // Each pass waits until the next timer is due; a false Wait means nothing can wake the
        // thread, and the process ends.
        if (!winsys::TheBackend().Wait(winsys::NextTimerDue())) winsys::NothingToWaitFor();
    }
    winsys::ThisQueue().last = *message;
    // FALSE only for WM_QUIT, which ends the usual GetMessage loop.
    return message->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    WPARAM key = message->wParam;
    WPARAM character = 0;
    // These keys' codes are also their characters: VK_RETURN gives '\r' and VK_BACK gives '\b'.
    if (key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB || key == VK_BACK)
        character = key;
    else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        character = (key >= 'A' && !(GetKeyState(VK_SHIFT) < 0)) ? key + ('a' - 'A') : key;
    // A key with no character still counts as translated.
    if (!character) return TRUE;
    UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character goes to the posted queue, so it comes out ahead of any input already waiting;
    // it keeps the key's lParam.
    winsys::ThisQueue().posted.push_back(
        winsys::MakeMessage(message->hwnd, charMessage, character, message->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message) return 0;
    // A timer message with lParam set goes to the procedure that TimerProcedureOf finds, with the
    // tick count as its last argument; if none is found, it reaches the window procedure as usual.
    if (message->message == WM_TIMER && message->lParam) {
        if (TIMERPROC procedure = winsys::TimerProcedureOf(message->hwnd, message->wParam, message->lParam)) {
            procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
            return 0;
        }
    }
    winsys::Window* target = FindLiveWindow(message->hwnd);
    if (!target) return 0;
    LRESULT result = target->procedure(message->hwnd, message->message, message->wParam, message->lParam);
    // Only timers handled by the window procedure are reported to the backend; those run by a
    // TIMERPROC have already returned.
    if (message->message == WM_TIMER) winsys::TheBackend().TimerHandled();
    return result;
}

void PostQuitMessage(int exitCode)
{
    winsys::ThreadQueue& queue = winsys::ThisQueue();
    // Only a flag and the code are kept; TakeMessage makes the WM_QUIT once no posted or input
    // message matches.
    queue.quitPosted = true;
    queue.quitCode = exitCode;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    // The numbers Windows gives registered messages.
    static std::map<std::string, UINT> registered;
    constexpr UINT FIRST_REGISTERED_MESSAGE = 0xC000;
    if (!name || !*name) return 0;
    std::string key = name;
    // Names match regardless of case, so "MyMsg" and "MYMSG" get one number.
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    auto found = registered.find(key);
    if (found != registered.end()) return found->second;
    // Numbers follow the order of first registration: the first name gets 0xC000 and the next gets
    // 0xC001.
    UINT number = FIRST_REGISTERED_MESSAGE + static_cast<UINT>(registered.size());
    registered[key] = number;
    return number;
}

DWORD GetMessagePos()
{
    const MSG& last = winsys::ThisQueue().last;
    // x goes in the low WORD and y in the high one, each cut to 16 bits; this is the position
    // stamped when GetMessageA's last message was queued.
    return static_cast<DWORD>(MAKELONG(last.pt.x, last.pt.y));
}

DWORD GetMessageTime() { return winsys::ThisQueue().last.time; }
