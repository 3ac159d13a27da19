// Cleaning up from the window after a real search: the menu items' states,
// the files that reach the trash, the rows that leave the list, a file
// changed since the search, the summary, and Undo Last Clean-Up. The trash is
// a temporary one, never the user's.

#include "tests/app/WindowTestSupport.h"

#include "cleanup/CleanupDialog.h"
#include "results/widgets/ResultListView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Clicks `button` of the clean-up dialog once it is open and its plan ready.
void AnswerCleanupDialog(const QString& button)
{
    QTimer::singleShot(0, [button] {
        auto* dialog = qobject_cast<CleanupDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->PlanReady(); }));
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
            if (candidate->text() == button)
                return candidate->click();
        }
        QFAIL("no such button");
    });
}

}  // namespace

class CleanupWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanUpMovesAllButTheKeptPicturesAndUndoPutsThemBack();

private:
    QTemporaryDir folder_;
};

void CleanupWindowTest::cleanUpMovesAllButTheKeptPicturesAndUndoPutsThemBack()
{
    qputenv("XDG_DATA_HOME", (folder_.path() + "/data").toUtf8());
    const QString pictures = folder_.path() + "/pictures";
    QDir().mkpath(pictures);
    WritePictureFiles(pictures, FourPairs);
    TMainForm form;
    std::vector<RecordedMessage> messages;
    RecordMessages(form, messages);
    auto* cleanUp = Child<QAction>(form, "CleanUpDuplicates1");
    auto* undo = Child<QAction>(form, "UndoCleanUp1");
    QVERIFY(!cleanUp->isEnabled());
    form.show();
    QVERIFY(SearchFolder(form, pictures));
    QVERIFY(cleanUp->isEnabled());
    QVERIFY(!undo->isEnabled());
    messages.clear();

    // Rewritten after the search: skipped, and its pair stays in the list.
    const QString changed = pictures + "/c2.jpg";
    QVERIFY(QFile::remove(changed));
    WritePictureFiles(pictures, {{"c2.jpg", 3, {240, 180}}});

    AnswerCleanupDialog("Move to &Trash");
    cleanUp->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !form.IsBusy() && !messages.empty(); }, 20000));
    QCOMPARE(messages.size(), 1u);
    QVERIFY2(messages[0].text.startsWith("Moved 3 files ("), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(changed + ": changed since the search"), qPrintable(messages[0].text));
    const QString trash = folder_.path() + "/data/Trash";
    for (const char* name : {"a2.jpg", "a3.jpg", "b2.jpg"}) {
        QVERIFY(!QFile::exists(pictures + "/" + name));
        QVERIFY(QFile::exists(trash + "/files/" + name));
        QVERIFY(QFile::exists(trash + "/info/" + name + ".trashinfo"));
    }
    QAbstractItemModel* rows = Child<ResultListView>(form, "ListView1")->model();
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(QFileInfo(rows->index(0, 1).data().toString()).fileName(), QStringLiteral("c2.jpg"));
    QVERIFY(undo->isEnabled());

    messages.clear();
    undo->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !form.IsBusy() && !messages.empty(); }, 20000));
    QCOMPARE(messages[0].text, QStringLiteral("Put back 3 files."));
    for (const char* name : {"a2.jpg", "a3.jpg", "b2.jpg"}) {
        QVERIFY(QFile::exists(pictures + "/" + name));
        QVERIFY(!QFile::exists(trash + "/info/" + name + ".trashinfo"));
    }
    QVERIFY(!undo->isEnabled());
}

QTEST_MAIN(CleanupWindowTest)
#include "cleanup_window_test.moc"
