/*
 * Loads Qt's own Chinese texts and installs them for the application once.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vaultcheck {

bool LoadQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        return true;
    }
    // Owned by the application object, which must therefore exist before this call.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Set only on success, so a failed load is tried again on the next call.
    installed = translator;
    return true;
}

} // namespace vaultcheck
