// Carrying out a clean-up on real files: to the Trash and to a folder, the
// safety checks, Cancel, kill -9 in the middle, and undo. Every test uses a
// trash folder of its own, never the user's.

#include "engine/catalogue/FileIdentity.h"
#include "engine/cleanup/CleanupRun.h"
#include "engine/cleanup/CleanupUndo.h"
#include "engine/fileactions/PictureFileActions.h"
#include "engine/trash/TrashInfo.h"
#include "tests/results/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvanel {
namespace {

using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// `groups` pairs of files, "folder/N.jpg": each even picture is the larger
// one, kept by the default rules; each odd one is to go.
class CleanupFixture : public testing::Test {
protected:
    // Writes the files and lists them in the catalogue. Numbering goes on from the pictures
    // already there, so a second call with one group adds pictures 2 and 3 under a second folder.
    // Each call adds an even number of pictures, so the odd ones stay those to go.
    void MakePairs(int groups, const std::string& subfolder = "pictures/")
    {
        fs::create_directories(folder.Folder() + subfolder);
        catalogue.PathList.push_back(folder.Folder() + subfolder);
        const int first = catalogue.PictureCount();
        for (int i = first; i < first + 2 * groups; ++i) {
            TPicInfo picture;
            picture.FileName = std::to_string(i) + ".jpg";
            picture.PathInd = static_cast<int>(catalogue.PathList.size()) - 1;
            const std::string path = catalogue.FullPath(picture);
            WriteFile(path, Contents(i));
            picture.Size = static_cast<std::int64_t>(Contents(i).size());
            // The identity is read after the file is written; a write after this point makes the
            // run skip the file as changed.
            picture.Identity = *IdentityOfPath(path);
            catalogue.PicList.push_back(picture);
            if (i % 2 == 1)
                catalogue.PairList.push_back({i - 1, i, 90});
        }
    }
    // Made from the number alone, so a test can work out again what any file must hold. Picture 1
    // gives ten 'b' and "1", 11 bytes, against 21 for picture 0. The number at the end tells apart
    // pictures that share a letter, such as 1 and 27.
    static std::string Contents(int picture)
    {
        return std::string(picture % 2 == 0 ? 20 : 10, 'a' + picture % 26) + std::to_string(picture);
    }
    // Gathers the facts anew at each call but takes the identities from the catalogue, so a file
    // altered between MakePairs and here still counts as altered when the plan is run.
    CleanupPlan Plan() const { return PlanCleanup(catalogue, GatherPictureFacts(catalogue, {}), CleanupSettings{}); }
    std::string Trash() const { return folder.Folder() + "data/Trash"; }

