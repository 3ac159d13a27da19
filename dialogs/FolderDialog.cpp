#include "dialogs/FolderDialog.h"

#include "dialogs/NativePath.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <sys/stat.h>

namespace orvanel {
namespace {

// The component's version: bytes 1, 1, 0, 1 from the highest.
constexpr quint32 ComponentVersion = 0x01010001;

// Moves the chooser to its place once its size is known, just before it appears.
class PlaceOnShow : public QObject {
public:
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
        return false;
    }

private:
    const TFolderDialog& settings_;
};

// The file dialog in folder mode, answering with the folder the user meant.
// Qt's own answer (`selectedFiles`) can put an entry still selected in the
// list before the path typed into the name field, so the folder typed and
// confirmed with Enter could come back as another one, often its parent.
class FolderChooser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The chosen folder's bytes, once the chooser was accepted with one.
    const std::optional<std::string>& Chosen() const { return chosen_; }

    void accept() override
    {
        const QString meant = MeantFolder();
        if (std::optional<std::string> folder = FolderPathBytes(meant)) {
            chosen_ = std::move(folder);
            QDialog::accept();
            return;
        }
        // Not a folder: the dialog says so in its own way and stays open.
        QFileDialog::accept();
    }

private:
    QString MeantFolder() const
    {
        const QString onView = directory().absolutePath();
        const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameField ? nameField->text().trimmed() : QString();
        if (!typed.isEmpty())
            return QDir::cleanPath(QDir(onView).absoluteFilePath(typed));
        return onView;
    }

    std::optional<std::string> chosen_;
};

}  // namespace

TFolderDialog::TFolderDialog(QObject* owner) : QObject(owner), FOptions(fdoNewDialogStyle)
{
    SetDirectory(QDir::currentPath());
}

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
        return QPoint(desktop.width() / 2 - dialogSize.width() / 2, desktop.height() / 2 - dialogSize.height() / 2);
    case fdpXY:
        return QPoint(std::max(dialogX, 0), std::max(dialogY, 0));
    case fdpDefault:
        break;
    }
    return std::nullopt;
}

QFileDialog::Options TFolderDialog::ChooserOptions(TFolderOptions options)
{
    QFileDialog::Options chooser = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
    if (!options.testFlag(fdoNewDialogStyle) || options.testFlag(fdoNoNewFolderButton))
        chooser |= QFileDialog::ReadOnly;
    return chooser;
}

bool TFolderDialog::Execute()
{
    struct stat info {};
    if (::stat(FDirectoryPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        SetDirectory(QDir::currentPath());

    auto* ownerWidget = qobject_cast<QWidget*>(parent());
    FolderChooser dialog(ownerWidget ? ownerWidget->window() : QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(ChooserOptions(FOptions));
    dialog.setDirectory(FDirectory);
    if (!FTitle.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, FTitle);
    if (!FCaption.isEmpty())
        dialog.setWindowTitle(FCaption);
    dialog.installEventFilter(new PlaceOnShow(*this, &dialog));

    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return false;
    FDirectoryPath = *dialog.Chosen();
    FDirectory = ShownPath(FDirectoryPath);
    return true;
}

}  // namespace orvanel
