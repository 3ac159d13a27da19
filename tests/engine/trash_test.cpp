// The freedesktop.org Trash: the home trash, the trash of another file system
// (a tmpfs mounted in a private mount namespace of a child process), the
// trash info's contents and names already in the trash. Every test uses its
// own trash folders, never the user's.

#include "engine/picture/PictureDimensions.h"
#include "engine/trash/TrashCan.h"
#include "engine/trash/TrashInfo.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"
#include "tests/results/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace orvanel {
namespace {

using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;
namespace fs = std::filesystem;

TEST(TrashInfo, PathIsPercentEncodedByteForByte)
{
    EXPECT_EQ(PercentEncodedPath("/a b/c%d_e-f.~g/\xC3\xA9\xFF+#?.jpg"), "/a%20b/c%25d_e-f.~g/%C3%A9%FF%2B%23%3F.jpg");
    const std::time_t when = 1'700'000'000;
    std::tm local{};
    localtime_r(&when, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text = TrashInfoText("/x/a b.jpg", when);
    EXPECT_EQ(text,
              std::string("[Trash Info]\nPath=/x/a%20b.jpg\nDeletionDate=") + date + "\nX-Orvanel-Trashed=true\n");
    EXPECT_TRUE(IsOwnTrashInfo(text));
    EXPECT_FALSE(IsOwnTrashInfo(std::string("[Trash Info]\nPath=/x/a%20b.jpg\nDeletionDate=") + date + "\n"));
}

class HomeTrash : public testing::Test {
protected:
    std::string Trash() const { return folder.Folder() + "data/Trash"; }
    std::string Info(const std::string& name) const { return ReadFile(Trash() + "/info/" + name + ".trashinfo"); }
    TemporaryFolder folder;
};

TEST_F(HomeTrash, TheInfoComesWithTheFileAndNamesAreNeverReplaced)
{
    const std::string original = folder.Folder() + "my photo.jpg";
    WriteFile(original, "first");
    TrashCan trash(Trash());
    const auto first = trash.Trash(original);
    ASSERT_TRUE(std::holds_alternative<TrashedFile>(first));
    EXPECT_EQ(std::get<TrashedFile>(first).path, Trash() + "/files/my photo.jpg");
    EXPECT_FALSE(fs::exists(original));
    EXPECT_EQ(ReadFile(Trash() + "/files/my photo.jpg"), "first");
    EXPECT_TRUE(Info("my photo.jpg").starts_with("[Trash Info]\nPath=" + PercentEncodedPath(original) + "\n"));

    // The same name again, and a name whose file sits in the trash without info.
    WriteFile(original, "second");
    WriteFile(Trash() + "/files/my photo.2.jpg", "stray");
    const auto second = trash.Trash(original);
    ASSERT_TRUE(std::holds_alternative<TrashedFile>(second));
    EXPECT_EQ(std::get<TrashedFile>(second).path, Trash() + "/files/my photo.3.jpg");
    EXPECT_EQ(ReadFile(Trash() + "/files/my photo.jpg"), "first");
    EXPECT_EQ(ReadFile(Trash() + "/files/my photo.2.jpg"), "stray");
    EXPECT_EQ(ReadFile(Trash() + "/files/my photo.3.jpg"), "second");
    EXPECT_FALSE(fs::exists(Trash() + "/info/my photo.2.jpg.trashinfo"));

    // Back again: never over a file that has appeared there meanwhile.
    WriteFile(original, "newcomer");
    EXPECT_EQ(TrashCan::Restore(std::get<TrashedFile>(second), original), EEXIST);
    EXPECT_EQ(ReadFile(original), "newcomer");
    fs::remove(original);
    EXPECT_EQ(TrashCan::Restore(std::get<TrashedFile>(second), original), 0);
    EXPECT_EQ(ReadFile(original), "second");
    EXPECT_FALSE(fs::exists(std::get<TrashedFile>(second).infoPath));
}

TEST_F(HomeTrash, ALinkGoesAsALinkAndItsTargetStays)
{
    WriteFile(folder.Folder() + "target.jpg", "target");
    fs::create_symlink("target.jpg", folder.Folder() + "link.jpg");
    fs::create_symlink("nowhere.jpg", folder.Folder() + "broken.jpg");
    TrashCan trash(Trash());
    for (const char* name : {"link.jpg", "broken.jpg"})
        ASSERT_TRUE(std::holds_alternative<TrashedFile>(trash.Trash(folder.Folder() + name))) << name;
    EXPECT_TRUE(fs::is_symlink(Trash() + "/files/link.jpg"));
    EXPECT_EQ(fs::read_symlink(Trash() + "/files/broken.jpg"), "nowhere.jpg");
    EXPECT_EQ(ReadFile(folder.Folder() + "target.jpg"), "target");
}

TEST_F(HomeTrash, AMissingFileFailsAndLeavesNoInfo)
{
    TrashCan trash(Trash());
    const auto result = trash.Trash(folder.Folder() + "gone.jpg");
    ASSERT_TRUE(std::holds_alternative<Error>(result));
    EXPECT_EQ(std::get<Error>(result).code, ENOENT);
    EXPECT_FALSE(fs::exists(Trash() + "/info/gone.jpg.trashinfo"));
}

// A kill between writing a trash info and moving the file in leaves the info
// alone; the next move into that trash removes it once it is a minute old,
// and nothing else: not a younger one (a move may be on its way), not one
// with its file, not another program's.
TEST_F(HomeTrash, TheNextMoveRemovesOnlyOurOldInfosWithoutAFile)
{
    fs::create_directories(Trash() + "/files");
    fs::create_directories(Trash() + "/info");
    const auto info = [&](const std::string& name, const std::string& text, int secondsOld) {
        const std::string path = Trash() + "/info/" + name + ".trashinfo";
        WriteFile(path, text);
        const timespec when[2] = {{std::time(nullptr) - secondsOld, 0}, {std::time(nullptr) - secondsOld, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), when, 0);
        return path;
    };
    const std::string ours = TrashInfoText("/x/a.jpg", std::time(nullptr));
    const std::string theirs = "[Trash Info]\nPath=/x/a.jpg\nDeletionDate=2026-01-01T00:00:00\n";
    const std::string orphan = info("orphan.jpg", ours, 120);
    const std::string young = info("young.jpg", ours, 10);
    const std::string withFile = info("with file.jpg", ours, 120);
    WriteFile(Trash() + "/files/with file.jpg", "kept");
    const std::string foreign = info("foreign.jpg", theirs, 120);

    WriteFile(folder.Folder() + "new.jpg", "new");
    TrashCan trash(Trash());
    ASSERT_TRUE(std::holds_alternative<TrashedFile>(trash.Trash(folder.Folder() + "new.jpg")));
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_EQ(ReadFile(young), ours);
    EXPECT_EQ(ReadFile(withFile), ours);
    EXPECT_EQ(ReadFile(foreign), theirs);
    EXPECT_TRUE(IsOwnTrashInfo(Info("new.jpg")));
}

// Runs `body` in a child process with a tmpfs mounted at `mountPoint` that
// only the child sees. The child's exit status: 0 passed, 77 no mount was
// possible, anything else the failed check.
int WithPrivateTmpfs(const std::string& mountPoint, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t uid = ::getuid();
        if (::unshare(CLONE_NEWNS) != 0) {
            // A plain user becomes root of a namespace of its own to mount.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(77);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=4m") != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

struct TopFolderCase {
    const char* name;
    std::function<void(const std::string& top)> prepare;
    std::string trashFolder;  // under the top folder; "$uid" stands for the user id
};

class OtherFileSystem : public testing::TestWithParam<TopFolderCase> {};

TEST_P(OtherFileSystem, UsesTheTopFolderTrashWithoutCopying)
{
    TemporaryFolder home;
    TemporaryFolder mount;
    const std::string top = mount.Path().string();
    const int status = WithPrivateTmpfs(top, [&] {
        const std::string uid = std::to_string(::getuid());
        GetParam().prepare(top);
        fs::create_directory(top + "/sub");
        WriteFile(top + "/sub/a b.jpg", "picture");
        TrashCan trash(home.Folder() + "Trash");
        const auto result = trash.Trash(top + "/sub/a b.jpg");
        if (!std::holds_alternative<TrashedFile>(result))
            return 1;
        std::string expected = GetParam().trashFolder;
        expected.replace(expected.find("$uid"), 4, uid);
        if (std::get<TrashedFile>(result).path != top + "/" + expected + "/files/a b.jpg")
            return 2;
        // Paths in a top folder's trash are relative to the top folder.
        if (!ReadFile(top + "/" + expected + "/info/a b.jpg.trashinfo")
                 .starts_with("[Trash Info]\nPath=sub/a%20b.jpg\n"))
            return 3;
        if (fs::exists(home.Folder() + "Trash/files"))
            return 4;
        if ((fs::status(top + "/" + expected).permissions() & fs::perms::all) != fs::perms::owner_all)
            return 5;
        return 0;
    });
    if (status == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherFileSystem,
                         testing::Values(TopFolderCase{"NoSharedTrash", [](const std::string&) {}, ".Trash-$uid"},
                                         TopFolderCase{"StickySharedTrash",
                                                       [](const std::string& top) {
                                                           fs::create_directory(top + "/.Trash");
                                                           ::chmod((top + "/.Trash").c_str(), 01777);
                                                       },
                                                       ".Trash/$uid"},
                                         TopFolderCase{"SharedTrashWithoutStickyBit",
                                                       [](const std::string& top) {
                                                           fs::create_directory(top + "/.Trash");
                                                           ::chmod((top + "/.Trash").c_str(), 0777);
                                                       },
                                                       ".Trash-$uid"},
                                         TopFolderCase{"SharedTrashIsALink",
                                                       [](const std::string& top) {
                                                           fs::create_directory(top + "/elsewhere");
                                                           ::chmod((top + "/elsewhere").c_str(), 01777);
                                                           fs::create_directory_symlink("elsewhere", top + "/.Trash");
                                                       },
                                                       ".Trash-$uid"}),
                         [](const testing::TestParamInfo<TopFolderCase>& info) {
                             return std::string(info.param.name);
                         });

// Sizes as stored, read from each type's header; a cut header gives none.
TEST(PictureDimensions, FromTheHeaderOfEachType)
{
    TemporaryFolder folder;
    const QImage picture = test::PatternPicture(124, 46, 1);
    struct Case {
        const char* fileName;
        std::string bytes;
        int width = 124;
        int height = 46;
        std::size_t cutTo = 16;  // a length that leaves the header incomplete
    };
    const Case cases[] = {
        {"p.jpg", test::Encoded(picture, "JPG")},
        {"p.png", test::Encoded(picture, "PNG")},
        {"p.bmp", test::Encoded(picture, "BMP")},
        // Qt writes no GIF; the logical screen's size is all the header needs.
        {"p.gif", std::string("GIF89a\x7C\x00\x2E\x00", 10)},
        {"p.heic", test::Heic(picture)},
        {"p.avif", test::Avif(picture)},
        {"p.webp", test::Webp(picture, false)},
        {"animated.webp", test::Webp(picture, true, 2)},
        {"turned.webp", test::Webp(picture, true, 1, 6)},
        {"p.tif", test::Tiff(picture, {.compression = COMPRESSION_LZW})},
        {"turned.tif", test::Tiff(picture, {.orientation = 6})},
        {"p.jxl", test::Jxl(picture, false), 124, 46, 3},  // its whole header fits in a few bytes
        {"p.dng", test::Dng(picture), 248, 92},            // the sensor's size, twice the picture's
        {"huge.webp", test::WebpClaimingSize(16384, 16384), 16384, 16384},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Folder() + c.fileName;
        WriteFile(path, c.bytes);
        const std::optional<PixelSize> size = ReadPixelSize(path);
        ASSERT_TRUE(size) << c.fileName;
        EXPECT_EQ(size->width, c.width) << c.fileName;
        EXPECT_EQ(size->height, c.height) << c.fileName;

        const std::string cut = folder.Folder() + "cut-" + c.fileName;
        WriteFile(cut, c.bytes.substr(0, std::min(c.cutTo, c.bytes.size() - 1)));
        EXPECT_FALSE(ReadPixelSize(cut)) << c.fileName << " cut short";
    }
}

}  // namespace
}  // namespace orvanel
