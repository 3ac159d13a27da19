// The move and delete buttons from click to refresh, on real files, with the
// dialogs answered by the test.

#include "results/PictureActionFlow.h"
#include "tests/results/FivePairCatalogue.h"
#include "tests/results/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orvanel {
namespace {

using namespace testing_support;

// The five-pair catalogue of FivePairCatalogue.h.
class PictureActionFlow : public testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each one gets its own folder, files and
    // catalogue. The prompts write their text to shown_ with a prefix for the kind of dialog, so a
    // test can check wording, order and absence together.
    void SetUp() override
    {
        FillFivePairCatalogue(catalogue_, folder_);

        prompts_.showError = [this](const std::string& text) { shown_.push_back("error: " + text); };
        prompts_.showInformation = [this](const std::string& text) { shown_.push_back("information: " + text); };
        // The answer is read when the question is asked, so a test may change answerYes_ after
        // SetUp. The folder picker below works the same way.
        prompts_.confirm = [this](const std::string& text) {
            shown_.push_back("question: " + text);
            return answerYes_;
        };
        prompts_.pickFolder = [this](const std::string& caption) {
            shown_.push_back("picker: " + caption);
            return chosenFolder_;
        };
    }

    // The move button as the window runs it, with the file operation in between.
    FileActionOutcome MoveSelectedPicture(int row, PairSide side)
    {
        // An empty plan means that there is nothing to move, and the default outcome returned then
        // asks for no refresh.
        const std::optional<ChosenMove> move = PlanMoveOfSelectedPicture(catalogue_, row, side, prompts_);
        if (!move)
            return {};
        // The move runs while the arguments are evaluated, so FinishMove sees its result and
        // decides between dropping the pairs and showing an error.
        return FinishMove(catalogue_, row, *move, MoveFileNoReplace(move->source, move->target), prompts_);
    }

    std::vector<double> Similarities() const { return testing_support::Similarities(catalogue_); }

    // The five similarities differ, so this notices a missing pair as well as a changed order.
    void ExpectUnchanged() const { EXPECT_EQ(Similarities(), (std::vector<double>{90, 80, 70, 60, 50})); }

    TemporaryFolder folder_;
    Catalogue catalogue_;
    FileActionPrompts prompts_;
    std::vector<std::string> shown_;
    bool answerYes_ = true;
    // Left empty, it stands for a picker that was cancelled.
    std::optional<std::string> chosenFolder_;
};

using Strings = std::vector<std::string>;

TEST_F(PictureActionFlow, NothingHappensWithoutASelectedPair)
{
    // -1 is no selection, and 5 is one past the last of the five rows.
    for (int row : {-1, 5}) {
        EXPECT_FALSE(DeleteSelectedPicture(catalogue_, row, PairSide::Left, prompts_).refresh);
        EXPECT_FALSE(MoveSelectedPicture(row, PairSide::Right).refresh);
        EXPECT_FALSE(SelectedPicturePath(catalogue_, row, PairSide::Left));
    }
    catalogue_.PairList.clear();
    EXPECT_FALSE(DeleteSelectedPicture(catalogue_, 0, PairSide::Left, prompts_).refresh);
    // Neither a question nor an error may appear, as there is no picture to name.
    EXPECT_TRUE(shown_.empty());
}

TEST_F(PictureActionFlow, EachSideActsOnItsOwnPicture)
{
    EXPECT_EQ(*SelectedPicturePath(catalogue_, 1, PairSide::Left), folder_.Folder() + "p2.jpg");
    EXPECT_EQ(*SelectedPicturePath(catalogue_, 1, PairSide::Right), folder_.Folder() + "p0.jpg");
    std::swap(catalogue_.PairList[1].PicIndex1, catalogue_.PairList[1].PicIndex2);  // the swap button
    EXPECT_EQ(*SelectedPicturePath(catalogue_, 1, PairSide::Left), folder_.Folder() + "p0.jpg");
    // The question names the picture, so refusing it shows which side was used without losing the
    // file.
    answerYes_ = false;
    DeleteSelectedPicture(catalogue_, 1, PairSide::Left, prompts_);
    EXPECT_EQ(shown_, Strings{"question: Do you really want to delete\n\rp0.jpg"});
}

