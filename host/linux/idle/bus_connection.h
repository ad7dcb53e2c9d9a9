// One connection to a D-Bus bus (the session's or the system's), as the
// idle mode uses it: subscribe to signals, ask a few questions, and be one
// of the descriptors its loop waits on.
#pragma once

#include "winsys/dbus/sd_bus_calls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BusConnection {
public:
    enum Which { SESSION_BUS, SYSTEM_BUS };

    // Null when libsystemd is missing or the bus cannot be reached.
    static std::unique_ptr<BusConnection> Open(Which which);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // For poll(): the descriptor, the events to wait for, and how long at
    // most (-1: no limit).
    int Descriptor() const;
    short Events() const;
    int TimeoutMs() const;
    // Handles what has arrived, calling the subscribed handlers; false when
    // the bus has gone.
    bool Process();

    // Calls `handler` with `context` for each signal of that interface and
    // member, from any sender, on `path` (any path when null).
    bool Subscribe(const char* path, const char* interface, const char* member, sd_bus_message_handler_t handler,
                   void* context);

    bool NameHasOwner(const char* name);

    // Calls a method and reads its reply's one value of `replyType` ("u",
    // "b", "o", ...) into `value`; false when the call or the read fails.
    // `signature` and `arguments` are the call's, as sd_bus_call_method takes them.
    template <typename Value, typename... Arguments>
    bool Ask(const char* destination, const char* path, const char* interface, const char* member,
             const char* replyType, Value* value, const char* signature = nullptr, Arguments... arguments)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        bool answered = calls_->sd_bus_call_method(bus_, destination, path, interface, member, &error, &reply,
                                                   signature, arguments...) >= 0;
        answered = answered && Read(reply, replyType, value);
        calls_->sd_bus_message_unref(reply);
        calls_->sd_bus_error_free(&error);
        return answered;
    }

private:
    template <typename Value>
    bool Read(sd_bus_message* reply, const char* type, Value* value)
    {
        return calls_->sd_bus_message_read(reply, type, value) > 0;
    }
    // Strings and object paths live in the reply: copied out before it goes.
    bool Read(sd_bus_message* reply, const char* type, std::string* value);

    explicit BusConnection(sd_bus* bus) : bus_(bus) {}

    const winsys::SdBusCalls* calls_ = winsys::SdBus();
    sd_bus* bus_;
    std::vector<sd_bus_slot*> slots_;
};
