#include "FolderDialog.h"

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

}  // namespace

TFolderDialog::TFolderDialog(QObject* owner)
    : QObject(owner), FDirectory(QDir::currentPath()), FOptions(fdoNewDialogStyle)
{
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
    if (!QFileInfo(FDirectory).isDir())
        FDirectory = QDir::currentPath();

    auto* ownerWidget = qobject_cast<QWidget*>(parent());
    QFileDialog dialog(ownerWidget ? ownerWidget->window() : QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(ChooserOptions(FOptions));
    dialog.setDirectory(FDirectory);
    if (!FTitle.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, FTitle);
    if (!FCaption.isEmpty())
        dialog.setWindowTitle(FCaption);
    dialog.installEventFilter(new PlaceOnShow(*this, &dialog));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!QFileInfo(chosen).isDir())
        return false;
    FDirectory = QDir::cleanPath(chosen);
    return true;
}

}  // namespace orvanel