TEST_F(PictureActionFlow, DeleteAsksThenRemovesTheFileAndAllItsRows)
{
    // p0 is in rows 0, 1 and 3, so the pairs with 90, 80 and 60 go and 70 and 50 stay. Row 3 is
    // limited to the last of the two rows left, row 1.
    const FileActionOutcome outcome = DeleteSelectedPicture(catalogue_, 3, PairSide::Right, prompts_);
    EXPECT_EQ(shown_, Strings{"question: Do you really want to delete\n\rp0.jpg"});  // no message after
    EXPECT_FALSE(fs::exists(folder_.Path() / "p0.jpg"));
    EXPECT_EQ(Similarities(), (std::vector<double>{70, 50}));
    EXPECT_TRUE(outcome.refresh);
    EXPECT_EQ(outcome.selectRow, 1);  // row 3 is gone: the new last row
}

TEST_F(PictureActionFlow, SelectionStaysOnTheSameRowWhenItStillExists)
{
    // p2 is in rows 1 and 2, so 80 and 70 go. Three rows remain, and row 1 is still valid, now
    // with the pair of 60.
    const FileActionOutcome outcome = DeleteSelectedPicture(catalogue_, 1, PairSide::Left, prompts_);
    EXPECT_EQ(Similarities(), (std::vector<double>{90, 60, 50}));
    EXPECT_EQ(outcome.selectRow, 1);  // now holding the pair that moved up
}

TEST_F(PictureActionFlow, DeletingTheLastPairLeavesNoSelection)
{
    catalogue_.PairList.resize(1);
    const FileActionOutcome outcome = DeleteSelectedPicture(catalogue_, 0, PairSide::Right, prompts_);
    EXPECT_TRUE(outcome.refresh);
    // With no rows left, the last row is 0 - 1 = -1, which also means no selection.
    EXPECT_EQ(outcome.selectRow, -1);
    EXPECT_TRUE(catalogue_.PairList.empty());
}

TEST_F(PictureActionFlow, DeleteNotConfirmedChangesNothing)
{
    answerYes_ = false;
    EXPECT_FALSE(DeleteSelectedPicture(catalogue_, 0, PairSide::Left, prompts_).refresh);
    EXPECT_TRUE(fs::exists(folder_.Path() / "p0.jpg"));
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, AFileRemovedBehindOurBackIsReported)
{
    fs::remove(folder_.Path() / "p1.jpg");
    // The file is looked up before the user is asked: shown_ below holds two errors but neither a
    // question nor a picker.
    EXPECT_FALSE(DeleteSelectedPicture(catalogue_, 0, PairSide::Right, prompts_).refresh);
    EXPECT_FALSE(MoveSelectedPicture(0, PairSide::Right).refresh);
    EXPECT_EQ(shown_, (Strings{"error: Cannot find this file:\n\rp1.jpg", "error: Cannot find this file:\n\rp1.jpg"}));
    ExpectUnchanged();
    // Revealing asks no such question.
    EXPECT_EQ(*SelectedPicturePath(catalogue_, 0, PairSide::Right), folder_.Folder() + "p1.jpg");
}

