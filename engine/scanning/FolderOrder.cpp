/*
 * Lists folders in a repeatable order and matches names against file masks. ListFolder sorts by
 * keys prepared in advance, while FolderNameLess compares two names directly; both must fold case
 * and break ties alike, or the two orders drift apart.
 */
#include "engine/scanning/FolderOrder.h"

#include "engine/paths/PathText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace orvanel {

bool FolderNameLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared unsigned, so bytes from 0x80 up, as in UTF-8 names, sort after ASCII, just as
        // std::string::compare has it in ListFolder.
        const unsigned char ua = UpperAscii(a[i]), ub = UpperAscii(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    // Iterative wildcard match with one backtrack point: linear in practice.
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // The star is tested first, so a literal "*" in a name cannot use it up. It starts out
        // matching nothing, and each later mismatch makes it take one more byte. With "*g" against
        // "eg", "g" fails on "e", the star takes "e", and "g" then matches.
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && UpperAscii(mask[m]) == UpperAscii(name[n])) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<FolderEntry> ListFolder(const std::string& folder)
{
    // Each name's upper-cased form is made once: sorting by it, and by the
    // plain bytes among equal ones, is the FolderNameLess order, at the cost
    // of plain byte comparisons.
    struct Keyed {
        std::string upper;
        FolderEntry entry;
    };
    std::vector<Keyed> keyed;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return {};
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            // Links are not followed here, so a link to a folder is not reported as a folder. If
            // this call fails, both flags stay false and the entry passes for a file.
            if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        keyed.push_back({UpperAsciiText(std::string(name)), {std::string(name), type == DT_DIR, type == DT_LNK}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int order = a.upper.compare(b.upper); order != 0)
            return order < 0;
        return a.entry.name.compare(b.entry.name) < 0;
    });
    std::vector<FolderEntry> entries;
    entries.reserve(keyed.size());
    for (Keyed& k : keyed)
        entries.push_back(std::move(k.entry));
    return entries;
}

}  // namespace orvanel
