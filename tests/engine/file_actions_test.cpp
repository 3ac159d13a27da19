// Moving and deleting real files in temporary folders, and taking a picture's
// pairs out of the results.

#include "tests/engine/ChildProcess.h"
#include "engine/fileactions/FileActions.h"
#include "engine/fileactions/PictureFileActions.h"
#include "tests/results/FivePairCatalogue.h"
#include "tests/results/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvanel {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The errno a file action failed with; 0 when it worked.
int ErrnoOf(const std::optional<Error>& error)
{
    // An empty optional becomes 0, so one comparison covers success and the exact failure alike.
    return error ? error->code : 0;
}

TEST(FileActions, MoveWithinAFileSystemKeepsTheFile)
{
    TemporaryFolder folder;
    fs::create_directory(folder.Path() / "to");
    WriteFile(folder.Path() / "a.jpg", "picture");
    // The folder goes in without a trailing slash; MoveTargetPath supplies the separator.
    const std::string target = MoveTargetPath((folder.Path() / "to").string(), "a.jpg");
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace(folder.Folder() + "a.jpg", target)), 0);
    EXPECT_FALSE(fs::exists(folder.Path() / "a.jpg"));
    EXPECT_EQ(ReadFile(folder.Path() / "to" / "a.jpg"), "picture");
}

TEST(FileActions, MoveNeverReplacesAFile)
{
    TemporaryFolder folder;
    fs::create_directory(folder.Path() / "to");
    WriteFile(folder.Path() / "a.jpg", "mine");
    WriteFile(folder.Path() / "to" / "a.jpg", "theirs");
    // A plain rename would silently replace the target, so the refusal has to come with both
    // contents intact.
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace(folder.Folder() + "a.jpg", folder.Folder() + "to/a.jpg")), EEXIST);
    EXPECT_EQ(ReadFile(folder.Path() / "a.jpg"), "mine");
    EXPECT_EQ(ReadFile(folder.Path() / "to" / "a.jpg"), "theirs");
    // Onto itself: the name is taken by the file itself.
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace(folder.Folder() + "a.jpg", folder.Folder() + "a.jpg")), EEXIST);
    EXPECT_EQ(ReadFile(folder.Path() / "a.jpg"), "mine");
}

TEST(FileActions, MoveOfAMissingFileSaysSo)
{
    TemporaryFolder folder;
    EXPECT_FALSE(FileExistsAt(folder.Folder() + "gone.jpg"));
    const std::optional<Error> error = MoveFileNoReplace(folder.Folder() + "gone.jpg", folder.Folder() + "b.jpg");
    ASSERT_TRUE(error);
    // The message carries the bare file name without its folder, so the expected text does not
    // depend on where the temporary folder lies.
    EXPECT_EQ(UserMessage(*error), "Cannot move file gone.jpg\n\rError code = 2");  // ENOENT
    EXPECT_FALSE(fs::exists(folder.Path() / "b.jpg"));
    // A missing source and a missing target folder at once still give ENOENT.
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace(folder.Folder() + "gone.jpg", folder.Folder() + "nofolder/b.jpg")), ENOENT);
}

