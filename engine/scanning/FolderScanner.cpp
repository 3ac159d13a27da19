/*
 * Walks a folder tree and enters the pictures of the chosen types into the catalogue. Each folder
 * is listed once, its own pictures are entered mask by mask, and only then are its subfolders
 * walked. Pictures refer to their folder by its index in PathList, so the path is added just
 * before the first of them. One path string serves the whole recursion and is restored after each
 * subfolder. A cancelled walk leaves the entries made so far in place.
 */
#include "engine/scanning/FolderScanner.h"

#include "engine/scanning/FolderOrder.h"
#include "engine/paths/PathText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace orvanel {

namespace {

struct FileMask {
    const char* pattern;
    bool FileTypes::*chosen;
};

// The table's order is the catalogue's order within a folder: "b.bmp" comes before "a.jpg".
// Several patterns may share one flag.
constexpr FileMask FileMasks[] = {
    {"*.bmp", &FileTypes::SearchBMP},
    {"*.jp*g", &FileTypes::SearchJPG},
    {"*.gif", &FileTypes::SearchGIF},
    {"*.png", &FileTypes::SearchPNG},
    // The types beyond the four above, after them in every folder.
    {"*.heic", &FileTypes::SearchHEIC},
    {"*.heif", &FileTypes::SearchHEIC},
    {"*.avif", &FileTypes::SearchAVIF},
    {"*.webp", &FileTypes::SearchWebP},
    {"*.tif", &FileTypes::SearchTIFF},
    {"*.tiff", &FileTypes::SearchTIFF},
    {"*.jxl", &FileTypes::SearchJXL},
    {"*.dng", &FileTypes::SearchRAW},
    {"*.cr2", &FileTypes::SearchRAW},
    {"*.cr3", &FileTypes::SearchRAW},
    {"*.nef", &FileTypes::SearchRAW},
    {"*.nrw", &FileTypes::SearchRAW},
    {"*.arw", &FileTypes::SearchRAW},
    {"*.orf", &FileTypes::SearchRAW},
    {"*.rw2", &FileTypes::SearchRAW},
    {"*.raf", &FileTypes::SearchRAW},
    {"*.pef", &FileTypes::SearchRAW},
    {"*.srw", &FileTypes::SearchRAW},
};

class FolderWalk {
public:
    FolderWalk(Catalogue& catalogue, const FileTypes& types, const TrashFolders& trash, SearchObserver& observer)
        : catalogue_(catalogue), types_(types), trash_(trash), observer_(observer)
    {
    }

    // `path` must end in a slash, since names are appended to it directly. It is the same on
    // return as on entry.
    void Walk(std::string& path)
    {
        if (IsInTrash(path, trash_.RecycleFolderName, trash_.MountRoots, getuid()))
            return;

        const std::size_t pathLength = path.size();
        const std::vector<FolderEntry> entries = ListFolder(path);
        // A name that an earlier mask took in this folder is not taken twice.
        // The folder's names are distinct, so a flag per entry tells it at once.
        std::vector<bool> catalogued(entries.size(), false);
        std::string filePath;
        bool registered = false;
        for (const FileMask& mask : FileMasks) {
            if (!(types_.*mask.chosen))
                continue;
            if (observer_.IsCanceled())
                return;
            for (std::size_t e = 0; e < entries.size(); ++e) {
                const FolderEntry& entry = entries[e];
                // Masks can overlap: "a.jp.png" matches both "*.jp*g" and "*.png", and without the
                // flag it would be entered twice.
                if (entry.isDirectory || catalogued[e] || !MatchesMask(entry.name, mask.pattern))
                    continue;
                // stat follows a link to its target: a linked file counts with the
                // target's size, a link to a folder or to nothing is passed over.
                struct stat info {};
                filePath.assign(path).append(entry.name);
                if (stat(filePath.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
                    continue;
                // Pipes, sockets, devices and empty files are left out.
                if (!S_ISREG(info.st_mode) || info.st_size == 0)
                    continue;
                // A folder that yields no picture gets no entry in PathList.
                if (!registered) {
                    catalogue_.PathList.push_back(path);
                    registered = true;
                }
                Enter(entry.name, info);
                catalogued[e] = true;
                if (observer_.IsCanceled())
                    break;
            }
        }

        // Links to folders are not descended into, so a link pointing back up the tree cannot make
        // the recursion endless.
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
        TPicInfo& picture = catalogue_.PicList.emplace_back();
        picture.Size = info.st_size;
        picture.FileName = name;
        // The current folder is the last one in PathList, because subfolders are walked only after
        // its pictures are entered.
        picture.PathInd = static_cast<std::int32_t>(catalogue_.PathList.size()) - 1;
        picture.Identity = IdentityOf(info);
        const int catalogued = catalogue_.PictureCount();
        // Reports on the 1st, 11th, 21st picture and so on; with 25 pictures the last count
        // reported is 21.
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
    std::string path = WithTrailingSlash(folder);
    FolderWalk(catalogue, types, trash, observer).Walk(path);
}

}  // namespace orvanel
