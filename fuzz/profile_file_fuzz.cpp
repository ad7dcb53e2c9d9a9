// Writes a key into an arbitrary settings file through the layer's
// WritePrivateProfileStringA, on a real file, then reads it back: the value
// written is the value read, and every other line of the file is still
// there, in its order. Section, key and value are those a caller could
// write and read back: one line each, a key without '=' that does not
// open like a section header, a section name without ']'.

#include "platform.h"
#include "winsys/kernel/profile_document.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

std::string Trim(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The file's lines without their ends. Carriage returns at the end of a
// line are blanks to the reader, and a last line without an end gains one
// when a line is added after it: they are left out of the comparison.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t newline = text.find('\n', start);
        size_t end = newline == std::string::npos ? text.size() : newline;
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A folder in $TMPDIR (fuzz/run.sh points it at a memory file system: each
// run writes and syncs a file), removed at exit with the file.
char folder[4096];

void RemoveFolder()
{
    std::remove((std::string(folder) + "/f.ini").c_str());
    rmdir(folder);
}

const char* Folder()
{
    if (!folder[0]) {
        const char* base = std::getenv("TMPDIR");
        const int length = std::snprintf(folder, sizeof folder, "%s/aokiri-fuzz-XXXXXX", base && *base ? base : "/tmp");
        if (length < 0 || static_cast<size_t>(length) >= sizeof folder) std::abort();
        if (!mkdtemp(folder)) std::abort();
        std::atexit(RemoveFolder);
    }
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, count);
        std::fclose(file);
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // C strings: a NUL byte ends each.
    const std::string section = input.ConsumeRandomLengthString(40).c_str();
    const std::string key = input.ConsumeRandomLengthString(40).c_str();
    const std::string value = input.ConsumeRandomLengthString(40).c_str();
    const std::string before = input.ConsumeRemainingBytesAsString();

    const std::string trimmedSection = Trim(section), trimmedKey = Trim(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return -1;
    if (trimmedSection.empty() || section.find(']') != std::string::npos) return -1;
    if (trimmedKey.empty() || key.find('=') != std::string::npos || trimmedKey.front() == '[') return -1;

    const std::string path = std::string(Folder()) + "/f.ini";
    WriteFile(path, before);
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str())) std::abort();
    const std::string after = ReadFile(path);

    // What was written is read.
    const std::string expected = Trim(value);
    if (winsys::ProfileDocument(after).Find(section, key) != std::optional<std::string>(expected)) std::abort();
    if (GetPrivateProfileIntA(section.c_str(), key.c_str(), 12345, path.c_str()) !=
        winsys::ProfileValueToInt(expected, 12345))
        std::abort();

    // The old lines, in order, with one line changed to the key's, or the
    // key's line (after its section's header when that is new) put in; or
    // the same file when the key had that value already.
    if (after == before) return 0;
    // A byte-order mark stays where it was, and is not part of a line.
    const std::string mark = "\xEF\xBB\xBF";
    const bool marked = before.compare(0, 3, mark) == 0;
    if (marked != (after.compare(0, 3, mark) == 0)) std::abort();
    const std::vector<std::string> old = Lines(before.substr(marked ? 3 : 0)), now = Lines(after.substr(marked ? 3 : 0));
    // The key's line rewritten with the value it had, which only lost a
    // carriage return that the reader takes for a blank.
    if (old == now) return 0;
    size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same]) ++same;
    size_t sameAtEnd = 0;
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const size_t removed = old.size() - same - sameAtEnd, added = now.size() - same - sameAtEnd;
    const std::string& keyLine = now[now.size() - 1 - sameAtEnd];
    const bool replaced = removed == 1 && added == 1;
    const bool inserted = removed == 0 && (added == 1 || (added == 2 && now[same] == "[" + trimmedSection + "]"));
    if (!replaced && !inserted) std::abort();
    const std::string ending = "=" + value;
    if (keyLine.size() < ending.size() || keyLine.compare(keyLine.size() - ending.size(), ending.size(), ending) != 0)
        std::abort();
    return 0;
}
