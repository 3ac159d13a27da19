// The folder list: the picker, the editing buttons, the Delete key and drops.

#include "app/FolderRows.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <QScopeGuard>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The rows' bytes, as the search gets them.
QList<QByteArray> RowBytes(TMainForm& form)
{
    // The bytes are read from Qt::UserRole rather than from the shown text, because a file name
    // that is not valid UTF-8 need not survive the trip through a QString. Order and duplicates
    // are those of the list, and an empty list gives an empty result.
    QList<QByteArray> rows;
    auto* list = Child<QListWidget>(form, "DirectoriesListBox");
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->data(Qt::UserRole).toByteArray();
    return rows;
}

// The rows as the user reads them, top to bottom. Good enough for plain names; a test that cares
// about exact bytes compares RowBytes instead.
QStringList Rows(TMainForm& form)
{
    QStringList rows;
    auto* list = Child<QListWidget>(form, "DirectoriesListBox");
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Goes by the selection and not by the current row, as Qt keeps the two apart and a list can have
// a current row that is not selected. -1 means no selection, since 0 is a valid row.
int SelectedRow(TMainForm& form)
{
    auto* list = Child<QListWidget>(form, "DirectoriesListBox");
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Answers the next modal folder chooser with `answer`, once it is open.
void AnswerChooser(std::function<void(FolderChooser&)> answer)
{
    // The timer must be set before the button is clicked: the click blocks while the chooser is
    // open, and the zero-delay timer fires from the event loop that runs meanwhile. `answer` is
    // captured by value because this function has returned by then.
    QTimer::singleShot(0, [answer] {
        auto* chooser = qobject_cast<FolderChooser*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        answer(*chooser);
    });
}

// Prepares one answer for one chooser, so it is called again before each AddFolderButtonClick.
void ChooseFolder(const QString& folder)
{
    AnswerChooser([folder](FolderChooser& chooser) {
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Add folder to search"));
        // The chooser takes the name as file system bytes, so the QString is encoded first.
        chooser.SelectFolder(QFile::encodeName(folder).toStdString());
        chooser.accept();
    });
}

// Plays a drag from the file manager on the window: enter, then drop. If the window refuses the
// enter event, QVERIFY leaves the function and no drop is sent.
void Drop(TMainForm& form, const QList<QUrl>& items)
{
    // The events only point to this object. It can live on the stack because sendEvent handles
    // each event before it returns.
    QMimeData data;
    data.setUrls(items);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
}

}  // namespace

// Folders reach the list in two ways, through the chooser answered by a timer or as dropped URLs,
// and the tests read the result back with Rows, RowBytes and SelectedRow. Tests that need a window
// build their own, so no rows carry over from one to the next. A slot whose name ends in _data
// supplies the table for the slot of the same name without that ending.
class FolderListTest : public QObject {
    Q_OBJECT

private slots:
    void addsPickedFoldersWithOneTrailingDelimiter();
    void cancellingThePickerChangesNothing();
    void movesKeepTheRowSelected();
    void removeAndClear();
    void deleteKeyRemovesWhateverTheModifiers_data();
    void deleteKeyRemovesWhateverTheModifiers();
    void dropsAddFoldersAndTheFoldersOfFiles();
    void droppedItemRows_data();
    void droppedItemRows();
    void dropsDuringASearchOnlyAppend();
    void typedAndNonUtf8FoldersAreAddedExactly();
};

// Picking the same folder twice gives two rows, as duplicates are not merged. A delimiter is added
// only where it is missing: the temporary folder gains one, while "/" stays "/" and does not
// become "//".
void FolderListTest::addsPickedFoldersWithOneTrailingDelimiter()
{
    QTemporaryDir dir;
    TMainForm form;
    form.show();
    ChooseFolder(dir.path());
    form.AddFolderButtonClick();
    ChooseFolder(dir.path());
    form.AddFolderButtonClick();
    ChooseFolder(QStringLiteral("/"));
    form.AddFolderButtonClick();
    QCOMPARE(Rows(form), QStringList({dir.path() + "/", dir.path() + "/", "/"}));
    // Adding a folder does not select its row.
    QCOMPARE(SelectedRow(form), -1);
}

void FolderListTest::cancellingThePickerChangesNothing()
{
    TMainForm form;
    form.show();
    // Rejecting the chooser ends the modal call as Cancel would, and the list must still be empty
    // afterwards.
    AnswerChooser([](FolderChooser& chooser) { chooser.reject(); });
    form.AddFolderButtonClick();
    QVERIFY(Rows(form).isEmpty());
}

void FolderListTest::movesKeepTheRowSelected()
{
    TMainForm form;
    // WMDropFiles is called directly here, without drag events, as a short way to fill the list.
    // The three folders have to exist on the machine for their rows to appear.
    form.WMDropFiles({QUrl::fromLocalFile("/usr"), QUrl::fromLocalFile("/tmp"), QUrl::fromLocalFile("/etc")});
    auto* list = Child<QListWidget>(form, "DirectoriesListBox");

    // Without a selection nothing moves.
    form.MoveFolderUpButtonClick();
    form.MoveFolderDownButtonClick();
    QCOMPARE(Rows(form), QStringList({"/usr/", "/tmp/", "/etc/"}));

    // "/etc/" goes from row 2 to 1 to 0 while the other two keep their order. The second click
    // works only because the selection has followed the row after the first.
    list->setCurrentRow(2);
    form.MoveFolderUpButtonClick();
    form.MoveFolderUpButtonClick();
    QCOMPARE(Rows(form), QStringList({"/etc/", "/usr/", "/tmp/"}));
    QCOMPARE(SelectedRow(form), 0);
    form.MoveFolderUpButtonClick();  // already first
    QCOMPARE(Rows(form), QStringList({"/etc/", "/usr/", "/tmp/"}));

    // The way back: row 0 to 1 to 2, then a click that changes nothing, which restores the
    // starting order.
    form.MoveFolderDownButtonClick();
    form.MoveFolderDownButtonClick();
    form.MoveFolderDownButtonClick();  // already last
    QCOMPARE(Rows(form), QStringList({"/usr/", "/tmp/", "/etc/"}));
    QCOMPARE(SelectedRow(form), 2);
}

void FolderListTest::removeAndClear()
{
    TMainForm form;
    form.WMDropFiles({QUrl::fromLocalFile("/usr"), QUrl::fromLocalFile("/tmp")});
    form.RemoveFolderButtonClick();  // nothing selected
    QCOMPARE(Rows(form).size(), 2);

    Child<QListWidget>(form, "DirectoriesListBox")->setCurrentRow(0);
    // Removing a row leaves nothing selected, not the neighbour that takes its place. That is why
    // the next click keeps "/tmp/": repeated clicks cannot eat through the list.
    form.RemoveFolderButtonClick();
    QCOMPARE(Rows(form), QStringList({"/tmp/"}));
    QCOMPARE(SelectedRow(form), -1);
    form.RemoveFolderButtonClick();
    QCOMPARE(Rows(form), QStringList({"/tmp/"}));

    form.ClearDirectoriesButtonClick();
    QVERIFY(Rows(form).isEmpty());
    // Clearing a list that is already empty is allowed and does nothing.
    form.ClearDirectoriesButtonClick();
    QVERIFY(Rows(form).isEmpty());
}

void FolderListTest::deleteKeyRemovesWhateverTheModifiers_data()
{
    // The column type must match both the values streamed in and the type named in QFETCH, hence
    // the explicit conversion of each enum value to Qt::KeyboardModifiers.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("plain") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void FolderListTest::deleteKeyRemovesWhateverTheModifiers()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TMainForm form;
    form.show();
    form.WMDropFiles({QUrl::fromLocalFile("/usr"), QUrl::fromLocalFile("/tmp")});
    auto* list = Child<QListWidget>(form, "DirectoriesListBox");
    list->setCurrentRow(1);
    // The key goes to the list itself, with row 1 selected, so "/tmp/" disappears and "/usr/"
    // stays whichever modifier is held.
    QTest::keyClick(list, Qt::Key_Delete, modifiers);
    QCOMPARE(Rows(form), QStringList({"/usr/"}));
}

void FolderListTest::dropsAddFoldersAndTheFoldersOfFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QDir(folder).mkdir(QStringLiteral("sub"));
    // Opening for writing creates each file; the temporary QFile closes it again at once.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        QFile(folder + "/" + QString::fromLatin1(name)).open(QIODevice::WriteOnly);

    TMainForm form;
    form.show();
    // Six URLs, four rows. "sub" is a folder and is added itself, and the three pictures add their
    // common folder once each. The item in "gone" adds nothing because that folder does not exist,
    // nor does the web address, which is no local file.
    Drop(form,
         {QUrl::fromLocalFile(folder + "/sub"), QUrl::fromLocalFile(folder + "/a.jpg"),
          QUrl::fromLocalFile(folder + "/b.jpg"), QUrl::fromLocalFile(folder + "/c.jpg"),
          QUrl::fromLocalFile(folder + "/gone/x.jpg"), QUrl(QStringLiteral("https://example.org/x.jpg"))});
    const QString row = folder + "/";
    QCOMPARE(Rows(form), QStringList({row + "sub/", row, row, row}));
}