// Gives each test two folders on different file systems. A rename cannot cross that border, so a
// move has to copy the file and then remove the source, and the tests look at what is left when
// one of these steps fails or is interrupted.
class AcrossFileSystems : public testing::Test {
protected:
    void SetUp() override
    {
        struct stat tmp {
        }, shm{};
        // Equal st_dev values mean one file system, where a rename would do and the copy would go
        // untested. A skip in SetUp also keeps the test body from running, so the bodies can use
        // other_ without a null check.
        if (::stat(fs::temp_directory_path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 ||
            tmp.st_dev == shm.st_dev)
            GTEST_SKIP() << "/dev/shm is not another file system here";
        other_ = std::make_unique<TemporaryFolder>("/dev/shm");
    }
    TemporaryFolder local_;
    // Held by pointer because it is made only once /dev/shm has proved to be another file system;
    // it stays null in a skipped test.
    std::unique_ptr<TemporaryFolder> other_;
};

TEST_F(AcrossFileSystems, MoveCopiesContentsModeAndTimeThenRemovesTheSource)
{
    // 3 * 1048576 + 17 is 3145745 bytes, an odd number and so no multiple of an even block size:
    // the last block is a short one, and a lost tail would show.
    const std::string contents(3 * 1024 * 1024 + 17, 'x');  // more than one copy block
    const fs::path source = local_.Path() / "big.jpg";
    WriteFile(source, contents);
    ::chmod(source.c_str(), 0640);
    // The first entry is the access time, the second the modification time. They differ so that
    // swapping them would be noticed, and both lie far enough back that the time of a fresh copy
    // cannot pass for them.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);

    EXPECT_EQ(ErrnoOf(MoveFileNoReplace(source.string(), MoveTargetPath(other_->Path().string(), "big.jpg"))), 0);
    const fs::path target = other_->Path() / "big.jpg";
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFile(target), contents);
    struct stat moved {};
    ASSERT_EQ(::stat(target.c_str(), &moved), 0);
    // The mask strips the file type bits from st_mode and leaves the permission, set-id and sticky
    // bits.
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
    EXPECT_EQ(moved.st_mtim.tv_sec, 1200000000);
}

TEST_F(AcrossFileSystems, MoveOntoATakenNameLeavesBothFiles)
{
    WriteFile(local_.Path() / "a.jpg", "mine");
    WriteFile(other_->Path() / "a.jpg", "theirs");
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace((local_.Path() / "a.jpg").string(), other_->Folder() + "a.jpg")), EEXIST);
    EXPECT_EQ(ReadFile(local_.Path() / "a.jpg"), "mine");
    EXPECT_EQ(ReadFile(other_->Path() / "a.jpg"), "theirs");
}

// Removing a file needs write permission on its folder, not on the file. With the folder locked
// the source can still be read and copied, but the last step fails, and the move then has to take
// its finished copy back.
TEST_F(AcrossFileSystems, UnremovableSourceLeavesNoCopyBehind)
{
    fs::create_directory(local_.Path() / "locked");
    WriteFile(local_.Path() / "locked" / "a.jpg", "picture");
    {
        // The guard lives only in this block: it spans the move and is gone before the files are
        // checked.
        LockedFolder lock(local_.Path() / "locked");
        if (!lock.Locked())
            GTEST_SKIP() << "cannot lock a folder here";
        const int error =
            ErrnoOf(MoveFileNoReplace((local_.Path() / "locked" / "a.jpg").string(), other_->Folder() + "a.jpg"));
        // Missing write permission on the folder gives EACCES, an immutable folder gives EPERM;
        // either is a proper refusal.
        EXPECT_TRUE(error == EACCES || error == EPERM) << error;
    }
    EXPECT_EQ(ReadFile(local_.Path() / "locked" / "a.jpg"), "picture");
    EXPECT_FALSE(fs::exists(other_->Path() / "a.jpg"));
}

TEST_F(AcrossFileSystems, UnreadableSourceLeavesNoTarget)
{
    WriteFile(local_.Path() / "a.jpg", "picture");
    fs::permissions(local_.Path() / "a.jpg", fs::perms::none);
    // Both folders are opened to everyone so that the file's own mode is the only obstacle.
    // Otherwise EACCES could come from a folder, and the test would say nothing about an
    // unreadable source.
    fs::permissions(local_.Path(), fs::perms::all);
    fs::permissions(other_->Path(), fs::perms::all);
    const int error = test::AsUnprivilegedUser(
        [&] { return ErrnoOf(MoveFileNoReplace((local_.Path() / "a.jpg").string(), other_->Folder() + "a.jpg")); });
    EXPECT_EQ(error, EACCES);
    // Asking whether a file exists needs access to its folder only, so this works although the
    // file has no permissions.
    EXPECT_TRUE(fs::exists(local_.Path() / "a.jpg"));
    EXPECT_FALSE(fs::exists(other_->Path() / "a.jpg"));
}

