#include "translation.h"

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <string>
#include <unistd.h>

namespace {

constexpr char DOMAIN[] = "aokiri";

// The catalogues' folder as installed beside the program, found from where
// the program is, so that any installation prefix finds its own.
std::string CatalogueFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1) + AOKIRI_LOCALE_FROM_BIN;
}

}  // namespace

void UseTranslations()
{
    // Only the messages follow the locale. The rest of the program keeps
    // the C locale's character rules: its case-blind comparisons (window
    // classes, module names) would change under a Turkish locale's 'I'.
    std::setlocale(LC_MESSAGES, "");
    // The texts come in the encoding of the locale that the user chose.
    if (locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        bind_textdomain_codeset(DOMAIN, nl_langinfo_l(CODESET, chosen));
        freelocale(chosen);
    }
    const std::string folder = CatalogueFolder();
    if (!folder.empty()) bindtextdomain(DOMAIN, folder.c_str());
    textdomain(DOMAIN);
}

const char* Translated(const char* text)
{
    return dgettext(DOMAIN, text);
}

std::string TranslatedFormat(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    va_list again;
    va_copy(again, values);
    const char* translated = Translated(format);
    const int length = std::vsnprintf(nullptr, 0, translated, values);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, translated, again);
    va_end(again);
    va_end(values);
    return text;
}
