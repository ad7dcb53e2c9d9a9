// The program's messages in the user's language, as Debian's programs give
// them: gettext's catalogue for the locale's LC_MESSAGES (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), the English text itself where there is none.
#pragma once

#include <string>

// Chooses the locale from the environment and finds the catalogues in
// the folder they are installed in; call once, first thing in main.
void UseTranslations();

// TEXT in the user's language.
const char* Translated(const char* text);

// printf's FORMAT, translated first, with its values.
std::string TranslatedFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Marks TEXT for the catalogue where it is written (a table); it is
// translated where it is used.
constexpr const char* ForTranslation(const char* text) { return text; }
