// The folder list: adding through the folder picker, removing, reordering,
// clearing, the Delete key, and folders or files dropped on the window.

#include "app/MainForm.h"

#include "dialogs/FolderDialog.h"
#include "app/FolderRows.h"
#include "dialogs/NativePath.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>

namespace orvanel {

void TMainForm::AppendFolderRow(const std::string& row)
{
    // The row shows as text and keeps its bytes for the search.
    auto* item = new QListWidgetItem(ShownPath(row));
    item->setData(Qt::UserRole, QByteArray::fromStdString(row));
    DirectoriesListBox->addItem(item);
}

int TMainForm::SelectedFolderRow() const
{
    const QListWidgetItem* current = DirectoriesListBox->currentItem();
    return current && current->isSelected() ? DirectoriesListBox->row(current) : -1;
}

std::vector<std::string> TMainForm::FolderRowsForSearch() const
{
    std::vector<std::string> rows;
    rows.reserve(DirectoriesListBox->count());
    for (int i = 0; i < DirectoriesListBox->count(); ++i)
        rows.push_back(DirectoriesListBox->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return rows;
}

void TMainForm::AddFolderButtonClick()
{
    AddFolderDialog->SetCaption(tr("Add folder to search"));
    if (!AddFolderDialog->Execute())
        return;
    AppendFolderRow(FolderRow(AddFolderDialog->DirectoryPath()));
}

void TMainForm::RemoveFolderButtonClick()
{
    const int selected = SelectedFolderRow();
    if (selected < 0)
        return;
    delete DirectoriesListBox->takeItem(selected);
    DirectoriesListBox->setCurrentRow(-1);
    DirectoriesListBox->clearSelection();
}

void TMainForm::MoveFolderUpButtonClick()
{
    const int selected = SelectedFolderRow();
    if (selected <= 0)
        return;
    DirectoriesListBox->insertItem(selected - 1, DirectoriesListBox->takeItem(selected));
    DirectoriesListBox->setCurrentRow(selected - 1);
}

void TMainForm::MoveFolderDownButtonClick()
{
    const int selected = SelectedFolderRow();
    if (selected < 0 || selected >= DirectoriesListBox->count() - 1)
        return;
    DirectoriesListBox->insertItem(selected + 1, DirectoriesListBox->takeItem(selected));
    DirectoriesListBox->setCurrentRow(selected + 1);
}

void TMainForm::ClearDirectoriesButtonClick()
{
    DirectoriesListBox->clear();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // DirectoriesListBoxKeyDown: Delete removes the selected row whatever the
    // modifiers; the key still goes on to the list.
    if (watched == DirectoriesListBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        RemoveFolderButtonClick();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    WMDropFiles(event->mimeData()->urls());
}

void TMainForm::WMDropFiles(const QList<QUrl>& items)
{
    // Drops arrive in both modes; during a search they only add rows, which
    // the running search does not see.
    for (const QUrl& item : items) {
        if (!item.isLocalFile())
            continue;
        if (const std::optional<std::string> row = DroppedItemRow(LocalPathBytes(item)))
            AppendFolderRow(*row);
    }
}

}  // namespace orvanel
