#pragma once
// "Clean Up Duplicates…": plans the clean-up of every group of similar
// pictures and shows it before anything happens. The user orders and switches
// the rules that pick the picture to keep, protects folders, sets the minimum
// similarity, unticks files to keep them, and chooses between the Trash and a
// folder. A double click on a file asks the main window to show its pair.
//
// Threading: GUI thread only; the catalogue must not change while the dialog
// is open.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupPlan.h"
#include "engine/cleanup/CleanupRun.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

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

    // Once accepted: the ticked files and where they go.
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
    void ShowSummary();
    void MoveToFolderClicked();

    const Catalogue& catalogue_;
    const std::vector<std::string> folderRows_;
    FolderPicker pickFolder_;
    PictureFactsTable facts_;
    CleanupDestination destination_;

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
