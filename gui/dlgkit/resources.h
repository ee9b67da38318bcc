// Resources loaded by number: strings from the program's string table,
// icons from its compiled-in images.
#ifndef DLGKIT_RESOURCES_H
#define DLGKIT_RESOURCES_H

#include <QIcon>
#include <QString>
#include <map>

namespace dlgkit {

void RegisterStringTable(std::map<int, const char*> table);
// The string with this number, or an empty one.
QString LoadString(int id);
// The icon with this number (an image at :/icons/<number>.png).
QIcon LoadIcon(int id);

} // namespace dlgkit

#endif
