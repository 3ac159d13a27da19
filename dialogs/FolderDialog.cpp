/*
 * Runs a FolderChooser modally and keeps its result in two forms, the text to show and the exact
 * bytes. Execute checks the starting folder, sets up the chooser from the stored settings and adds
 * an event filter that places the window as it is shown. Only an accepted choice is copied back.
 */
#include "dialogs/FolderDialog.h"

#include "dialogs/FolderChooser.h"
#include "dialogs/NativePath.h"
#include "engine/paths/IsFolder.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvanel {
namespace {

// The component's version: bytes 1, 1, 0, 1 from the highest.
constexpr quint32 ComponentVersion = 0x01010001;

// Moves the chooser to its place once its size is known, just before it appears.
class PlaceOnShow : public QObject {
public:
    // The dialog is the parent and deletes the filter with itself. The settings are held by
    // reference and must outlive the dialog, as they do in Execute, where the dialog is a local.
    PlaceOnShow(const TFolderDialog& settings, QWidget* dialog) : QObject(dialog), settings_(settings) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize desktop = screen ? screen->virtualSize() : QSize();
            if (const auto place = TFolderDialog::DialogPlace(settings_.DialogPosition(), settings_.DialogX(),
                                                              settings_.DialogY(), dialog->size(), desktop))
                dialog->move(*place);
        }
        // False lets the dialog still receive the event; the filter only adds the move.
        return false;
    }

private:
    const TFolderDialog& settings_;
};

}  // namespace

TFolderDialog::TFolderDialog(QObject* owner) : QObject(owner), FOptions(fdoNewDialogStyle)
{
    SetDirectory(QDir::currentPath());
}

// Sets both forms of the folder together, deriving the bytes from the text.
void TFolderDialog::SetDirectory(const QString& directory)
{
    FDirectory = directory;
    FDirectoryPath = QFile::encodeName(directory).toStdString();
}

QString TFolderDialog::Version() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ComponentVersion >> 24)
        .arg((ComponentVersion >> 16) & 0xFF)
        .arg((ComponentVersion >> 8) & 0xFF)
        .arg(ComponentVersion & 0xFF);
}

std::optional<QPoint> TFolderDialog::DialogPlace(TDialogPosition position, int dialogX, int dialogY,
                                                 const QSize& dialogSize, const QSize& desktop)
{
    switch (position) {
    case fdpScreenCenter:
        // A 520 by 440 dialog on a 1920 by 1080 desktop goes to 960 - 260 = 700, 540 - 220 = 320.
        return QPoint(desktop.width() / 2 - dialogSize.width() / 2, desktop.height() / 2 - dialogSize.height() / 2);
    case fdpXY:
        // Negative coordinates become 0, so (-50, 40) gives (0, 40).
        return QPoint(std::max(dialogX, 0), std::max(dialogY, 0));
    case fdpDefault:
        break;
    }
    return std::nullopt;
}

bool TFolderDialog::OffersNewFolder(TFolderOptions options)
{
    // The default value 64 offers the button; 64 + 128 = 192 does not, and neither does 0.
    return options.testFlag(fdoNewDialogStyle) && !options.testFlag(fdoNoNewFolderButton);
}

bool TFolderDialog::Execute()
{
    if (!IsFolder(FDirectoryPath))
        SetDirectory(QDir::currentPath());

    auto* ownerWidget = qobject_cast<QWidget*>(parent());
    FolderChooser dialog(ownerWidget ? ownerWidget->window() : QApplication::activeWindow(), OffersNewFolder(FOptions));
    dialog.SelectFolder(FDirectoryPath);
    dialog.SetTitle(FTitle);
    if (!FCaption.isEmpty())
        dialog.setWindowTitle(FCaption);
    dialog.installEventFilter(new PlaceOnShow(*this, &dialog));

    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return false;
    // Bytes first, then the text from them, the reverse of SetDirectory: encoding the shown text
    // could not restore a name that is not UTF-8.
    FDirectoryPath = *dialog.Chosen();
    FDirectory = ShownPath(FDirectoryPath);
    return true;
}

}  // namespace orvanel
