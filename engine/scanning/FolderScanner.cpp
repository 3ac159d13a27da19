#include "FolderScanner.h"

#include "FolderOrder.h"
#include "SearchTexts.h"
#include "TrashFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace orvanel {

namespace {

struct FileMask {
    const char* pattern;
    bool Catalogue::*chosen;
};

constexpr FileMask FileMasks[] = {
    {"*.bmp", &Catalogue::SearchBMP},
    {"*.jp*g", &Catalogue::SearchJPG},
    {"*.gif", &Catalogue::SearchGIF},
    {"*.png", &Catalogue::SearchPNG},
};

std::int32_t AttributesOf(const std::string& name, const struct stat& info)
{
    std::int32_t attr = 0;
    if (S_ISDIR(info.st_mode))
        attr |= FileAttributes::Directory;
    if (S_ISREG(info.st_mode))
        attr |= FileAttributes::Archive;
    if (!(info.st_mode & S_IWUSR))
        attr |= FileAttributes::ReadOnly;
    if (name.starts_with('.'))
        attr |= FileAttributes::Hidden;
    return attr;
}

class FolderWalk {
public:
    FolderWalk(Catalogue& catalogue, SearchObserver& observer) : catalogue_(catalogue), observer_(observer) {}

    void Walk(std::string& path)
    {
        if (IsInTrash(path, catalogue_.RecycleFolderName, catalogue_.MountRoots, getuid()))
            return;
        observer_.Yield();

        const std::size_t pathLength = path.size();
        const std::vector<FolderEntry> entries = ListFolder(path);
        // A name that an earlier mask took in this folder is not taken twice.
        // The folder's names are distinct, so a flag per entry tells it at once.
        std::vector<bool> catalogued(entries.size(), false);
        std::string filePath;
        bool registered = false;
        for (const FileMask& mask : FileMasks) {
            if (!(catalogue_.*mask.chosen))
                continue;
            if (catalogue_.SearchStopped)
                return;
            for (std::size_t e = 0; e < entries.size(); ++e) {
                const FolderEntry& entry = entries[e];
                if (entry.isDirectory || catalogued[e] || !MatchesMask(entry.name, mask.pattern))
                    continue;
                // stat follows a link to its target: a linked file counts with the
                // target's size, a link to a folder or to nothing is passed over.
                struct stat info {};
                filePath.assign(path).append(entry.name);
                if (stat(filePath.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
                    continue;
                observer_.Yield();
                if (!S_ISREG(info.st_mode) || info.st_size == 0)
                    continue;
                if (!registered) {
                    catalogue_.AppendFolder(path);
                    registered = true;
                }
                Enter(entry.name, info);
                catalogued[e] = true;
                if (catalogue_.SearchStopped)
                    break;
            }
        }

        for (const FolderEntry& entry : entries) {
            if (!entry.isDirectory)
                continue;
            path += entry.name;
            path += '/';
            Walk(path);
            path.resize(pathLength);
        }
    }

private:
    void Enter(const std::string& name, const struct stat& info)
    {
        TPicInfo& picture = catalogue_.AppendPicture();
        picture.Time = DosDateTime(info.st_mtime);
        picture.Size = info.st_size;
        picture.Attr = AttributesOf(name, info);
        picture.FileName = name;
        picture.PathInd = catalogue_.LastPathIndex;
        picture.Deleted = false;
        picture.CCVStage = TCCVStage::None;
        picture.Identity = IdentityOf(info);
        if (catalogue_.LastPicIndex % 10 == 0)
            observer_.FilesCountChanged(ScanCountCaption(catalogue_.LastPicIndex + 1));
        catalogue_.GrowPicListAhead();
    }

    Catalogue& catalogue_;
    SearchObserver& observer_;
};

}  // namespace

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), info.st_size,
            info.st_mtim.tv_sec * std::int64_t(1'000'000'000) + info.st_mtim.tv_nsec};
}

std::int32_t DosDateTime(std::int64_t unixSeconds)
{
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return 0;
    const std::uint32_t date = ((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
    const std::uint32_t time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
    return static_cast<std::int32_t>((date << 16) | time);
}

void ScanFolder(Catalogue& catalogue, const std::string& folder, SearchObserver& observer)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    FolderWalk(catalogue, observer).Walk(path);
}

}  // namespace orvanel