    TemporaryFolder folder;
    Catalogue catalogue;
};

// Asks for the stop from inside the run: FileDone notes the running total, and IsCanceled answers
// yes once it reaches the given number.
class CancelAfter : public CleanupObserver {
public:
    explicit CancelAfter(int files) : files_(files) {}
    void FileDone(int filesDone, int, std::int64_t, std::int64_t) override { done_ = filesDone; }
    bool IsCanceled() override { return done_ >= files_; }

private:
    int files_;
    int done_ = 0;
};

TEST_F(CleanupFixture, MovesToTheTrashAndUndoPutsBackAllButATakenPlace)
{
    MakePairs(3);
    CleanupObserver observer;
    TrashCan trash(Trash());
    const CleanupReport report = RunCleanup(catalogue, Plan(), {}, observer, trash);
    ASSERT_EQ(report.moved.size(), 3u);
    EXPECT_TRUE(report.skipped.empty());
    // The files moved are 1, 3 and 5, each ten letters and one digit.
    EXPECT_EQ(report.BytesMoved(), 3 * 11);
    for (const MovedFile& file : report.moved) {
        EXPECT_EQ(file.picture % 2, 1);
        EXPECT_FALSE(fs::exists(file.originalPath));
        EXPECT_EQ(ReadFile(file.now.path), Contents(file.picture));
        EXPECT_TRUE(
            ReadFile(file.now.infoPath).starts_with("[Trash Info]\nPath=" + PercentEncodedPath(file.originalPath)));
    }
    for (int kept : {0, 2, 4})
        EXPECT_EQ(ReadFile(catalogue.FullPath(kept)), Contents(kept));
    // Each pair loses its odd picture, so no pair is left. The pictures keep their numbers, which
    // the calls of FullPath below rely on.
    RemovePicturesFromResults(catalogue, report.MovedPictures());
    EXPECT_TRUE(catalogue.PairList.empty());

    // A new file now holds the place picture 3 came from. Undo must leave it alone, report the one
    // problem and still bring back 1 and 5.
    WriteFile(catalogue.FullPath(3), "newcomer");
    const UndoReport undo = UndoCleanup(report.moved);
    EXPECT_EQ(undo.restored, 2);
    ASSERT_EQ(undo.problems.size(), 1u);
    EXPECT_EQ(undo.problems[0].failure, UndoFailure::PlaceTaken);
    EXPECT_EQ(ReadFile(catalogue.FullPath(3)), "newcomer");
    for (int back : {1, 5})
        EXPECT_EQ(ReadFile(catalogue.FullPath(back)), Contents(back));
    // The file that could not go back keeps its trash info, so its origin remains on record.
    EXPECT_EQ(fs::directory_iterator(Trash() + "/info")->path().filename(), "3.jpg.trashinfo");
}

TEST_F(CleanupFixture, ChangedOrVanishedFilesAreSkippedAndKeptPicturesGuardTheirGroup)
{
    MakePairs(4);
    WriteFile(catalogue.FullPath(1), Contents(1));  // rewritten: a new change time
    fs::remove(catalogue.FullPath(3));
    fs::remove(catalogue.FullPath(4));  // the kept picture of the third pair
    CleanupObserver observer;
    TrashCan trash(Trash());
    const CleanupReport report = RunCleanup(catalogue, Plan(), {}, observer, trash);
    ASSERT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(report.skipped[0].reason, SkipReason::Changed);
    EXPECT_EQ(report.skipped[1].reason, SkipReason::Vanished);
    // Picture 5 itself is untouched, but with 4 gone it is the last of its group, so it must stay.
    EXPECT_EQ(report.skipped[2].reason, SkipReason::NoKeptPicture);
    EXPECT_EQ(ReadFile(catalogue.FullPath(1)), Contents(1));
    EXPECT_EQ(ReadFile(catalogue.FullPath(5)), Contents(5));
    ASSERT_EQ(report.moved.size(), 1u);
    EXPECT_EQ(report.moved[0].picture, 7);
}

TEST_F(CleanupFixture, ALinkMovesAsALink)
{
    MakePairs(1);
    fs::rename(catalogue.FullPath(1), folder.Folder() + "target.jpg");
    fs::create_symlink(folder.Folder() + "target.jpg", catalogue.FullPath(1));
    // MakePairs recorded the plain file that stood here; without the link's own identity the run
    // would take the link for a changed file.
    catalogue.PicList[1].Identity = *IdentityOfPath(catalogue.FullPath(1));  // as a search would find it
    CleanupObserver observer;
    TrashCan trash(Trash());
    const CleanupReport report = RunCleanup(catalogue, Plan(), {}, observer, trash);
    ASSERT_EQ(report.moved.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(report.moved[0].now.path));
    EXPECT_EQ(ReadFile(folder.Folder() + "target.jpg"), Contents(1));
}

TEST_F(CleanupFixture, CancelLeavesEachFileMovedAndListedOrUntouched)
{
    MakePairs(10);
    CancelAfter observer(3);
    TrashCan trash(Trash());
    const CleanupReport report = RunCleanup(catalogue, Plan(), {}, observer, trash);
    EXPECT_TRUE(report.canceled);
    ASSERT_EQ(report.moved.size(), 3u);
    for (int picture = 0; picture < catalogue.PictureCount(); ++picture) {
        // Moves follow the order of the plan, so a stop after three files means exactly the first
        // three odd pictures.
        const bool listed = picture == 1 || picture == 3 || picture == 5;
        EXPECT_EQ(fs::exists(catalogue.FullPath(picture)), !listed) << picture;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Trash() + "/files"), fs::directory_iterator()), 3);
}