void FolderListTest::droppedItemRows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("row");  // empty: nothing is added
    QTest::newRow("folder") << "/usr"
                            << "/usr/";
    QTest::newRow("folder with delimiter") << "/usr/"
                                           << "/usr/";
    QTest::newRow("root") << "/"
                          << "/";
    // The item itself need not exist; it is enough that its folder does.
    QTest::newRow("missing item in an existing folder") << "/tmp/no-such-picture.jpg"
                                                        << "/tmp/";
    QTest::newRow("missing item at the root") << "/no-such-picture.jpg"
                                              << "/";
    // Neither the item nor its folder exists, so there is no row to add.
    QTest::newRow("missing folder") << "/no-such-folder/x.jpg"
                                    << "";
    // Without a leading "/" the name gives no row; it is not resolved against the working
    // directory.
    QTest::newRow("relative name") << "x.jpg"
                                   << "";
}

void FolderListTest::droppedItemRows()
{
    QFETCH(QString, item);
    QFETCH(QString, row);
    // DroppedItemRow returns no value when nothing is to be added. That is turned into empty text
    // so it can be compared with the empty entries of the table.
    QCOMPARE(QString::fromStdString(DroppedItemRow(item.toStdString()).value_or(std::string())), row);
}

void FolderListTest::dropsDuringASearchOnlyAppend()
{
    TMainForm form;
    form.WMDropFiles({QUrl::fromLocalFile("/usr")});
    // Only the window's mode changes; no search runs.
    form.EnterSearchMode();
    // The list is disabled in this mode, but the drop is sent to the window, which still accepts
    // it and puts the new row after the existing one.
    Drop(form, {QUrl::fromLocalFile("/tmp")});
    QCOMPARE(Rows(form), QStringList({"/usr/", "/tmp/"}));
    QVERIFY(!Child<QListWidget>(form, "DirectoriesListBox")->isEnabled());
}

