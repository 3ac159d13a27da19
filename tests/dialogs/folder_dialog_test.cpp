// TFolderDialog: its defaults, where it opens, where it is placed, and what
// it returns.

#include "dialogs/FolderDialog.h"

#include "dialogs/FolderChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvanel;

namespace {

// Runs `answer` on the chooser once `Execute` has opened it.
void AnswerChooser(std::function<void(FolderChooser&)> answer)
{
    // The timer fires once an event loop runs, which is the one inside `Execute`, so this has to
    // be called before it. `answer` is copied because this function returns first; what the
    // callers' lambdas capture by reference stays alive, as they wait in `Execute`.
    QTimer::singleShot(0, [answer] {
        auto* chooser = qobject_cast<FolderChooser*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        answer(*chooser);
    });
}

// Types `text` key after key with no pause, as a keyboard does (also the
// characters beyond Latin-1, which QTest::keyClicks cannot send).
void TypeText(QWidget* widget, const QString& text)
{
    // The character travels as the text of the event, with key code 0. sendEvent delivers at once,
    // so no timer or queued event gets a turn between two keys.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in "_data" is not a test itself: it
// fills the rows that the slot of the same name then runs through, fetching one column per QFETCH.
class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void versionIgnoresWrites();
    void placement_data();
    void placement();
    void optionsMapToTheChooser_data();
    void optionsMapToTheChooser();
    void opensAtDirectoryWithCaptionAndTitle();
    void returnsTheChosenFolder();
    void returnsExactlyTheTypedFolder_data();
    void returnsExactlyTheTypedFolder();
    void textNamingNoFolderIsToldAndTheChooserStaysOpen_data();
    void textNamingNoFolderIsToldAndTheChooserStaysOpen();
    void listsFoldersWhoseNamesAreNotUtf8();
    void createsANewFolderInThePickedOne();
    void missingDirectoryFallsBackToTheCurrentFolderEvenOnCancel();
    void placesTheChooserAtItsCoordinates();
};

void FolderDialogTest::defaults()
{
    TFolderDialog dialog;
    // The dialog starts from the current folder of the process, which is also where it falls back
    // to when its folder is missing.
    QCOMPARE(dialog.Directory(), QDir::currentPath());
    QCOMPARE(int(dialog.Options()), 64);
    QCOMPARE(dialog.DialogPosition(), TFolderDialog::fdpDefault);
    QVERIFY(dialog.Caption().isEmpty());
    QVERIFY(dialog.Title().isEmpty());
    QCOMPARE(dialog.ImageIndex(), 0);
}

void FolderDialogTest::versionIgnoresWrites()
{
    TFolderDialog dialog;
    QCOMPARE(dialog.Version(), QStringLiteral("1.1.0.1"));
    // The setter can be called, but the value must not change.
    dialog.SetVersion(QStringLiteral("9.9"));
    QCOMPARE(dialog.Version(), QStringLiteral("1.1.0.1"));
}

void FolderDialogTest::placement_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<bool>("moved");
    // `place` is compared just where `moved` is true, so the first row can leave it empty.
    QTest::addColumn<QPoint>("place");
    QTest::newRow("default stays") << int(TFolderDialog::fdpDefault) << 5 << 5 << QSize(1280, 800) << false << QPoint();
    QTest::newRow("coordinates") << int(TFolderDialog::fdpXY) << 30 << 40 << QSize(1280, 800) << true << QPoint(30, 40);
    // A negative coordinate is raised to 0 and the other one is kept.
    QTest::newRow("negative x") << int(TFolderDialog::fdpXY) << -50 << 20 << QSize(1280, 800) << true << QPoint(0, 20);
    // Across, 640 - 200 = 440. Down, 400 - 150 = 250, with 301 / 2 cut to 150; halving the
    // difference of 499 in whole numbers would give 249. The odd height of 301 is there to tell
    // the two apart. In the row for two screens it is 1920 - 200 = 1720 and 540 - 150 = 390.
    QTest::newRow("screen centre") << int(TFolderDialog::fdpScreenCenter) << 0 << 0 << QSize(1280, 800) << true
                                   << QPoint(440, 250);
    // Two monitors side by side: the centre is on the seam.
    QTest::newRow("two screens") << int(TFolderDialog::fdpScreenCenter) << 0 << 0 << QSize(3840, 1080) << true
                                 << QPoint(1720, 390);
}

