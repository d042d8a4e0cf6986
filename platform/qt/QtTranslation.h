#pragma once
// The window's texts in the user's language: the catalogs chosen by the locale, and the door every
// text the toolkit shows passes through.
#include <string>

#include <QCoreApplication>
#include <QString>

#include "platform/qt/QtText.h"

// Loads the program's catalog and Qt's own (the standard buttons) for the languages the environment
// names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as QLocale reads them; no C-library locale needed),
// and lets the logic's TranslateText use them. Without a catalog for them the window stays English.
// Needs the application object. A translation holds only Latin-1 characters, as the class
// library's texts do.
void InstallTranslations();

// The source texts are plain ASCII; any other text (a translation already, an address, a host's
// name) is no source and is shown as it is rather than read as UTF-8.
inline bool IsSourceText(const char* text) {
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    return *text != '\0';
}

// text as the window shows it: its translation in context where the catalog has one, else text
// itself (single-byte, every byte the code point of equal value).
inline QString ShownText(const std::string& text, const char* context = "Window") {
    if (!IsSourceText(text.c_str()))
        return ToQString(text);
    return QCoreApplication::translate(context, text.c_str());
}