void FolderListTest::typedAndNonUtf8FoldersAreAddedExactly()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    // The byte E9 on its own is not valid UTF-8. The folder is therefore made with mkdir and
    // handled by its bytes throughout, not by a QString name.
    const QByteArray cafe = root + "/caf\xE9";
    QVERIFY(::mkdir(cafe.constData(), 0700) == 0);
    const QByteArray picture = cafe + "/x.jpg";
    // The file is created under a plain name first, then moved by its bytes into the folder that
    // Qt's file classes may be unable to name.
    QFile(QFile::decodeName(root + "/x.jpg")).open(QIODevice::WriteOnly);
    QVERIFY(::rename((root + "/x.jpg").constData(), picture.constData()) == 0);
    // QTemporaryDir may not manage to delete a name it cannot decode, so these two are removed by
    // their bytes. The guard is declared after `dir` and so runs before its clean-up. The picture
    // goes first, as rmdir only takes an empty folder.
    const auto removeByBytes = qScopeGuard([&] {
        ::unlink(picture.constData());
        ::rmdir(cafe.constData());
    });
    TMainForm form;
    form.show();

    // Typed into the picker: exactly that folder, not its parent nor the
    // entry the picker has selected.
    AnswerChooser([&](FolderChooser& chooser) { TypeIntoChooser(chooser, dir.path() + "/a/b"); });
    // The chooser opens and closes within this call, so the lambda above can capture local
    // variables by reference.
    form.AddFolderButtonClick();
    AnswerChooser([&](FolderChooser& chooser) { TypeIntoChooser(chooser, QFile::decodeName(cafe)); });
    form.AddFolderButtonClick();
    // Dropped: the folder, and the folder of a file in it.
    const auto fileUrl = [](const QByteArray& path) {
        // Percent-encoding keeps the slashes and turns the odd byte into %E9, so the URL carries
        // the exact name. QUrl::fromLocalFile would need a QString.
        return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
    };
    Drop(form, {fileUrl(cafe), fileUrl(picture)});

    // In order: the typed "a/b", the typed folder, the dropped folder and the folder of the
    // dropped picture. The last three are equal to the byte and all stay.
    QCOMPARE(RowBytes(form), QList<QByteArray>({root + "/a/b/", cafe + "/", cafe + "/", cafe + "/"}));
    QCOMPARE(Rows(form).last(), QFile::decodeName(cafe + "/"));
}

// Supplies main() with a QApplication. The .moc file is included below because the class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(FolderListTest)
#include "folder_list_test.moc"