TEST_F(PictureActionFlow, AFileReplacedBehindOurBackIsReportedAndLeftAlone)
{
    // Before the click: another file under the same name.
    WriteFile(folder_.Path() / "other.jpg", "another picture");
    // The rename puts a different file under a catalogued name, so checking that the path exists
    // would not be enough.
    fs::rename(folder_.Path() / "other.jpg", folder_.Path() / "p1.jpg");
    EXPECT_FALSE(DeleteSelectedPicture(catalogue_, 0, PairSide::Right, prompts_).refresh);
    // While the question is open: the file rewritten in place.
    prompts_.confirm = [this](const std::string&) {
        // Writing in place keeps the inode but changes the size. It happens after the first check,
        // so the file has to be compared again once the user has agreed.
        WriteFile(folder_.Path() / "p0.jpg", "edited, and longer now");
        return true;
    };
    EXPECT_FALSE(DeleteSelectedPicture(catalogue_, 0, PairSide::Left, prompts_).refresh);
    // No question is listed for p1.jpg, which was refused before asking. The replaced confirm does
    // not record, so p0.jpg shows its error alone.
    EXPECT_EQ(shown_,
              (Strings{"error: This file has changed since the search:\n\rp1.jpg",
                       "error: This file has changed since the search:\n\rp0.jpg"}));
    EXPECT_EQ(ReadFile(folder_.Path() / "p1.jpg"), "another picture");
    EXPECT_EQ(ReadFile(folder_.Path() / "p0.jpg"), "edited, and longer now");
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, ReadOnlyFilesAreDeleted)
{
    // Read-only when the search saw it (a later chmod would count as a change).
    fs::permissions(folder_.Path() / "p4.jpg", fs::perms::owner_read);
    // Takes the place of the identity recorded before the permissions changed, so that the delete
    // is not refused as a changed file.
    catalogue_.PicList[4].Identity = *IdentityOfPath(catalogue_.FullPath(4));
    // On Linux, removing a file needs write permission on its folder, not on the file.
    EXPECT_TRUE(DeleteSelectedPicture(catalogue_, 4, PairSide::Right, prompts_).refresh);
    EXPECT_FALSE(fs::exists(folder_.Path() / "p4.jpg"));
    EXPECT_EQ(catalogue_.PairList.size(), 4u);
}

TEST_F(PictureActionFlow, FailedDeleteShowsTheCodeAndKeepsTheRow)
{
    // Declared outside the block so that the lock ends before the checks and before the temporary
    // folder is cleaned up.
    FileActionOutcome outcome;
    {
        LockedFolder lock(folder_.Path());
        if (!lock.Locked())
            GTEST_SKIP() << "cannot lock a folder here";
        outcome = DeleteSelectedPicture(catalogue_, 2, PairSide::Left, prompts_);
    }
    // An assertion rather than an expectation, because shown_[1] is read next: the question comes
    // first, then the error.
    ASSERT_EQ(shown_.size(), 2u);
    // A missing write permission gives EACCES to a plain user, and the immutable flag gives EPERM
    // to root.
    const std::string code = std::to_string(RunningAsRoot() ? EPERM : EACCES);
    EXPECT_EQ(shown_[1], "error: Cannot delete file p1.jpg\n\rError code = " + code);
    // A failed delete still asks for a refresh, unlike a refused one, and keeps the same row
    // selected.
    EXPECT_TRUE(outcome.refresh);
    EXPECT_EQ(outcome.selectRow, 2);
    EXPECT_TRUE(fs::exists(folder_.Path() / "p1.jpg"));
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, MoveAsksForAFolderAndSaysWhenItIsDone)
{
    TemporaryFolder target;
    chosenFolder_ = target.Path().string();  // no trailing "/"
    const FileActionOutcome outcome = MoveSelectedPicture(4, PairSide::Left);
    EXPECT_EQ(shown_, (Strings{"picker: Move p3.jpg to selected folder", "information: p3.jpg moved successfully"}));
    EXPECT_TRUE(fs::exists(target.Path() / "p3.jpg"));
    EXPECT_FALSE(fs::exists(folder_.Path() / "p3.jpg"));
    // p3 is in rows 3 and 4, so 60 and 50 go, and the selection moves from row 4 to the new last
    // row, 2.
    EXPECT_EQ(Similarities(), (std::vector<double>{90, 80, 70}));
    EXPECT_EQ(outcome.selectRow, 2);
    EXPECT_EQ(catalogue_.PicList[3].FileName, "p3.jpg");  // name and folder stay as catalogued
    EXPECT_EQ(catalogue_.PicList[3].PathInd, 0);
}

