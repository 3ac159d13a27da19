#pragma once
// FolderChooser: the modal window of the folder dialog. A tree of the file
// system's folders above a field that holds the chosen folder's path: picking
// a folder in the tree writes its path there, and a path can be typed there
// (a whole one, or one relative to the folder picked in the tree). The field
// changes only by the user's hand, so what is typed is what is chosen.
// Choose takes the field's folder; a text that names no folder is said so in
// a message, and the chooser stays open.
//
// Threading: GUI thread only.

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace orvanel {

class FolderTreeModel;

class FolderChooser : public QDialog {
    Q_OBJECT

public:
    // `offersNewFolder` adds a "Create New Folder" button.
    FolderChooser(QWidget* parent, bool offersNewFolder);

    // The text above the tree; hidden when empty.
    void SetTitle(const QString& title);
    QString Title() const;
    // Picks the folder at `path` (bytes) in the tree, opened to show its
    // subfolders, and writes it into the field.
    void SelectFolder(const std::string& path);
    // The folder picked in the tree, bytes; empty when none is.
    std::string SelectedFolder() const;
    // The chosen folder's bytes, once the chooser was accepted with one.
    const std::optional<std::string>& Chosen() const { return chosen_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The folder that the field's text names, if it names one.
    std::optional<std::string> FolderInField() const;
    void CreateNewFolder();

    FolderTreeModel* model_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* folderField_ = nullptr;
    std::optional<std::string> chosen_;
};

}  // namespace orvanel
