/*
 * Joins a folder tree and a text field into one choice. A change of the tree's current folder
 * writes its path into the field, and accepting turns the field's text back into bytes, with the
 * tree's folder as the base for relative text. A folder made here is selected through the same
 * path, so tree and field follow it like any other pick.
 */
#include "dialogs/FolderChooser.h"

#include "dialogs/FolderTreeModel.h"
#include "dialogs/NativePath.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orvanel {

FolderChooser::FolderChooser(QWidget* parent, bool offersNewFolder) : QDialog(parent)
{
    setObjectName(QStringLiteral("FolderChooser"));
    setWindowTitle(tr("Browse for Folder"));
    resize(520, 440);
    model_ = new FolderTreeModel(this);

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setWordWrap(true);
    titleLabel_->hide();

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("folderTree"));
    // Must come before the connection to selectionModel() below: setModel gives the view a new
    // selection model, and a connection to an earlier one would hear nothing.
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    // The column is as wide as its contents and is not stretched to the view, so long or deeply
    // nested names can be scrolled to sideways.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setAccessibleName(tr("Folders"));

    auto* fieldLabel = new QLabel(tr("&Folder:"), this);
    folderField_ = new QLineEdit(this);
    folderField_->setObjectName(QStringLiteral("folderField"));
    fieldLabel->setBuddy(folderField_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose = buttons->addButton(tr("&Choose"), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("chooseButton"));
    choose->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderChooser::reject);

    // A folder picked in the tree is the one in the field, until something is typed.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            folderField_->setText(ShownPath(model_->PathOf(current)));
    });

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(fieldLabel);
    fieldRow->addWidget(folderField_, 1);
    auto* buttonRow = new QHBoxLayout;
    if (offersNewFolder) {
        auto* create = new QPushButton(tr("Create &New Folder"), this);
        create->setObjectName(QStringLiteral("newFolderButton"));
        // Push buttons in a dialog are auto-default, so this one would take Return from Choose
        // while it has the focus.
        create->setAutoDefault(false);
        connect(create, &QPushButton::clicked, this, &FolderChooser::CreateNewFolder);
        buttonRow->addWidget(create);
    }
    buttonRow->addWidget(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel_);
    layout->addWidget(tree_, 1);
    layout->addLayout(fieldRow);
    layout->addLayout(buttonRow);
    setTabOrder(tree_, folderField_);
    folderField_->setFocus();
}

void FolderChooser::showEvent(QShowEvent* event)
{
    // Typing replaces the path shown.
    folderField_->selectAll();
    QDialog::showEvent(event);
}

void FolderChooser::SetTitle(const QString& title)
{
    titleLabel_->setText(title);
    titleLabel_->setVisible(!title.isEmpty());
}

QString FolderChooser::Title() const
{
    return titleLabel_->text();
}

// A path the model has no index for changes nothing, neither the pick nor the field. Otherwise the
// field is filled indirectly, by the currentChanged handler that setCurrentIndex sets off.
void FolderChooser::SelectFolder(const std::string& path)
{
    const QModelIndex index = model_->IndexOf(path);
    if (!index.isValid())
        return;
    tree_->expand(index.parent());
    tree_->expand(index);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::string FolderChooser::SelectedFolder() const
{
    return model_->PathOf(tree_->currentIndex());
}

// Empty text falls back to the tree's folder, text equal to that folder's shown path returns its
// exact bytes, and other text is resolved as a path. The result is empty when no folder comes of
// it.
std::optional<std::string> FolderChooser::FolderInField() const
{
    const std::string selected = SelectedFolder();
    const QString typed = folderField_->text().trimmed();
    if (typed.isEmpty())
        return selected.empty() ? std::nullopt : std::optional<std::string>(selected);
    // The field as the tree wrote it: the picked folder's own bytes, also
    // where another folder's name shows as the same text.
    if (!selected.empty() && typed == ShownPath(selected))
        return selected;
    // absoluteFilePath leaves an absolute path as it is, so the base matters for relative text
    // only. With /home/a picked, "../b" becomes /home/a/../b and then /home/b.
    const QString onView = selected.empty() ? QDir::currentPath() : ShownPath(selected);
    return FolderPathBytes(QDir::cleanPath(QDir(onView).absoluteFilePath(typed)));
}

// Overrides the dialog's own accept, so a text without a folder never reaches QDialog::accept and
// the modal loop goes on. The choice is stored before the base call, which ends that loop.
void FolderChooser::accept()
{
    if (std::optional<std::string> folder = FolderInField()) {
        chosen_ = std::move(folder);
        QDialog::accept();
        return;
    }
    QMessageBox::warning(this, windowTitle(), tr("There is no folder \"%1\".").arg(folderField_->text().trimmed()));
    folderField_->setFocus();
}

void FolderChooser::CreateNewFolder()
{
    const QModelIndex parent = tree_->currentIndex();
    if (!parent.isValid())
        return;
    bool given = false;
    const QString name = QInputDialog::getText(this, tr("Create New Folder"), tr("Name of the new folder:"),
                                               QLineEdit::Normal, tr("New Folder"), &given)
                             .trimmed();
    if (!given || name.isEmpty())
        return;
    // A slash would make mkdir aim at another folder: "a/b" means b inside a subfolder a.
    if (name.contains(QLatin1Char('/'))) {
        QMessageBox::warning(this, tr("Create New Folder"), tr("A folder's name cannot hold \"/\"."));
        return;
    }
    const std::string folder = model_->PathOf(parent);
    // The root already ends in the separator, so "New" becomes "/New" there and "/home/New" under
    // "/home".
    const std::string path = (folder == "/" ? folder : folder + "/") + QFile::encodeName(name).toStdString();
    // The process's umask narrows the mode 0777. A name that is already taken fails here too and
    // is reported with the system's reason.
    if (::mkdir(path.c_str(), 0777) != 0) {
        QMessageBox::warning(
            this, tr("Create New Folder"),
            tr("The folder \"%1\" cannot be made: %2.").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    tree_->expand(parent);
    SelectFolder(path);
}

}  // namespace orvanel
