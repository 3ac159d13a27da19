// The clean-up dialog on catalogues made by hand: the plan it shows, unticked
// rows, protected folders, the rules' order, its choice of destination, and
// no move before the background reading and planning are done.

#include "cleanup/CleanupDialog.h"
#include "cleanup/CleanupPlanModel.h"
#include "tests/results/CatalogueFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace orvanel {
namespace {

using namespace testing_support;

// `pairs` pairs of two folders: "/one/N.jpg" with the larger "/two/N.jpg",
// every other pair of similarity 30.
Catalogue TwoFolders(int pairs)
{
    std::vector<std::string> paths;
    for (int i = 0; i < pairs; ++i)
        paths.push_back("/one/" + std::to_string(i) + ".jpg");
    for (int i = 0; i < pairs; ++i)
        paths.push_back("/two/" + std::to_string(i) + ".jpg");
    Catalogue catalogue;
    FillPictures(catalogue, paths, 1 << 20);
    TPicturePairs list;
    for (int i = 0; i < pairs; ++i) {
        catalogue.PicList[static_cast<std::size_t>(pairs + i)].Size = 2 << 20;
        list.push_back({i, pairs + i, i % 2 == 0 ? 90.0 : 30.0});
    }
    SetPairs(catalogue, list);
    return catalogue;
}

// A star of 50,000 pairs around "/one/kept.jpg", the largest picture.
Catalogue Star(int pairs)
{
    std::vector<std::string> paths{"/one/kept.jpg"};
    for (int i = 1; i <= pairs; ++i)
        paths.push_back("/two/" + std::to_string(i) + ".jpg");
    Catalogue catalogue;
    FillPictures(catalogue, paths, 1 << 20);
    catalogue.PicList[0].Size = 2 << 20;
    TPicturePairs list;
    for (int i = 1; i <= pairs; ++i)
        list.push_back({0, i, 90});
    SetPairs(catalogue, list);
    return catalogue;
}

class CleanupDialogTest : public testing::Test {
protected:
    QString Summary() const { return dialog->findChild<QLabel*>(QStringLiteral("CleanupSummary"))->text(); }
    CleanupPlanModel& Model() const
    {
        return *qobject_cast<CleanupPlanModel*>(dialog->findChild<QTableView*>()->model());
    }
    // Opens the dialog on `opened` and waits for its plan.
    void Open(Catalogue opened, std::vector<std::string> folderRows = {"/one/", "/two/"})
    {
        catalogue = std::move(opened);
        dialog = std::make_unique<CleanupDialog>(catalogue, std::move(folderRows), [this] { return pickedFolder; });
        WaitForPlan();
    }
    // The pixel sizes are read and every plan made in the background.
    void WaitForPlan() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->PlanReady(); }, 10'000));
    }
    QPushButton* Button(const QString& text) const
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    Catalogue catalogue;
    std::optional<std::string> pickedFolder;
    std::unique_ptr<CleanupDialog> dialog;
};