void FolderDialogTest::placement()
{
    QFETCH(int, position);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QSize, desktop);
    QFETCH(bool, moved);
    QFETCH(QPoint, place);
    const auto result =
        TFolderDialog::DialogPlace(TFolderDialog::TDialogPosition(position), x, y, QSize(400, 301), desktop);
    // An empty result means that the dialog is not moved.
    QCOMPARE(result.has_value(), moved);
    if (moved)
        QCOMPARE(*result, place);
}

void FolderDialogTest::optionsMapToTheChooser_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("newFolder");
    // The button is expected when fdoNewDialogStyle is set and fdoNoNewFolderButton is not.
    QTest::newRow("new style") << int(TFolderDialog::fdoNewDialogStyle) << true;
    QTest::newRow("the window's own") << int(TFolderDialog::fdoReturnOnlyFSDirs | TFolderDialog::fdoNewDialogStyle)
                                      << true;
    QTest::newRow("no new folder button")
        << int(TFolderDialog::fdoNewDialogStyle | TFolderDialog::fdoNoNewFolderButton) << false;
    QTest::newRow("old style") << int(TFolderDialog::fdoReturnOnlyFSDirs) << false;
}

void FolderDialogTest::optionsMapToTheChooser()
{
    QFETCH(int, options);
    QFETCH(bool, newFolder);
    TFolderDialog dialog;
    dialog.SetOptions(TFolderDialog::TFolderOptions::fromInt(options));
    // Starting from the opposite of the expected value makes the test fail if the chooser never
    // opens and the lambda does not run.
    bool offered = !newFolder;
    AnswerChooser([&](FolderChooser& chooser) {
        // Without the option the button must not exist at all; one that is merely hidden or
        // disabled would still be found.
        offered = chooser.findChild<QPushButton*>(QStringLiteral("newFolderButton")) != nullptr;
        chooser.reject();
    });
    dialog.Execute();
    QCOMPARE(offered, newFolder);
}

void FolderDialogTest::opensAtDirectoryWithCaptionAndTitle()
{
    QTemporaryDir dir;
    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    dialog.SetCaption(QStringLiteral("Pick one"));
    dialog.SetTitle(QStringLiteral("Folders to search"));
    std::string openedAt;
    QString caption;
    QString title;
    QString field;
    // The values are copied out while the chooser is open and compared once Execute has returned.
    AnswerChooser([&](FolderChooser& chooser) {
        openedAt = chooser.SelectedFolder();
        caption = chooser.windowTitle();
        title = chooser.Title();
        field = chooser.findChild<QLineEdit*>(QStringLiteral("folderField"))->text();
        chooser.reject();
    });
    // Rejecting the chooser makes Execute return false and leaves Directory as it was set.
    QVERIFY(!dialog.Execute());
    QCOMPARE(QString::fromStdString(openedAt), dir.path());
    QCOMPARE(caption, QStringLiteral("Pick one"));
    QCOMPARE(title, QStringLiteral("Folders to search"));
    QCOMPARE(field, dir.path());
    QCOMPARE(dialog.Directory(), dir.path());
}

