/*
 * Converts between file names as bytes and as shown text. The way back tries the plain encoding
 * first, then walks the path, searching a parent's entries only where a component does not encode
 * to an existing folder.
 */
#include "dialogs/NativePath.h"

#include "engine/paths/IsFolder.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>

namespace orvanel {
namespace {

// The entry of `folder` whose name shows as `component`; none when there is
// no such entry or several.
std::optional<std::string> EntryShownAs(const std::string& folder, const QString& component)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (ShownPath(name) == component) {
            found = name;
            // The loop runs to the end instead of stopping at the first match, because a second
            // one makes the name ambiguous and the result empty.
            ++matches;
        }
    }
    ::closedir(listing);
    return matches == 1 ? found : std::nullopt;
}

}  // namespace

QString ShownPath(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::optional<std::string> FolderPathBytes(const QString& shown)
{
    const std::string direct = QFile::encodeName(shown).toStdString();
    if (IsFolder(direct))
        return direct;
    // The walk below starts at the root, so a relative path can be accepted only by the direct
    // test above.
    if (!shown.startsWith(QLatin1Char('/')))
        return std::nullopt;
    std::string path;
    for (const QString& component : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::size_t parentLength = path.size();
        path += '/';
        path += QFile::encodeName(component).toStdString();
        if (!IsFolder(path)) {
            const std::string folder = parentLength == 0 ? std::string("/") : path.substr(0, parentLength);
            const std::optional<std::string> entry = EntryShownAs(folder, component);
            if (!entry)
                return std::nullopt;
            // Cuts the failed component but keeps the slash: with "/a" as parent, parentLength is
            // 2 and "/a/" remains before the entry's bytes are added.
            path.resize(parentLength + 1);
            path += *entry;
        }
    }
    // No component named: the root.
    const std::string found = path.empty() ? std::string("/") : path;
    // An entry matched by its text may be a file, so the finished path is tested once more.
    return IsFolder(found) ? std::optional<std::string>(found) : std::nullopt;
}

}  // namespace orvanel
