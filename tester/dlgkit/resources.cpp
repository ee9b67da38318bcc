/*
 * Finds strings and icons by number, strings in a table registered beforehand and icons under the
 * Qt resource path.
 */
#include "resources.h"

namespace dlgkit {

namespace {

std::map<int, const char*>& strings()
{
    static std::map<int, const char*> table;
    return table;
}

} // namespace

void RegisterStringTable(std::map<int, const char*> table)
{
    // Replaces the former table whole; only pointers are kept, so the texts must outlive it.
    strings() = std::move(table);
}

QString LoadString(int id)
{
    const auto found = strings().find(id);
    return found != strings().end() ? QString::fromUtf8(found->second) : QString();
}

QIcon LoadIcon(int id)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(id));
}

} // namespace dlgkit