void FolderDialogTest::returnsTheChosenFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("chosen"));
    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    AnswerChooser([&](FolderChooser& chooser) {
        // SelectFolder takes the name as bytes, so the text goes through encodeName first.
        chooser.SelectFolder(QFile::encodeName(dir.path() + QStringLiteral("/chosen")).toStdString());
        chooser.accept();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Directory(), dir.path() + QStringLiteral("/chosen"));

    // The next showing opens where the last one ended.
    std::string openedAt;
    // The same dialog object is shown again, without another SetDirectory.
    AnswerChooser([&](FolderChooser& chooser) {
        openedAt = chooser.SelectedFolder();
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(QString::fromStdString(openedAt), dir.path() + QStringLiteral("/chosen"));
}

void FolderDialogTest::returnsExactlyTheTypedFolder_data()
{
    QTest::addColumn<QString>("typed");       // "<dir>" stands for the folder the chooser opens at
    QTest::addColumn<QByteArray>("chosen");   // bytes, below that folder
    QTest::addColumn<bool>("treeSelection");  // another folder is picked in the tree first
    QTest::newRow("whole path") << "<dir>/a/b" << QByteArray("a/b") << false;
    QTest::newRow("whole path, another folder picked") << "<dir>/a/b" << QByteArray("a/b") << true;
    // With "a" picked in the tree, "b" means "a/b"; the next row has nothing picked, and its text
    // starts from the folder the chooser opened at.
    QTest::newRow("name in the folder picked") << "b" << QByteArray("a/b") << true;
    QTest::newRow("relative path") << "a/b" << QByteArray("a/b") << false;
    QTest::newRow("parent") << "a/b/.." << QByteArray("a") << false;
    // The text shows U+FFFD where the name has a byte that cannot be decoded, yet it has to lead
    // back to the folder with the byte 0xE9.
    QTest::newRow("name that is not UTF-8") << QStringLiteral("<dir>/caf\uFFFD") << QByteArray("caf\xE9") << false;
}

// Typed at full speed, key after key with no pause, then Return.
void FolderDialogTest::returnsExactlyTheTypedFolder()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, chosen);
    QFETCH(bool, treeSelection);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    // Made through the system call because a QString cannot carry the lone byte 0xE9.
    QVERIFY(::mkdir((root + "/caf\xE9").c_str(), 0700) == 0);
    // Declared after `dir`, so it runs before it: the folder is removed by its bytes while the
    // temporary folder still exists.
    const auto removeByBytes = qScopeGuard([&root] { ::rmdir((root + "/caf\xE9").c_str()); });

    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    const QString text = QString(typed).replace(QStringLiteral("<dir>"), dir.path());
    AnswerChooser([&](FolderChooser& chooser) {
        if (treeSelection)
            chooser.SelectFolder(root + "/a");
        auto* field = chooser.findChild<QLineEdit*>(QStringLiteral("folderField"));
        QVERIFY(field);
        // A widget has the keyboard focus only in an active window, so the wait must come before
        // the focus is checked. The field has to have it without a click, even after a folder was
        // picked in the tree.
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QCOMPARE(QApplication::focusWidget(), field);
        // With everything selected, the first key replaces whatever the field shows.
        field->selectAll();
        TypeText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    // The bytes are compared through DirectoryPath, since the text of Directory no longer tells
    // 0xE9 from other bytes that cannot be decoded.
    QCOMPARE(QByteArray::fromStdString(dialog.DirectoryPath()), QByteArray::fromStdString(root) + "/" + chosen);
    QCOMPARE(dialog.Directory(), QFile::decodeName(QByteArray::fromStdString(root) + "/" + chosen));
}

void FolderDialogTest::textNamingNoFolderIsToldAndTheChooserStaysOpen_data()
{
    QTest::addColumn<QString>("typed");
    // In the rows below, a file is no folder, and two quoted names are not taken for two folders
    // although both exist.
    QTest::newRow("missing") << "<dir>/missing";
    QTest::newRow("a file") << "<dir>/file.jpg";
    QTest::newRow("two names") << "\"a\" \"other\"";
}

void FolderDialogTest::textNamingNoFolderIsToldAndTheChooserStaysOpen()
{
    QFETCH(QString, typed);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(dir.path() + QStringLiteral("/file.jpg")).open(QIODevice::WriteOnly);
    const QString text = QString(typed).replace(QStringLiteral("<dir>"), dir.path());

    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    QString message;
    bool stayedOpen = false;
    AnswerChooser([&](FolderChooser& chooser) {
        auto* field = chooser.findChild<QLineEdit*>(QStringLiteral("folderField"));
        field->setText(text);
        // The message is modal over the chooser: read it and close it.
        QTimer::singleShot(0, [&message] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            message = box->text();
            box->accept();
        });
        // Return opens the message from inside this call, so the timer that reads and closes it
        // has to be queued first.
        QTest::keyClick(field, Qt::Key_Return);
        // Taken before reject(), which hides the chooser and would spoil the answer.
        stayedOpen = chooser.isVisible() && chooser.result() != QDialog::Accepted;
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    // The message repeats the whole text as typed, quotes included.
    QCOMPARE(message, QStringLiteral("There is no folder \"%1\".").arg(text));
    QVERIFY(stayedOpen);
    QCOMPARE(dialog.Directory(), dir.path());
}

// Folders whose names are not UTF-8 are listed (two of them even show as the
// same text) and each gives back its own bytes when picked in the tree.
void FolderDialogTest::listsFoldersWhoseNamesAreNotUtf8()
{
    QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    // The first two names differ in their last byte alone, and each shows as "caf" with U+FFFD.
    for (const char* name : {"/caf\xE9", "/caf\xE8", "/plain"})
        QVERIFY(::mkdir((root + name).c_str(), 0700) == 0);
    const auto removeByBytes = qScopeGuard([&root] {
        ::rmdir((root + "/caf\xE9").c_str());
        ::rmdir((root + "/caf\xE8").c_str());
    });

    // One round for each of the two look-alike folders, with a new dialog so that no earlier pick
    // carries over.
    for (const std::string name : {"caf\xE8", "caf\xE9"}) {
        TFolderDialog dialog;
        dialog.SetDirectory(dir.path());
        QStringList listed;
        AnswerChooser([&](FolderChooser& chooser) {
            auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("folderTree"));
            const QModelIndex opened = tree->currentIndex();
            QVERIFY(tree->isExpanded(opened));
            // A tree model may load children on demand; without fetching them the row count could
            // be too low.
            if (tree->model()->canFetchMore(opened))
                tree->model()->fetchMore(opened);
            for (int row = 0; row < tree->model()->rowCount(opened); ++row)
                listed << tree->model()->index(row, 0, opened).data().toString();
            // Down to the folder as the keyboard goes there, row by row from the opened folder.
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
            // The folders come in the order 0xE8, 0xE9, "plain". One step down from the opened
            // folder reaches the first, a second step the next.
            if (name == "caf\xE9")
                QTest::keyClick(tree, Qt::Key_Down);
            chooser.accept();
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(listed,
                 QStringList({QStringLiteral("caf\uFFFD"), QStringLiteral("caf\uFFFD"), QStringLiteral("plain")}));
        // The texts in the list are equal, so the bytes alone prove that the right row was picked.
        QCOMPARE(QByteArray::fromStdString(dialog.DirectoryPath()), QByteArray::fromStdString(root + "/" + name));
    }
}

void FolderDialogTest::createsANewFolderInThePickedOne()
{
    QTemporaryDir dir;
    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    AnswerChooser([&](FolderChooser& chooser) {
        // Queued before the click, because the click opens the dialog that asks for the name and
        // this timer has to answer it.
        QTimer::singleShot(0, [] {
            auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(ask);
            ask->setTextValue(QStringLiteral("made here"));
            ask->accept();
        });
        chooser.findChild<QPushButton*>(QStringLiteral("newFolderButton"))->click();
        // Nothing is picked in between, so the new folder must have become the selected one by
        // itself.
        chooser.accept();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Directory(), dir.path() + QStringLiteral("/made here"));
    QVERIFY(QFileInfo(dialog.Directory()).isDir());
}

void FolderDialogTest::missingDirectoryFallsBackToTheCurrentFolderEvenOnCancel()
{
    QString missing;
    {
        // The inner block ends the life of `dir`, which deletes the folder; `missing` keeps a path
        // that did exist and now does not.
        QTemporaryDir dir;
        missing = dir.path();
    }
    TFolderDialog dialog;
    dialog.SetDirectory(missing);
    std::string openedAt;
    AnswerChooser([&](FolderChooser& chooser) {
        openedAt = chooser.SelectedFolder();
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(QString::fromStdString(openedAt), QDir::currentPath());
    // Directory gives up the missing folder too, although the chooser was cancelled.
    QCOMPARE(dialog.Directory(), QDir::currentPath());
}

void FolderDialogTest::placesTheChooserAtItsCoordinates()
{
    TFolderDialog dialog;
    dialog.SetDialogPosition(TFolderDialog::fdpXY);
    // The same clamping as in the placement rows, -50 to 0, now seen on the real window. Its
    // position is read while the chooser is still open.
    dialog.SetDialogX(-50);
    dialog.SetDialogY(20);
    QPoint place;
    AnswerChooser([&](FolderChooser& chooser) {
        place = chooser.pos();
        chooser.reject();
    });
    dialog.Execute();
    QCOMPARE(place, QPoint(0, 20));
}

// Supplies main() with the QApplication that the widgets need. The include below brings in moc's
// output, which has to be part of this source because the Q_OBJECT class is declared here and not
// in a header.
QTEST_MAIN(FolderDialogTest)
#include "folder_dialog_test.moc"