TEST_F(AcrossFileSystems, KilledMoveLeavesTheSourceAndNoPartialTarget)
{
    // 16 MiB, enough for the longer delays to land inside the copy. The i / 4096 term shifts the
    // pattern from one page to the next: i * 7 alone repeats every 256 bytes, while here offset 0
    // holds 0 and offset 4096 holds 28673 mod 256 = 1. A hole or a page put in its neighbour's
    // place therefore shows.
    std::string contents(16 << 20, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 7 + i / 4096);
    const fs::path source = local_.Path() / "big.jpg", target = other_->Path() / "big.jpg";
    // From before the copy starts to after the move has ended.
    for (const int delayMicroseconds : {0, 300, 1000, 3000, 6000, 12000, 25000, 60000, 200000}) {
        WriteFile(source, contents);
        const pid_t child = ::fork();
        // The move runs in a child so that SIGKILL, which no process can catch, ends it without
        // any cleanup. _exit leaves without running the destructors and exit handlers inherited
        // from the test process.
        if (child == 0) {
            MoveFileNoReplace(source.string(), target.string());
            ::_exit(0);
        }
        // This must come before the kill: a failed fork returns -1, and kill(-1, SIGKILL) would go
        // to every process this user may signal.
        ASSERT_GT(child, 0);
        ::usleep(delayMicroseconds);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // The child has been waited for, so nothing changes the folders any more. Both files may
        // exist, when the kill fell between finishing the target and removing the source; neither
        // existing would mean the picture is lost.
        const bool sourceLeft = fs::exists(source), targetMade = fs::exists(target);
        EXPECT_TRUE(sourceLeft || targetMade) << delayMicroseconds;
        if (sourceLeft) {
            // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both 16 MiB strings on a
            // failure.
            EXPECT_TRUE(ReadFile(source) == contents) << "source changed, " << delayMicroseconds;
        }
        if (targetMade) {
            EXPECT_TRUE(ReadFile(target) == contents) << "partial target, " << delayMicroseconds;
        }
        // Any entry but the target itself, such as a half-written file under a temporary name,
        // counts as left behind.
        for (const auto& entry : fs::directory_iterator(other_->Path()))
            EXPECT_EQ(entry.path(), target) << "left behind, " << delayMicroseconds;
        // One of the two is often missing here; fs::remove then just returns false, and the next
        // delay starts with empty folders.
        fs::remove(source);
        fs::remove(target);
    }
}

// Moves `source` to `target` on a thread and, once the copy has read its
// first megabyte (as /proc/self/fdinfo tells), calls `meddle`. The errno of
// the move.
int MoveWhileMeddling(const fs::path& source, const fs::path& target, const std::function<void()>& meddle)
{
    // Both threads use done while the move runs, so it is atomic. The plain error is written
    // before done is set and read only after the join, which makes the write visible.
    std::atomic<bool> done{false};
    int error = 0;
    // A jthread joins when destroyed, so an exception from the directory walk below cannot leave
    // the mover running on dead references.
    std::jthread mover([&] {
        error = ErrnoOf(MoveFileNoReplace(source.string(), target.string()));
        done = true;
    });
    bool meddled = false;
    // Polls without sleeping, to catch the copy in the middle; it ends after one meddling or when
    // the move is over.
    while (!done && !meddled) {
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            // Each entry is a link to the path of an open file. A descriptor may be closed between
            // the listing and this read; the error is then dropped, and the empty path that comes
            // back does not match the source.
            if (fs::read_symlink(entry.path(), ignored) != source)
                continue;
            std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
            std::string key;
            long long position = 0;
            info >> key >> position;
            // From offset 1048576 on, the first bytes of the source have been read, so an edit
            // there comes too late for the copy. If the fdinfo file could not be read, key is
            // empty and the test fails here.
            if (key == "pos:" && position >= (1 << 20)) {
                meddle();
                meddled = true;
                break;
            }
        }
    }
    mover.join();
    EXPECT_TRUE(meddled) << "the copy ended before it could be meddled with";
    return error;
}

