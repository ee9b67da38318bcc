// Qt's own texts (the edit boxes' context menus and the like) in the
// program's language, Simplified Chinese, like the rest of it.
#ifndef VAULTCHECK_QT_TRANSLATIONS_H
#define VAULTCHECK_QT_TRANSLATIONS_H

namespace vaultcheck {

// Installs Qt's Chinese translations for the application; false when they
// are not on this machine (the texts then stay English).
bool LoadQtTranslations();

} // namespace vaultcheck

#endif
