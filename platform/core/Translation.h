#pragma once
// Texts a person reads in the window, in the user's language. The logic writes them in English and
// marks them for lupdate (translations/UpdateCatalog.cmake names the marks): a text shown as it is with
// PITLARK_TEXT, translated by the toolkit where it shows it; a text composed at run time as a
// pattern with %1, %2 … through TranslateText, its parts filled in afterwards with FillText.
#include <initializer_list>
#include <string>

// The text itself; lupdate reads it as QT_TRANSLATE_NOOP.
#define PITLARK_TEXT(context, text) text

// Two contexts, written out at each mark for lupdate: "Window" (the main window, its dialogs and
// boxes, the reply's words, and the list's and the address rule's reasons, which the browser shows
// too) and "Browser" (the server browser, and the engine's errors it shows). The browser shows
// what TranslateText gave as it is; the window's toolkit looks up every text it is given, which
// leaves a filled-in or translated text alone as long as no translation is another source text
// of its context.

using TextTranslator = std::string (*)(const char* context, const char* text);
// Installed by the program's window toolkit; without one every text stays English (the logic's
// tests, pitlark-cli).
void SetTextTranslator(TextTranslator translator);

// text in the user's language, single-byte as every text of the class library; text itself when no
// translator is installed or it knows none. errno stays as it was. lupdate reads it as translate():
// context and text are string literals.
std::string TranslateText(const char* context, const char* text);

// pattern with %1 … %9 replaced by args in order, in one pass: a "%2" inside an argument stays as
// it is, and a number with no argument stays as written.
std::string FillText(const std::string& pattern, std::initializer_list<std::string> args);
