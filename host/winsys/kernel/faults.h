// What the layer's other parts need of its fault handling (the top-level
// exception filter, fault_handling.cpp).
#pragma once

namespace winsys {

// Whether this process is handling a fault now: what runs then must be
// safe inside a signal handler, and the process ends with _exit alone.
bool HandlingFault();

// A fault runs the handler on the thread that faulted, on that thread's
// alternate signal stack: every thread the layer starts keeps one of these
// for its life, so that even a fault that ran out of stack is handled.
class ThreadFaultStack {
public:
    ThreadFaultStack();
    ~ThreadFaultStack();
    ThreadFaultStack(const ThreadFaultStack&) = delete;
    ThreadFaultStack& operator=(const ThreadFaultStack&) = delete;

private:
    void* room_ = nullptr;
};

}  // namespace winsys