TEST_F(AcrossFileSystems, SourceChangedDuringTheCopyIsKeptBesideTheCopy)
{
    // 96 MiB keeps the copy going long enough for the polling loop to find its descriptor.
    const std::string contents(96 << 20, 'a');
    const fs::path source = local_.Path() / "big.jpg", target = other_->Path() / "big.jpg";
    const struct {
        const char* name;
        std::function<void()> meddle;
        std::string sourceAfter;
    } cases[] = {
        {"renamed over",
         [&] {
             // The rename gives the name to a new file, while the mover's open descriptor still
             // reads the old one to its end.
             WriteFile(local_.Path() / "other.jpg", "another picture");
             fs::rename(local_.Path() / "other.jpg", source);
         },
         "another picture"},
        {"edited where already copied",
         [&] {
             // Opening for both reading and writing keeps the contents; opening for output alone
             // would empty the file first.
             std::fstream file(source, std::ios::in | std::ios::out | std::ios::binary);
             file.write("EDIT", 4);
         },
         "EDIT" + contents.substr(4)},
        {"cut short", [&] { fs::resize_file(source, 1000); }, contents.substr(0, 1000)},
    };
    for (const auto& c : cases) {
        WriteFile(source, contents);
        // ESTALE tells that the source is no longer the file that was copied. Removing it would
        // destroy the only place holding the change, so both files stay.
        EXPECT_EQ(MoveWhileMeddling(source, target, c.meddle), ESTALE) << c.name;
        ASSERT_TRUE(fs::exists(source)) << c.name;
        EXPECT_TRUE(ReadFile(source) == c.sourceAfter) << c.name;
        ASSERT_TRUE(fs::exists(target)) << c.name;
        // Only a replaced file has a predictable copy. An edit or a cut in place changes the very
        // file being read, so there the target is only required to exist.
        if (c.sourceAfter == "another picture") {
            EXPECT_TRUE(ReadFile(target) == contents) << "the replaced file is kept whole";
        }
        fs::remove(source);
        fs::remove(target);
    }
}

TEST_F(AcrossFileSystems, LeftoversOfKilledMovesAreRemovedByTheNextMove)
{
    // A child that exits at once yields a process id with no process behind it. It must be waited
    // for, since a zombie still counts as existing.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // Each of the other three names misses one condition for removal: ofUs belongs to a living
    // process, recent is not old enough, and other has no process id in its name. Only ofGone
    // meets them all.
    const std::string ofGone = ".orvanel-move-" + std::to_string(gone) + "-abcdef",
                      ofUs = ".orvanel-move-" + std::to_string(::getpid()) + "-abcdef",
                      recent = ".orvanel-move-" + std::to_string(gone) + "-ghijkl", other = ".orvanel-move-notes";
    for (const std::string& name : {ofGone, ofUs, recent, other})
        WriteFile(other_->Path() / name, "part of a copy");
    // Two minutes back counts as old; recent is left out of the loop below and keeps its present
    // time.
    const struct timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    for (const std::string& name : {ofGone, ofUs, other})
        ::utimensat(AT_FDCWD, (other_->Path() / name).c_str(), old, 0);

    WriteFile(local_.Path() / "a.jpg", "picture");
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace((local_.Path() / "a.jpg").string(), other_->Folder() + "a.jpg")), 0);
    EXPECT_FALSE(fs::exists(other_->Path() / ofGone));
    for (const std::string& name : {ofUs, recent, other})
        EXPECT_TRUE(fs::exists(other_->Path() / name)) << name;
}

TEST_F(AcrossFileSystems, ALinkMovesAsALink)
{
    WriteFile(local_.Path() / "target.jpg", "picture");
    // The link holds an absolute path, so it still leads to the picture from the other file
    // system.
    fs::create_symlink(local_.Path() / "target.jpg", local_.Path() / "link.jpg");
    EXPECT_EQ(ErrnoOf(MoveFileNoReplace((local_.Path() / "link.jpg").string(), other_->Folder() + "link.jpg")), 0);
    EXPECT_TRUE(fs::is_symlink(other_->Path() / "link.jpg"));
    EXPECT_EQ(fs::read_symlink(other_->Path() / "link.jpg"), local_.Path() / "target.jpg");
    // symlink_status looks at the link itself, so a leftover link would be seen even if it led
    // nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(local_.Path() / "link.jpg")));
    EXPECT_EQ(ReadFile(local_.Path() / "target.jpg"), "picture");
}