TEST_F(CleanupFixture, MoveToAFolderNeverReplacesAndUndoBringsThemBack)
{
    MakePairs(1, "one/");
    MakePairs(1, "two/");
    // The second folder's files take the first folder's names.
    catalogue.PicList[2].FileName = "0.jpg";
    catalogue.PicList[3].FileName = "1.jpg";
    fs::rename(folder.Folder() + "two/2.jpg", folder.Folder() + "two/0.jpg");
    fs::rename(folder.Folder() + "two/3.jpg", folder.Folder() + "two/1.jpg");
    // The identities are read again after the renaming, so that the taken name is the one reason
    // left to skip a file.
    for (int picture : {2, 3})
        catalogue.PicList[picture].Identity = *IdentityOfPath(catalogue.FullPath(picture));
    fs::create_directory(folder.Folder() + "target");
    CleanupObserver observer;
    TrashCan trash(Trash());
    // With false the files go to the folder named instead of the trash. Picture 1 arrives first as
    // 1.jpg; picture 3 has the same name by now and must stay where it is.
    const CleanupReport report = RunCleanup(catalogue, Plan(), {false, folder.Folder() + "target"}, observer, trash);
    ASSERT_EQ(report.moved.size(), 1u);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].reason, SkipReason::NameTaken);
    EXPECT_EQ(ReadFile(folder.Folder() + "target/1.jpg"), Contents(1));
    EXPECT_EQ(ReadFile(folder.Folder() + "two/1.jpg"), Contents(3));
    // A move to a folder does not even create the trash.
    EXPECT_FALSE(fs::exists(Trash()));
    EXPECT_EQ(UndoCleanup(report.moved).restored, 1);
    EXPECT_EQ(ReadFile(folder.Folder() + "one/1.jpg"), Contents(1));
}

TEST_F(CleanupFixture, KillNineInTheMiddleLosesNothing)
{
    MakePairs(300);
    // Made once, before any child starts, and used for all three rounds, which is why each round
    // has to put its files back.
    const CleanupPlan plan = Plan();
    const std::string files = Trash() + "/files";
    for (const int killAfter : {1, 40, 150}) {
        // The run happens in a process of its own so that it can be killed at any instant. Its
        // report dies with it, and the parent judges by the disk alone.
        const pid_t child = ::fork();
        if (child == 0) {
            CleanupObserver observer;
            TrashCan trash(Trash());
            RunCleanup(catalogue, plan, {}, observer, trash);
            ::_exit(0);
        }
        // Killed once at least `killAfter` files have reached the trash.
        for (int wait = 0; wait < 5000; ++wait) {
            // Until the first move the folder may not exist, and it changes while it is counted;
            // the error code keeps opening it from throwing.
            std::error_code none;
            if (fs::exists(files, none) &&
                std::distance(fs::directory_iterator(files, none), fs::directory_iterator()) >= killAfter)
                break;
            // 5000 waits of 200 microseconds add up to at least one second, after which the child
            // is killed however far it got.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        for (int picture = 1; picture < catalogue.PictureCount(); picture += 2) {
            const std::string original = catalogue.FullPath(picture);
            const std::string name = catalogue.PicList[picture].FileName;
            // Each odd picture must be whole in exactly one of two places: at its origin and not
            // in the trash, or in the trash along with an info naming its origin.
            if (fs::exists(original)) {
                EXPECT_EQ(ReadFile(original), Contents(picture));
                EXPECT_FALSE(fs::exists(files + "/" + name));
                continue;
            }
            EXPECT_EQ(ReadFile(files + "/" + name), Contents(picture)) << name;
            // A file in the trash must have its info whatever the moment of the kill, since
            // nothing else would tell where it belongs.
            EXPECT_TRUE(ReadFile(Trash() + "/info/" + name + ".trashinfo")
                            .starts_with("[Trash Info]\nPath=" + PercentEncodedPath(original) + "\nDeletionDate="))
                << name;
        }
        // Put everything back for the next round, from the trash infos.
        for (int picture = 1; picture < catalogue.PictureCount(); picture += 2) {
            const std::string name = catalogue.PicList[picture].FileName;
            if (fs::exists(files + "/" + name)) {
                // The two paths are put together from the file name, so restoring needs nothing
                // from the killed run; 0 means success.
                ASSERT_EQ(TrashCan::Restore({files + "/" + name, Trash() + "/info/" + name + ".trashinfo"},
                                            catalogue.FullPath(picture)),
                          0);
            }
        }
        // Also clears any info left without its file, so that the next round starts with no trash
        // at all.
        fs::remove_all(Trash());
    }
}

}  // namespace
}  // namespace orvanel
