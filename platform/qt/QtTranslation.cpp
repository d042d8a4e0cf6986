#include "platform/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/core/Translation.h"
#include "platform/os/Process.h"

namespace {

// The engine calls it from its own thread: QCoreApplication::translate is thread-safe, and the
// catalogs are installed before any such thread starts.
std::string TranslateForLogic(const char* context, const char* text) {
    if (!IsSourceText(text))
        return text;
    return FromQString(QCoreApplication::translate(context, text));
}

} // namespace

void InstallTranslations() {
    const QLocale locale;
    // Owned by the application: they live as long as it does.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    for (const std::string& folder : TranslationFolders()) {
        auto* own = new QTranslator(QCoreApplication::instance());
        if (own->load(locale, "pitlark", "_", QString::fromLocal8Bit(folder.c_str()))) {
            QCoreApplication::installTranslator(own);
            break;
        }
        delete own;
    }
    SetTextTranslator(&TranslateForLogic);
}