TEST(FileActions, DeleteRemovesReadOnlyFilesToo)
{
    TemporaryFolder folder;
    const fs::path file = folder.Path() / "a.jpg";
    WriteFile(file, "picture");
    // On Linux the folder's permissions decide about removal, so a read-only file is no obstacle.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(FileExistsAt(file.string()));
    EXPECT_EQ(ErrnoOf(DeleteFilePermanently(file.string())), 0);
    EXPECT_FALSE(fs::exists(file));
    const std::optional<Error> error = DeleteFilePermanently(file.string());
    ASSERT_TRUE(error);
    EXPECT_EQ(UserMessage(*error), "Cannot delete file a.jpg\n\rError code = 2");  // ENOENT
}

TEST(FileActions, FailedDeleteKeepsTheFileAndItsPermissions)
{
    TemporaryFolder folder;
    fs::create_directory(folder.Path() / "locked");
    const fs::path file = folder.Path() / "locked" / "a.jpg";
    WriteFile(file, "picture");
    // A delete that made the file writable first would have to undo that on failure; the read-only
    // mode lets the last check see it.
    fs::permissions(file, fs::perms::owner_read);
    {
        LockedFolder lock(folder.Path() / "locked");
        if (!lock.Locked())
            GTEST_SKIP() << "cannot lock a folder here";
        const int error = ErrnoOf(DeleteFilePermanently(file.string()));
        EXPECT_TRUE(error == EACCES || error == EPERM) << error;
    }
    EXPECT_EQ(ReadFile(file), "picture");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST(FileActions, DeletingALinkLeavesItsTargetAlone)
{
    TemporaryFolder folder;
    WriteFile(folder.Path() / "target.jpg", "picture");
    // Changing permissions through a link affects its target, so the read-only mode would reveal a
    // delete that touched the target first.
    fs::permissions(folder.Path() / "target.jpg", fs::perms::owner_read);
    fs::create_symlink(folder.Path() / "target.jpg", folder.Path() / "link.jpg");
    EXPECT_EQ(ErrnoOf(DeleteFilePermanently((folder.Path() / "link.jpg").string())), 0);
    EXPECT_EQ(ReadFile(folder.Path() / "target.jpg"), "picture");
    EXPECT_EQ(fs::status(folder.Path() / "target.jpg").permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST(FileActions, FoldersAreNotFiles)
{
    TemporaryFolder folder;
    EXPECT_FALSE(FileExistsAt(folder.Path().string()));
    EXPECT_EQ(MoveTargetPath("/a", "b.jpg"), "/a/b.jpg");
    // A slash is added only where the folder lacks one, so "/" gives "/b.jpg" and not "//b.jpg".
    EXPECT_EQ(MoveTargetPath("/a/", "b.jpg"), "/a/b.jpg");
    EXPECT_EQ(MoveTargetPath("/", "b.jpg"), "/b.jpg");
}

// The five-pair catalogue of FivePairCatalogue.h.
class PictureActions : public testing::Test {
protected:
    void SetUp() override { FillFivePairCatalogue(catalogue_, folder_); }

    // The member hides the helper of the same name, so the call has to be qualified.
    std::vector<double> Similarities() const { return testing_support::Similarities(catalogue_); }

    // The five similarities differ, so comparing the list shows a dropped pair as well as a
    // changed order.
    void ExpectUnchanged() const { EXPECT_EQ(Similarities(), (std::vector<double>{90, 80, 70, 60, 50})); }

    TemporaryFolder folder_;
    Catalogue catalogue_;
};

// The errno a picture action failed with, 0 when it worked.
int ErrorCode(const std::optional<Error>& error)
{
    return error ? error->code : 0;
}

TEST_F(PictureActions, RemovingAPictureDropsItsPairsOnEitherSideKeepingTheOrder)
{
    // Picture 0 is in the pairs 90, 80 and 60, which leaves 70 and 50.
    RemovePictureFromResults(catalogue_, 0);
    EXPECT_EQ(Similarities(), (std::vector<double>{70, 50}));
    // Pairs refer to pictures by index, so the picture's entry stays; erasing it would make the
    // remaining pairs point at the wrong pictures.
    EXPECT_EQ(catalogue_.PicList.size(), 5u);  // nothing renumbered
    EXPECT_EQ(catalogue_.PairList[1].PicIndex1, 3);

    RemovePictureFromResults(catalogue_, 1);
    RemovePictureFromResults(catalogue_, 4);
    EXPECT_TRUE(catalogue_.PairList.empty());
}

TEST_F(PictureActions, RemovingAnUnknownPictureChangesNothing)
{
    // The pictures have indexes 0 to 4, so 5 is the first one past the end and -1 lies before the
    // start.
    RemovePictureFromResults(catalogue_, 5);
    RemovePictureFromResults(catalogue_, -1);
    ExpectUnchanged();
    for (int picIndex : {5, -1})
        EXPECT_EQ(DeletePicture(catalogue_, picIndex)->kind, ErrorKind::NotInResults);
    ExpectUnchanged();
}

TEST(SelectionAfterRemoval, SameRowOrTheLastOrNone)
{
    // Takes the selected row and the number of rows left, and gives the smaller of row and count -
    // 1: row 4 with 2 left gives 1, and with none left the result is -1, no selection.
    EXPECT_EQ(SelectionAfterRemoval(2, 5), 2);
    EXPECT_EQ(SelectionAfterRemoval(4, 5), 4);
    EXPECT_EQ(SelectionAfterRemoval(4, 2), 1);  // the removed rows were the last ones
    EXPECT_EQ(SelectionAfterRemoval(0, 1), 0);
    EXPECT_EQ(SelectionAfterRemoval(3, 0), -1);
}

TEST_F(PictureActions, DeleteRemovesTheFileAndItsPairs)
{
    // Picture 3 is in the pairs 60 and 50.
    ASSERT_EQ(ErrorCode(DeletePicture(catalogue_, 3)), 0);
    EXPECT_FALSE(fs::exists(folder_.Path() / "p3.jpg"));
    EXPECT_EQ(Similarities(), (std::vector<double>{90, 80, 70}));
}

TEST_F(PictureActions, DeleteOfAFileRemovedBehindOurBackChangesNothing)
{
    fs::remove(folder_.Path() / "p3.jpg");
    // The pairs go only after the file has been deleted, so a failure leaves the results as they
    // were.
    EXPECT_EQ(ErrorCode(DeletePicture(catalogue_, 3)), ENOENT);
    ExpectUnchanged();
}

TEST_F(PictureActions, NamesThatAreNotUtf8AreMovedAndDeleted)
{
    const std::string name = "caf\xE9.jpg";  // Latin-1, not UTF-8
    WriteFile(folder_.Path() / name, "latin");
    TPicInfo picture;
    picture.FileName = name;
    // Five pictures are there already, so this one gets index 5, and its pair with picture 0 is
    // the sixth.
    catalogue_.PicList.push_back(picture);
    catalogue_.PairList.push_back({5, 0, 40});
    TemporaryFolder target;
    ASSERT_EQ(ErrnoOf(MoveFileNoReplace(catalogue_.FullPath(5), MoveTargetPath(target.Folder(), name))), 0);
    EXPECT_EQ(ReadFile(target.Path() / name), "latin");
    // The move worked on paths alone and left the catalogue as it was, so the file is put back for
    // the delete to find.
    WriteFile(folder_.Path() / name, "again");
    ASSERT_EQ(ErrorCode(DeletePicture(catalogue_, 5)), 0);
    EXPECT_FALSE(fs::exists(folder_.Path() / name));
    // Six pairs less the one of picture 5.
    EXPECT_EQ(catalogue_.PairList.size(), 5u);
}

}  // namespace
}  // namespace orvanel
