#pragma once
// TFolderDialog: a modal folder chooser that opens at a given folder, can be
// placed on the screen and can carry its own window title. Its window is a
// FolderChooser: a tree of folders and a field for a typed path, which lists
// and returns folders by the bytes of their names.
//
// Options map to the chooser's nearest features: the "new dialog style" without
// `fdoNoNewFolderButton` offers a "Create New Folder" button. The chooser only
// ever returns file-system folders, so `fdoReturnOnlyFSDirs` always holds; the
// computer, printer, domain, ancestor, status-text and edit-box options have no
// counterpart and change nothing (the field for a path is always there).
//
// Threading: GUI thread only. `Execute` blocks in a modal event loop.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

namespace orvanel {

class TFolderDialog : public QObject {
    Q_OBJECT

public:
    // Members of the options set, one bit per member in declaration order, so
    // that the set's 16-bit value is what a form stores (the default is 64).
    enum TOptions : quint16 {
        fdoBrowseForComputer = 1 << 0,
        fdoBrowseForPrinter = 1 << 1,
        fdoDontgoBelowDomain = 1 << 2,
        fdoReturnFSAncestors = 1 << 3,
        fdoReturnOnlyFSDirs = 1 << 4,
        fdoStatusText = 1 << 5,
        fdoNewDialogStyle = 1 << 6,
        fdoNoNewFolderButton = 1 << 7,
        fdoEditBox = 1 << 8,
    };
    Q_DECLARE_FLAGS(TFolderOptions, TOptions)

    enum TDialogPosition : quint8 { fdpDefault = 0, fdpScreenCenter = 1, fdpXY = 2 };

    // `owner` also decides the dialog's parent window: the owner's window when
    // the owner is a widget, the application's active window otherwise.
    explicit TFolderDialog(QObject* owner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString& directory);
    // `Directory` as the bytes of the file system's name: exact also for a
    // folder whose name is not UTF-8, which `Directory` can only show.
    std::string DirectoryPath() const { return FDirectoryPath; }
    int ImageIndex() const { return FImageIndex; }  // no icon index exists here: stays 0
    TFolderOptions Options() const { return FOptions; }
    void SetOptions(TFolderOptions options) { FOptions = options; }
    TDialogPosition DialogPosition() const { return FDialogPosition; }
    void SetDialogPosition(TDialogPosition position) { FDialogPosition = position; }
    int DialogX() const { return FDialogX; }
    void SetDialogX(int x) { FDialogX = x; }
    int DialogY() const { return FDialogY; }
    void SetDialogY(int y) { FDialogY = y; }
    // The component's fixed version, "1.1.0.1"; writing it does nothing.
    QString Version() const;
    void SetVersion(const QString&) {}

    // Shows the chooser, opened at `Directory`. True when a folder was chosen:
    // it is then in `Directory` (without a trailing "/" unless it is the root).
    // A `Directory` that is not an existing folder is first replaced by the
    // current folder, also on cancel.
    bool Execute();

    // The dialog's top-left corner for `position`, or nothing to leave it where
    // the window system puts it. `desktop` is the size of the whole virtual
    // desktop, measured from the primary screen's top-left corner.
    static std::optional<QPoint> DialogPlace(TDialogPosition position, int dialogX, int dialogY,
                                             const QSize& dialogSize, const QSize& desktop);
    static bool OffersNewFolder(TFolderOptions options);

private:
    QString FTitle;
    QString FDirectory;
    std::string FDirectoryPath;
    TFolderOptions FOptions;
    int FImageIndex = 0;
    int FDialogX = 0;
    int FDialogY = 0;
    TDialogPosition FDialogPosition = fdpDefault;
    QString FCaption;
};

}  // namespace orvanel

Q_DECLARE_OPERATORS_FOR_FLAGS(orvanel::TFolderDialog::TFolderOptions)
