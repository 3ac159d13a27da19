#pragma once
// "Clean Up Duplicates…": plans the clean-up of every group of similar
// pictures and shows it before anything happens. The user orders and switches
// the rules that pick the picture to keep, protects folders, sets the minimum
// similarity, unticks files to keep them, and chooses between the Trash and a
// folder. A double click on a file asks the main window to show its pair.
//
// The dialog opens at once, and its window's thread never waits on the
// files or on a large plan: the pictures' pixel sizes are read from their
// headers in the background, and every plan is made in the background and
// swapped in. Until all sizes are known the plan shown is provisional (the
// pixel rule cannot tell pictures apart yet) and its rows cannot be unticked;
// nothing can be moved until the plan shown is the one for every fact and the
// current choices.
//
// Threading: GUI thread only; the catalogue must not change while the dialog
// is open (the background work reads it too, and ends with the dialog).

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupPlan.h"
#include "engine/cleanup/CleanupRun.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTimer;
template <typename T> class QFutureWatcher;

namespace orvanel {

class CleanupPlanModel;

class CleanupDialog : public QDialog {
    Q_OBJECT

public:
    // `folderRows`: the folder list, in order. `pickFolder` asks for the
    // folder of Move to Folder…; nothing when the user cancels.
    using FolderPicker = std::function<std::optional<std::string>()>;
    CleanupDialog(const Catalogue& catalogue, std::vector<std::string> folderRows, FolderPicker pickFolder,
                  QWidget* parent = nullptr);
    ~CleanupDialog() override;

    // Whether the plan shown is final: made from every pixel size, for the
    // choices as they are now.
    bool PlanReady() const { return planReady_; }
    // Once accepted: the ticked files and where they go; nothing while the
    // plan is not ready.
    CleanupPlan ChosenPlan() const;
    const CleanupDestination& ChosenDestination() const { return destination_; }

signals:
    void PairRequested(int pairIndex);

private:
    QWidget* CreateRules();
    QWidget* CreateProtectedFolders();
    void MoveSelectedRule(int step);
    CleanupSettings Settings() const;
    void Replan();
    void StartPlanning();
    void PlanMade();
    void ShowPlan(CleanupPlan plan, std::shared_ptr<const PictureFactsTable> facts);
    void ShowSummary();
    void MoveToFolderClicked();
    void StartReadingPixelSizes();

    const Catalogue& catalogue_;
    const std::vector<std::string> folderRows_;
    FolderPicker pickFolder_;
    std::shared_ptr<const PictureFactsTable> facts_;
    CleanupDestination destination_;

    // The background reading of the pixel sizes.
    std::shared_ptr<PixelSizeReading> reading_;
    QFutureWatcher<std::shared_ptr<const PictureFactsTable>>* readingWatcher_ = nullptr;
    QTimer* readingShown_ = nullptr;
    // One plan is made at a time; choices changed meanwhile plan again after it.
    QFutureWatcher<std::shared_ptr<CleanupPlan>>* planWatcher_ = nullptr;
    std::shared_ptr<const PictureFactsTable> plannedFacts_;  // what the plan being made knows
    bool planInFlight_ = false;                              // until its result is taken on this thread
    bool planAgain_ = false;
    bool planReady_ = false;

    QListWidget* rules_ = nullptr;
    QTableWidget* folders_ = nullptr;
    QSpinBox* minimumSimilarity_ = nullptr;
    QLabel* leftOut_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* files_ = nullptr;
    CleanupPlanModel* model_ = nullptr;
    QPushButton* moveToTrash_ = nullptr;
    QPushButton* moveToFolder_ = nullptr;
};

}  // namespace orvanel
