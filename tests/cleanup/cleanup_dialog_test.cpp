// The clean-up dialog on catalogues made by hand: the plan it shows, unticked
// rows, protected folders, the rules' order, and its choice of destination.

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
#include <QTest>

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
    void Open(Catalogue opened)
    {
        catalogue = std::move(opened);
        dialog = std::make_unique<CleanupDialog>(catalogue, std::vector<std::string>{"/one/", "/two/"},
                                                 [this] { return pickedFolder; });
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
    dialog->findChild<QSpinBox*>()->setValue(30);
    EXPECT_EQ(Model().rowCount(), 4);

    // Protecting "/one/" keeps its pictures though the others are larger.
    auto* folders = dialog->findChild<QTableWidget*>();
    EXPECT_EQ(folders->item(0, 0)->text(), "never move pictures from here");
    folders->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(), "/two/0.jpg");
    folders->item(0, 0)->setCheckState(Qt::Unchecked);

    // Only the folder rule on: the first folder's picture stays.
    auto* rules = dialog->findChild<QListWidget*>();
    for (int row = 0; row < rules->count(); ++row)
        rules->item(row)->setCheckState(rules->item(row)->text() == "Folder higher in the folder list" ? Qt::Checked
                                                                                                       : Qt::Unchecked);
    EXPECT_EQ(Model().index(0, CleanupPlanModel::FileColumn).data().toString(), "/two/0.jpg");
}

TEST_F(CleanupDialogTest, MoveToFolderTakesThePickedFolderAndACancelledPickerStays)
{
    Open(TwoFolders(2));
    QPushButton* toFolder = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "Move to &Folder…")
            toFolder = button;
    }
    ASSERT_TRUE(toFolder);
    toFolder->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    pickedFolder = "/elsewhere";
    toFolder->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->ChosenDestination().toTrash);
    EXPECT_EQ(dialog->ChosenDestination().folder, "/elsewhere");
}

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
