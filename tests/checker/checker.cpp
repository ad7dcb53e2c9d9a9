// The tests' own "PASSWORD.CPL": a stand-in for the Windows 9x password
// checker that answers as scripted and counts the questions. For the saver
// run from a script, AOKIRI_CHECKER_ANSWER gives one digit per question,
// its last digit answering every later one ("01": refuse, then accept; 0
// when unset), and each question adds a line to the file AOKIRI_CHECKER_LOG
// names, if any. A test program sets the answer with SetCheckerAnswer and
// may have the checker run something while it "asks", as its dialog would
// dispatch the saver's messages.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

BOOL answer = -1;  // set by the test program; -1: the script's answers
LONG calls;
void (*whileAsking)(HWND owner);

BOOL ScriptedAnswer(LONG question)
{
    const char* scripted = std::getenv("AOKIRI_CHECKER_ANSWER");
    if (!scripted || !*scripted) return 0;
    const size_t last = std::strlen(scripted) - 1;
    const size_t at = static_cast<size_t>(question) < last ? static_cast<size_t>(question) : last;
    return scripted[at] - '0';
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner)
{
    ++calls;
    if (const char* log = std::getenv("AOKIRI_CHECKER_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "asked\n");
            std::fclose(file);
        }
    }
    if (whileAsking) whileAsking(owner);
    return answer != -1 ? answer : ScriptedAnswer(calls - 1);
}

__declspec(dllexport) void SetCheckerAnswer(BOOL value)
{
    answer = value;
}

__declspec(dllexport) LONG CheckerCalls()
{
    return calls;
}

__declspec(dllexport) void SetCheckerAction(void (*action)(HWND owner))
{
    whileAsking = action;
}

}