TEST_F(PictureActionFlow, AFileGoneBeforeItsMoveRanKeepsThePairs)
{
    TemporaryFolder target;
    chosenFolder_ = target.Folder();
    // Planned and finished separately, without the helper, so that the file can vanish between the
    // plan and the move.
    const std::optional<ChosenMove> move = PlanMoveOfSelectedPicture(catalogue_, 1, PairSide::Left, prompts_);
    ASSERT_TRUE(move);
    fs::remove(move->source);
    const FileActionOutcome outcome =
        FinishMove(catalogue_, 1, *move, MoveFileNoReplace(move->source, move->target), prompts_);
    // 2 is ENOENT on Linux. The pairs stay because nothing was moved, although the source no
    // longer exists.
    EXPECT_EQ(shown_.back(), "error: Cannot move file p2.jpg\n\rError code = 2");
    EXPECT_TRUE(outcome.refresh);
    EXPECT_EQ(outcome.selectRow, 1);
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, CancelledMoveChangesNothing)
{
    // chosenFolder_ is still empty, so the picker reports a cancel and no file operation starts.
    EXPECT_FALSE(MoveSelectedPicture(0, PairSide::Left).refresh);
    EXPECT_EQ(shown_, Strings{"picker: Move p0.jpg to selected folder"});
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, MoveOntoATakenNameFailsAndKeepsEverything)
{
    TemporaryFolder target;
    WriteFile(target.Path() / "p0.jpg", "another picture");
    chosenFolder_ = target.Folder();
    const FileActionOutcome outcome = MoveSelectedPicture(3, PairSide::Right);
    // 17 is EEXIST on Linux: a taken name is an error, and the file already there is never
    // replaced.
    EXPECT_EQ(shown_.back(), "error: Cannot move file p0.jpg\n\rError code = 17");
    EXPECT_TRUE(outcome.refresh);
    EXPECT_EQ(outcome.selectRow, 3);
    EXPECT_EQ(ReadFile(folder_.Path() / "p0.jpg"), "picture 0");
    EXPECT_EQ(ReadFile(target.Path() / "p0.jpg"), "another picture");
    ExpectUnchanged();
}

TEST_F(PictureActionFlow, MoveAcrossFileSystems)
{
    struct stat tmp {
    }, shm{};
    // Different device numbers mean different file systems, between which a plain rename fails
    // with EXDEV and the contents have to be copied.
    if (::stat(folder_.Path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "/dev/shm is not another file system here";
    TemporaryFolder target("/dev/shm");
    chosenFolder_ = target.Folder();
    EXPECT_TRUE(MoveSelectedPicture(0, PairSide::Left).refresh);
    EXPECT_EQ(shown_.back(), "information: p0.jpg moved successfully");
    // Comparing the contents shows that the data came across, not just the name. The next check
    // shows that the source was removed afterwards.
    EXPECT_EQ(ReadFile(target.Path() / "p0.jpg"), "picture 0");
    EXPECT_FALSE(fs::exists(folder_.Path() / "p0.jpg"));
    EXPECT_EQ(Similarities(), (std::vector<double>{70, 50}));
}

TEST_F(PictureActionFlow, MoveIntoItsOwnFolderFails)
{
    chosenFolder_ = folder_.Folder();
    MoveSelectedPicture(0, PairSide::Left);
    // The target is the source's own path, so the name counts as taken. Treating this as a success
    // would drop the pairs of a picture that never left.
    EXPECT_EQ(shown_.back(), "error: Cannot move file p0.jpg\n\rError code = 17");
    ExpectUnchanged();
}

}  // namespace
}  // namespace orvanel
