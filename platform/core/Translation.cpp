#include "platform/core/Translation.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<TextTranslator> g_translator{nullptr};
} // namespace

void SetTextTranslator(TextTranslator translator) {
    g_translator = translator;
}

std::string TranslateText(const char* context, const char* text) {
    const TextTranslator translator = g_translator;
    if (!translator)
        return text;
    // Callers word a failure between the call and its errno: the lookup must leave errno as it was.
    const int error = errno;
    std::string translated = translator(context, text);
    errno = error;
    return translated;
}

std::string FillText(const std::string& pattern, std::initializer_list<std::string> args) {
    const std::string* parts = args.begin();
    std::string text;
    text.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                text += parts[n];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}
