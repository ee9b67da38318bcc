#include "resources.h"

#include <QImageReader>
#include <QPixmap>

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
    strings() = std::move(table);
}

QString LoadString(int id)
{
    const auto found = strings().find(id);
    return found != strings().end() ? QString::fromUtf8(found->second) : QString();
}

QIcon LoadIcon(int id)
{
    // Decoded once: the application, its dialogs and the About box share it.
    static std::map<int, QIcon> loaded;
    if (const auto found = loaded.find(id); found != loaded.end()) {
        return found->second;
    }
    // Naming the format spares the reader asking every image plugin.
    QImageReader reader(QStringLiteral(":/icons/%1.png").arg(id), "png");
    return loaded[id] = QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace dlgkit