TEST_F(CleanupDialogTest, ShowsEveryFileToGoAndUntickedRowsStay)
{
    Open(Star(50'000));
    EXPECT_EQ(Model().rowCount(), 50'000);
    EXPECT_EQ(Summary(), "50000 files, 50000.0 MB will be moved to the Trash");
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(), "/two/1.jpg");
    EXPECT_EQ(Model().index(0, CleanupPlanModel::KeptColumn).data().toString(), "/one/kept.jpg");
    EXPECT_EQ(Model().index(0, CleanupPlanModel::SimilarityColumn).data().toString(), "90");
    EXPECT_EQ(Model().index(0, CleanupPlanModel::SizeColumn).data().toString(), "1.00 MB");

    Model().setData(Model().index(1, CleanupPlanModel::FileColumn), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(Summary(), "49999 files, 49999.0 MB will be moved to the Trash");
    const CleanupPlan chosen = dialog->ChosenPlan();
    ASSERT_EQ(chosen.moves.size(), 49'999u);
    EXPECT_EQ(chosen.moves[1].picture, 3);  // row 1, "/two/2.jpg", unticked
}

TEST_F(CleanupDialogTest, MinimumSimilarityProtectionAndRuleOrderReplan)
{
    Open(TwoFolders(4));
    EXPECT_EQ(Model().rowCount(), 2);

    // Protecting "/one/" keeps its pictures though the others are larger; a
    // change while the plan before it is made still counts.
    dialog->findChild<QSpinBox*>()->setValue(30);
    auto* folders = dialog->findChild<QTableWidget*>();
    EXPECT_EQ(folders->item(0, 0)->text(), "never move pictures from here");
    folders->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(dialog->PlanReady());
    EXPECT_TRUE(dialog->ChosenPlan().moves.empty());
    WaitForPlan();
    EXPECT_EQ(Model().rowCount(), 4);
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(), "/two/0.jpg");
    folders->item(0, 0)->setCheckState(Qt::Unchecked);

    // Only the folder rule on: the first folder's picture stays.
    auto* rules = dialog->findChild<QListWidget*>();
    for (int row = 0; row < rules->count(); ++row)
        rules->item(row)->setCheckState(rules->item(row)->text() == "Folder higher in the folder list" ? Qt::Checked
                                                                                                       : Qt::Unchecked);
    WaitForPlan();
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(), "/two/0.jpg");
}

TEST_F(CleanupDialogTest, MoveToFolderTakesThePickedFolderAndACancelledPickerStays)
{
    Open(TwoFolders(2));
    QPushButton* toFolder = Button("Move to &Folder…");
    ASSERT_TRUE(toFolder);
    toFolder->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    pickedFolder = "/elsewhere";
    toFolder->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->ChosenDestination().toTrash);
    EXPECT_EQ(dialog->ChosenDestination().folder, "/elsewhere");
}

// The pixel rule decides here against the size rule: until the headers are
// read the plan is only shown, and nothing can be moved on it.
TEST_F(CleanupDialogTest, NothingMovesUntilThePixelSizesAreKnown)
{
    const QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    const auto gif = [&](const std::string& name, std::uint8_t width, std::size_t bytes) {
        std::string header("GIF89a\0\0\x64\0", 10);
        header[6] = static_cast<char>(width);
        std::ofstream(root + "/" + name, std::ios::binary) << header << std::string(bytes, '\0');
    };
    gif("wide.gif", 200, 10);    // 200 x 100, the smaller file
    gif("narrow.gif", 100, 99);  // 100 x 100
    Catalogue twoGifs;
    FillPictures(twoGifs, {root + "/wide.gif", root + "/narrow.gif"});
    twoGifs.PicList[0].Size = 20;
    twoGifs.PicList[1].Size = 109;
    SetPairs(twoGifs, {{0, 1, 90}});

    catalogue = std::move(twoGifs);
    dialog = std::make_unique<CleanupDialog>(catalogue, std::vector<std::string>{root + "/"},
                                             [this] { return pickedFolder; });
    EXPECT_FALSE(dialog->PlanReady());
    EXPECT_TRUE(Summary().startsWith("Reading the pictures' sizes: "));
    EXPECT_FALSE(Button("Move to &Trash")->isEnabled());
    EXPECT_FALSE(Button("Move to &Folder…")->isEnabled());
    EXPECT_TRUE(dialog->ChosenPlan().moves.empty());

    WaitForPlan();
    ASSERT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(),
              QString::fromStdString(root + "/narrow.gif"));
    EXPECT_EQ(Model().index(0, CleanupPlanModel::PixelsColumn).data().toString(), "100 x 100");
    EXPECT_TRUE(Model().flags(Model().index(0, CleanupPlanModel::FileColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(Button("Move to &Trash")->isEnabled());
    const CleanupPlan chosen = dialog->ChosenPlan();
    ASSERT_EQ(chosen.moves.size(), 1u);
    EXPECT_EQ(chosen.moves[0].picture, 1);
}

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
