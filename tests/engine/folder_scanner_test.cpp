/*
 * Builds small folder trees on disk, scans them and checks which pictures land in the catalogue
 * and in what order. In the fixture, Touch makes the files, and Scan runs ScanFolder from root and
 * returns the found paths relative to it. The expected lists are compared exactly, so they pin
 * down the order of the walk as well as its choice of files. The rules for trash folders, name
 * order and masks are also tested by direct calls, without a scan.
 */
#include "tests/engine/FakeObserver.h"
#include "engine/scanning/FolderOrder.h"
#include "tests/engine/ChildProcess.h"
#include "engine/scanning/FolderScanner.h"
#include "tests/engine/TestPictures.h"
#include "engine/scanning/TrashFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace orvanel {
namespace {

namespace fs = std::filesystem;

struct ScanFixture : ::testing::Test {
    QTemporaryDir dir;
    Catalogue catalogue;
    FileTypes types;
    TrashFolders trash;
    // Must end with a slash, because names are appended to it directly, and must be declared after
    // dir, from which it is initialised.
    std::string root = test::FolderRow(dir);

    void Touch(const std::string& relative, const std::string& bytes = "x")
    {
        // Makes the missing parent folders first; those that exist already are no error.
        fs::create_directories(fs::path(root + relative).parent_path());
        test::WriteFile(root + relative, bytes);
    }
    // With the default of -1 the scan runs to its end; a positive number stops it at that check.
    std::vector<std::string> Scan(int stopAtCheck = -1)
    {
        test::FakeObserver observer(stopAtCheck);
        ScanFolder(catalogue, root, types, trash, observer);
        std::vector<std::string> paths;
        for (const TPicInfo& picture : catalogue.PicList)
            paths.push_back(catalogue.FullPath(picture).substr(root.size()));
        return paths;
    }
};

TEST_F(ScanFixture, WalksMaskByMaskThenSubfoldersInNameOrder)
{
    for (const char* name : {"b.jpg", "A.bmp", "photo.JPEG", ".hidden.jpg", "a.jp.png", "x.jpxg", "n.gif", "q.png",
                             "readme.txt", "empty.jpg", "sub/z.jpg", "Sub2/y.bmp", "a.jpg", "a_b.jpg"})
        Touch(name);
    // Written again with no bytes: an empty file is left out although its name matches.
    Touch("empty.jpg", "");
    fs::create_directories(root + "x.jpg");  // a folder named like a picture

    types.SearchPNG = true;
    // The masks run in the order *.bmp, *.jp*g, *.png. The name a.jp.png fits both of the last two
    // but is listed once, under the first that matches.
    EXPECT_EQ(Scan(),
              (std::vector<std::string>{"A.bmp", ".hidden.jpg", "a.jp.png", "a.jpg", "a_b.jpg", "b.jpg", "photo.JPEG",
                                        "x.jpxg", "q.png", "sub/z.jpg", "Sub2/y.bmp"}));
    EXPECT_EQ(catalogue.PathList, (std::vector<std::string>{root, root + "sub/", root + "Sub2/"}));
    EXPECT_EQ(catalogue.PicList[0].PathInd, 0);
    EXPECT_EQ(catalogue.PicList.back().PathInd, 2);
}

TEST_F(ScanFixture, FoldersWithoutMatchingPicturesGetNoPathEntry)
{
    // These folders are walked but hold only unwanted types and an empty picture, so neither they
    // nor the root get an entry, and other/ comes first.
    Touch("deep/er/still/notes.txt");
    Touch("deep/er/only.gif");
    Touch("deep/er/empty.bmp", "");
    Touch("other/p.jpg");
    EXPECT_EQ(Scan(), std::vector<std::string>{"other/p.jpg"});
    EXPECT_EQ(catalogue.PathList, std::vector<std::string>{root + "other/"});
}

TEST_F(ScanFixture, LinksAndSpecialFiles)
{
    Touch("real/target.jpg", "12345");
    Touch("pictures/own.jpg");
    fs::create_symlink(root + "real/target.jpg", root + "pictures/link.jpg");
    fs::create_symlink(root + "nowhere.jpg", root + "pictures/broken.jpg");
    fs::create_directory_symlink(root + "real", root + "pictures/linked_folder");
    // A pipe has a matching name but must not be taken for a picture: opening one that has no
    // writer would block.
    ASSERT_EQ(mkfifo((root + "pictures/pipe.jpg").c_str(), 0600), 0);

    // Starting beside real/ means its picture can appear only through a link. The file link is
    // followed, the folder link is not.
    root += "pictures/";
    EXPECT_EQ(Scan(), (std::vector<std::string>{"link.jpg", "own.jpg"}));
    // The 5 bytes of the link's target, not the length of the link itself.
    EXPECT_EQ(catalogue.PicList[0].Size, 5);
}

TEST_F(ScanFixture, OddNamesLoopsAndUnreadableFoldersDoNotStopTheWalk)
{
    const std::string longName = std::string(251, 'n') + ".jpg";  // 255 bytes
    for (const std::string& name :
         {std::string("a\nb.jpg"), std::string("-x.jpg"), std::string("\xff\xfe.jpg"), longName})
        Touch("odd/" + name);
    // Leads back to the root, so a walk that followed it would go round in circles.
    fs::create_directory_symlink(root, root + "odd/loop");
    Touch("odd/locked/hidden.jpg");
    Touch("odd/z.jpg");
    fs::permissions(root + "odd/locked", fs::perms::none);
    // Searched as a user that the folder's permissions bind.
    fs::permissions(root, fs::perms::all);
    fs::permissions(root + "odd", fs::perms::all);
    const int found = test::AsUnprivilegedUser([this] { return static_cast<int>(Scan().size()); });
    // Access is given back so that the temporary folder can be cleared away.
    fs::permissions(root + "odd/locked", fs::perms::owner_all);
    // The four odd names and z.jpg; the picture in the locked folder cannot be reached.
    EXPECT_EQ(found, 5);
    ::unlink((root + "odd/\xff\xfe.jpg").c_str());  // a name QTemporaryDir cannot remove
}

TEST_F(ScanFixture, RecordsSizesOfHiddenReadOnlyAndHugeFiles)
{
    Touch("big.jpg");
    // 4 << 30 is 4294967296, one more than 32 bits can hold; a size cut to 32 bits would be 0,
    // like that of an empty file.
    ASSERT_EQ(truncate((root + "big.jpg").c_str(), 4LL << 30), 0);  // sparse, costs nothing
    Touch(".ro.bmp");
    chmod((root + ".ro.bmp").c_str(), 0444);
    Scan();
    ASSERT_EQ(catalogue.PicList.size(), 2u);
    EXPECT_EQ(catalogue.PicList[0].FileName, ".ro.bmp");
    EXPECT_EQ(catalogue.PicList[0].Size, 1);
    EXPECT_EQ(catalogue.PicList[1].Size, 4LL << 30);
}

TEST_F(ScanFixture, RunningCountIsWrittenEveryTenthPicture)
{
    for (int i = 0; i < 25; ++i)
        Touch("p" + std::to_string(100 + i) + ".jpg");
    test::FakeObserver observer;
    ScanFolder(catalogue, root, types, trash, observer);
    ASSERT_EQ(observer.pictureCounts.size(), 3u);
    // The count is reported at pictures 1, 11 and 21; the next report would come at 31, beyond the
    // 25 here.
    EXPECT_EQ(observer.pictureCounts.back(), std::make_pair(0, 21));
}

TEST_F(ScanFixture, StopKeepsTheEntryThatDeliveredItAndNothingAfter)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"})
        Touch(name);
    // Stop checks: before *.bmp, before *.jp*g, after a, after b (stop here), ...
    EXPECT_EQ(Scan(4), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST(TrashFolders, UserTrashAndTrashAtMountRoots)
{
    const std::string userTrash = "/home/u/.local/share/Trash/";
    const std::vector<std::string> mountRoots = {"/", "/media/disk/"};
    // The user's trash counts with everything below it, and case matters. At a mount root, .Trash
    // and .Trash-1000 count, but not another user's .Trash-1001, nor the same name deeper down, as
    // in photos/.
    struct Case {
        const char* folder;
        bool skipped;
    } cases[] = {
        {"/home/u/.local/share/Trash/", true},
        {"/home/u/.local/share/Trash/files/x/", true},
        {"/home/u/.local/share/trash/", false},
        {"/media/disk/.Trash-1000/", true},
        {"/media/disk/.Trash-1000/files/", true},
        {"/media/disk/.Trash/", true},
        {"/media/disk/.Trash-1001/", false},
        {"/media/disk/photos/.Trash-1000/", false},
        {"/.Trash-1000/", true},
        {"/media/disk/.trash/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInTrash(c.folder, userTrash, mountRoots, 1000), c.skipped) << c.folder;
    EXPECT_FALSE(IsInTrash("/home/u/.local/share/Trash/", "", {}, 1000));
}

TEST_F(ScanFixture, TrashFoldersAreNotWalked)
{
    Touch("keep.jpg");
    Touch("Trash/in_trash.jpg");
    Touch(".Trash-" + std::to_string(getuid()) + "/in_root_trash.jpg");
    Touch("photos/.Trash-" + std::to_string(getuid()) + "/walked.jpg");
    // The root plays the part of a mount root, so .Trash with this user's id is skipped directly
    // below it but walked inside photos/.
    trash.RecycleFolderName = root + "Trash/";
    trash.MountRoots = {root};
    EXPECT_EQ(Scan(),
              (std::vector<std::string>{"keep.jpg", "photos/.Trash-" + std::to_string(getuid()) + "/walked.jpg"}));
}

TEST(FolderOrder, NamesCompareUpperCasedThenByBytes)
{
    EXPECT_TRUE(FolderNameLess("a.jpg", "B.jpg"));
    EXPECT_TRUE(FolderNameLess("A.jpg", "a.jpg"));  // equal upper-cased: plain bytes decide
    EXPECT_TRUE(FolderNameLess("photo.jpg", "photo_q.jpg"));
    // '_' is 0x5F, between 'Z' (0x5A) and 'a' (0x61), so folding to lower case would turn this
    // order round.
    EXPECT_TRUE(FolderNameLess("Z", "_"));  // '_' sorts after upper-case letters
    // A name is not less than itself, which std::sort requires of its comparison.
    EXPECT_FALSE(FolderNameLess("b", "b"));
}

TEST(FolderOrder, FolderIsListedInNameOrder)
{
    QTemporaryDir dir;
    // ab, AB, Ab and aB are equal when upper-cased, so their order rests on the plain bytes.
    std::vector<std::string> names = {"a.jpg", "B.jpg", "A.jpg", "photo_q.jpg", "photo.jpg",    "Z",     "_",
                                      "ab",    "AB",    "Ab",    "aB",          "\xc3\xa9.jpg", "e.jpg", "sub"};
    for (const std::string& name : names)
        test::WriteFile(test::FolderRow(dir) + name, "x");
    std::vector<std::string> listed;
    for (const FolderEntry& entry : ListFolder(test::FolderRow(dir)))
        listed.push_back(entry.name);
    // Sorted with FolderNameLess itself, so this checks that ListFolder follows the rule, not the
    // rule.
    std::sort(names.begin(), names.end(), FolderNameLess);
    EXPECT_EQ(listed, names);
}

TEST(FolderOrder, MasksMatchWholeNamesWithoutCase)
{
    // In *.jp*g the second star may span a dot: a.jp.png matches with ".pn" in its place.
    // x.jpg.txt fails because the mask has to reach the end of the name, and .png shows that a
    // star may match nothing.
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    } cases[] = {
        {"photo.JPEG", "*.jp*g", true},  {"x.jpg", "*.jp*g", true},      {"a.jp.png", "*.jp*g", true},
        {".hidden.jpg", "*.jp*g", true}, {"x.jpg.txt", "*.jp*g", false}, {"x.jpxg", "*.jp*g", true},
        {"a.BMP", "*.bmp", true},        {"abmp", "*.bmp", false},       {".png", "*.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

}  // namespace
}  // namespace orvanel
