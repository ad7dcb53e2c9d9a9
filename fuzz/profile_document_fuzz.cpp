// Feeds arbitrary bytes to the Linux layer's profile reader and writer.
// Beyond not crashing: the parse keeps every byte, so that writing a key
// can leave the rest of a file as it was; a value that is a plain decimal
// number reads as that number, and no value as the default; a value just
// written is what is read back, also after the text is parsed anew.

#include "winsys/kernel/profile_document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDefault = 2;

// A sign or none, then one to nine digits and nothing else: a number that
// every reading agrees on.
bool IsPlainDecimal(const std::string& value)
{
    const size_t first = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
    const size_t digits = value.size() - first;
    if (digits < 1 || digits > 9) return false;
    for (size_t i = first; i < value.size(); ++i)
        if (value[i] < '0' || value[i] > '9') return false;
    return true;
}

void CheckNumberOf(const std::optional<std::string>& value)
{
    const unsigned number = winsys::ProfileValueToInt(value.value_or(""), kDefault);
    if (!value || value->empty()) {
        if (number != static_cast<unsigned>(kDefault)) std::abort();
    } else if (IsPlainDecimal(*value)) {
        if (number != static_cast<unsigned>(std::strtol(value->c_str(), nullptr, 10))) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    winsys::ProfileDocument document(text);
    if (document.Text() != text) std::abort();
    CheckNumberOf(document.Find("SPEED_SECTION", "SPEED"));

    document.Set("SPEED_SECTION", "SPEED", "-4");
    if (document.Find("SPEED_SECTION", "SPEED") != std::optional<std::string>("-4")) std::abort();
    winsys::ProfileDocument reread(document.Text());
    if (reread.Find("SPEED_SECTION", "SPEED") != std::optional<std::string>("-4")) std::abort();
    return 0;
}
