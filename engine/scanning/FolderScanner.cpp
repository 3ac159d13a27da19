#include "FolderScanner.h"

#include "FolderOrder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace orvanel {

namespace {

struct FileMask {
    const char* pattern;
    bool FileTypes::*chosen;
};

constexpr FileMask FileMasks[] = {
    {"*.bmp", &FileTypes::SearchBMP},
    {"*.jp*g", &FileTypes::SearchJPG},
    {"*.gif", &FileTypes::SearchGIF},
    {"*.png", &FileTypes::SearchPNG},
};

class FolderWalk {
public:
    FolderWalk(Catalogue& catalogue, const FileTypes& types, const TrashFolders& trash, SearchObserver& observer)
        : catalogue_(catalogue), types_(types), trash_(trash), observer_(observer)
    {
    }

    void Walk(std::string& path)
    {
        if (IsInTrash(path, trash_.RecycleFolderName, trash_.MountRoots, getuid()))
            return;

        const std::size_t pathLength = path.size();
        const std::vector<FolderEntry> entries = ListFolder(path);
        bool registered = false;
        bool firstMask = true;
        for (const FileMask& mask : FileMasks) {
            if (!(types_.*mask.chosen))
                continue;
            if (observer_.IsCanceled())
                return;
            for (const FolderEntry& entry : entries) {
                if (entry.isDirectory || !MatchesMask(entry.name, mask.pattern))
                    continue;
                // stat follows a link to its target: a linked file counts with the
                // target's size, a link to a folder or to nothing is passed over.
                struct stat info {};
                if (stat((path + entry.name).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
                    continue;
                if (!S_ISREG(info.st_mode) || info.st_size == 0)
                    continue;
                if (!registered) {
                    catalogue_.PathList.push_back(path);
                    registered = true;
                    Enter(entry.name, info);
                } else if (firstMask || !AlreadyCatalogued(entry.name)) {
                    Enter(entry.name, info);
                }
                if (observer_.IsCanceled())
                    break;
            }
            firstMask = false;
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
    // A name that an earlier mask took in this folder is not taken twice. One
    // mask never yields a name twice, so the first mask needs no look-back.
    bool AlreadyCatalogued(const std::string& name) const
    {
        const int folder = static_cast<int>(catalogue_.PathList.size()) - 1;
        for (auto picture = catalogue_.PicList.rbegin();
             picture != catalogue_.PicList.rend() && picture->PathInd == folder; ++picture) {
            if (picture->FileName == name)
                return true;
        }
        return false;
    }

    void Enter(const std::string& name, const struct stat& info)
    {
        TPicInfo& picture = catalogue_.PicList.emplace_back();
        picture.Size = info.st_size;
        picture.FileName = name;
        picture.PathInd = static_cast<std::int32_t>(catalogue_.PathList.size()) - 1;
        const int catalogued = catalogue_.PictureCount();
        if (catalogued % 10 == 1)
            observer_.PicturesCounted(0, catalogued);
    }

    Catalogue& catalogue_;
    const FileTypes& types_;
    const TrashFolders& trash_;
    SearchObserver& observer_;
};

}  // namespace

void ScanFolder(Catalogue& catalogue, const std::string& folder, const FileTypes& types, const TrashFolders& trash,
                SearchObserver& observer)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    FolderWalk(catalogue, types, trash, observer).Walk(path);
}

}  // namespace orvanel
