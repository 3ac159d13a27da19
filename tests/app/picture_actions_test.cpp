// Moving and deleting from the window, after a real search: the questions and
// messages, the files on disk, the rows that leave the list, the row selected
// afterwards and the pair the preview then shows.

#include "tests/app/WindowTestSupport.h"

#include "results/widgets/ResultListView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvanel;
using namespace orvanel::test;

namespace {

ResultListView* List(TMainForm& form)
{
    return Child<ResultListView>(form, "ListView1");
}

// The rows as "left right" file names.
QStringList Rows(TMainForm& form)
{
    QStringList rows;
    QAbstractItemModel* model = List(form)->model();
    // Columns 0 and 1 hold full paths, which change with the temporary folder, so just the file
    // names are kept. A row for pictures/a1.jpg and pictures/a2.jpg reads "a1.jpg a2.jpg", which
    // the tables below can spell out.
    for (int row = 0; row < model->rowCount(); ++row)
        rows << QFileInfo(model->index(row, 0).data().toString()).fileName() + " " +
                QFileInfo(model->index(row, 1).data().toString()).fileName();
    return rows;
}

// Answers the next folder chooser with `folder`, or cancels it when empty.
void AnswerChooser(const QString& folder, QString& title)
{
    // Must be armed before the click that opens the chooser. The click does not return while the
    // modal chooser runs its own event loop, and that loop is what fires this zero-delay timer.
    // `folder` is copied, but `title` is a reference, so the caller's string has to outlive the
    // chooser.
    QTimer::singleShot(0, [folder, &title] {
        auto* chooser = qobject_cast<FolderChooser*>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda alone: the failure is recorded, yet the test function
        // carries on and `title` stays empty.
        QVERIFY(chooser);
        title = chooser->windowTitle();
        if (folder.isEmpty()) {
            chooser->reject();
            return;
        }
        // The path is handed over as file system bytes, not as display text, so the folder chosen
        // is the one on disk whatever characters its name has.
        chooser->SelectFolder(QFile::encodeName(folder).toStdString());
        chooser->accept();
    });
}

}  // namespace

// Qt Test runs init() before each test function and each table row, so every case gets an empty
// folder and empty records. A test then builds its own window, calls SearchAndSelect(), presses a
// button and compares the disk, the list and the two records with what it expects.
class PictureActionsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void deleteFromTheWindow_data();
    void deleteFromTheWindow();
    void moveFromTheWindow_data();
    void moveFromTheWindow();
    void aLongMoveLeavesTheWindowResponsive_data();
    void aLongMoveLeavesTheWindowResponsive();
    void typedMoveTargetIsExactlyThatFolder_data();
    void typedMoveTargetIsExactlyThatFolder();
    void removingTheLastPairEmptiesTheList();
    void enterOrEscapeOnTheDeleteQuestionKeepsTheFile_data();
    void enterOrEscapeOnTheDeleteQuestionKeepsTheFile();
    void captionsAreReadableAndLightUpWhileHovered_data();
    void captionsAreReadableAndLightUpWhileHovered();

private:
    // Writes `files`, searches them and selects `row` in the preview.
    void SearchAndSelect(TMainForm& form, const std::vector<PictureFile>& files, int row);
    // `name` is relative to the test's folder, so a searched picture is written with its
    // subfolder, as in "pictures/a1.jpg".
    QString PathOf(const QString& name) const { return folder_->path() + "/" + name; }

    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir removes its
    // files from disk.
    std::unique_ptr<QTemporaryDir> folder_;
    // Filled through RecordMessages(). SearchAndSelect() empties it again after the search, so a
    // test counts from zero.
    std::vector<RecordedMessage> messages_;
    QStringList questions_;
    // The question sink reads this when a question is asked, so a test may set it after
    // SearchAndSelect() has installed the sink.
    bool answer_ = true;
};

void PictureActionsTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    messages_.clear();
    questions_.clear();
}

// The sinks go in before the window is shown and searched, so no message or question opens a real
// dialog that would block the test. A failed check in here returns from this helper and not from
// the test that called it.
void PictureActionsTest::SearchAndSelect(TMainForm& form, const std::vector<PictureFile>& files, int row)
{
    // The pictures get a subfolder of their own. Move targets are created beside it, outside the
    // folder that is searched, so they add no rows.
    QDir().mkpath(folder_->path() + "/pictures");
    WritePictureFiles(folder_->path() + "/pictures", files);
    RecordMessages(form, messages_);
    // Stands in for the modal question: it notes the text and answers at once, so a click on a
    // delete button comes back with the work decided.
    form.SetQuestionSink([this](const QString& question) {
        questions_ << question;
        return answer_;
    });
    form.show();
    QVERIFY(SearchFolder(form, folder_->path() + "/pictures"));
    // Whatever the search itself reported is dropped here; the tests compare the exact number of
    // messages that follow.
    messages_.clear();
    List(form)->selectPairRow(row);
    // The click handler is called directly to ask for the row's pair. The wait after it matters,
    // because the buttons act on the pair that is shown.
    form.ListView1Click();
    QVERIFY(WaitForPreview(form));
}

// Each row names the list row to select, the button to press and the answer to give, then the
// state expected afterwards. `file` follows from the first two: button 1 acts on the left picture
// of the row, button 2 on the right one.
void PictureActionsTest::deleteFromTheWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("removedBehindOurBack");
    QTest::addColumn<QString>("file");  // the file the button acts on
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("leftCaption");  // how the preview's left caption starts afterwards

    const QStringList all = {"a1.jpg a2.jpg", "a2.jpg a3.jpg", "b1.jpg b2.jpg", "c1.jpg c2.jpg"};
    // Row 0 is a1 and a2, so button 2 deletes a2.jpg. That picture is also the left side of row 1,
    // so both rows go, the b pair moves up from 2 to 0, and its left picture is the one captioned
    // 600 x 450.
    QTest::newRow("a picture of two pairs goes with both")
        << 0 << "DeleteImageButton2" << true << false << "a2.jpg" << QString() << QStringList{all[2], all[3]} << 0
        << "JPG  600 x 450";
    // Deleting c1.jpg takes row 3 away. Index 3 no longer exists among the three rows left, so the
    // selection falls back to 2, the b pair.
    QTest::newRow("last row: the new last row is selected") << 3 << "DeleteImageButton1" << true << false << "c1.jpg"
                                                            << QString() << all.mid(0, 3) << 2 << "JPG  600 x 450";
    QTest::newRow("answered No") << 1 << "DeleteImageButton1" << false << false << "a2.jpg" << QString() << all << 1
                                 << "JPG  320 x 240";
    // The pair stays listed and selected although one of its files is gone; the error is the sole
    // effect.
    QTest::newRow("file removed behind the program's back")
        << 2 << "DeleteImageButton2" << true << true << "b2.jpg"
        << "Cannot find this file:\n\rb2.jpg" << all << 2 << "JPG  600 x 450";
}

void PictureActionsTest::deleteFromTheWindow()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(bool, removedBehindOurBack);
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QStringList, rowsAfter);
    QFETCH(int, selectedAfter);
    QFETCH(QString, leftCaption);
    TMainForm form;
    SearchAndSelect(form, FourPairs, row);
    // The expected indexes assume four rows, so a search that found another number of pairs fails
    // here and not in a puzzling way further down.
    QCOMPARE(Rows(form).size(), 4);
    const QString path = PathOf("pictures/" + file);
    // Removed after the search and the preview, so the window still lists and shows a file that
    // the disk no longer has.
    if (removedBehindOurBack)
        QVERIFY(QFile::remove(path));
    answer_ = yes;

    QTest::mouseClick(Child<QToolButton>(form, button.toLatin1().constData()), Qt::LeftButton);
    // A deletion ends in the preview of another pair, which loads asynchronously; the caption is
    // not settled before this.
    QVERIFY(WaitForPreview(form));

    if (removedBehindOurBack) {
        // The file's absence is noticed before the user is asked, so there is nothing to confirm.
        QVERIFY(questions_.isEmpty());
    } else {
        // Comparing the whole list proves that one question is asked, even for a picture that
        // belongs to two pairs. The text has the bare file name, with "\n\r" as its line break.
        QCOMPARE(questions_, QStringList{"Do you really want to delete\n\r" + file});
        QCOMPARE(QFile::exists(path), !yes);
    }
    // A successful or declined deletion is silent; a message appears just for the row with an
    // error.
    QCOMPARE(messages_.size(), std::size_t(error.isEmpty() ? 0 : 1));
    if (!error.isEmpty())
        QCOMPARE(messages_[0].text, error);
    QCOMPARE(Rows(form), rowsAfter);
    QCOMPARE(List(form)->selectedRow(), selectedAfter);
    QVERIFY(Child<QLabel>(form, "ImageLabel1")->text().startsWith(leftCaption));
    QVERIFY(List(form)->isEnabled());
}

void PictureActionsTest::moveFromTheWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("prepare");  // "taken": the target holds that name; "gone": the file is removed
    QTest::addColumn<bool>("choose");      // false: the chooser is cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<int>("selectedAfter");

    const QStringList all = {"a1.jpg a2.jpg", "a2.jpg a3.jpg", "b1.jpg b2.jpg", "c1.jpg c2.jpg"};
    // Row 1 has a2.jpg on its left, which takes rows 0 and 1 with it. Two rows remain, so index 1
    // is still valid and stays selected, now holding the c pair.
    QTest::newRow("into another folder") << 1 << "MoveImageButton1"
                                         << "a2.jpg"
                                         << "" << true << "a2.jpg moved successfully" << true
                                         << QStringList{all[2], all[3]} << 1;
    // The move must not overwrite: the name is already taken in the target, so the picture stays
    // where it was and the rows stay too.
    QTest::newRow("onto a name the folder holds")
        << 2 << "MoveImageButton1"
        << "b1.jpg"
        << "taken" << true << "Cannot move file b1.jpg\n\rError code = 17" << false << all << 2;
    QTest::newRow("chooser cancelled") << 3 << "MoveImageButton2"
                                       << "c2.jpg"
                                       << "" << false << "" << false << all << 3;
    // `choose` has no effect in this row, because the error comes before a chooser would open.
    QTest::newRow("file removed behind the program's back")
        << 0 << "MoveImageButton1"
        << "a1.jpg"
        << "gone" << false << "Cannot find this file:\n\ra1.jpg" << false << all << 0;
}

void PictureActionsTest::moveFromTheWindow()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(QString, prepare);
    QFETCH(bool, choose);
    QFETCH(QString, message);
    QFETCH(bool, moved);
    QFETCH(QStringList, rowsAfter);
    QFETCH(int, selectedAfter);
    TMainForm form;
    SearchAndSelect(form, FourPairs, row);
    const QString target = folder_->path() + "/target";
    QDir().mkpath(target);
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. It has to stay empty for the size check further down to tell it from a moved
    // picture.
    if (prepare == "taken")
        QVERIFY(QFile(target + "/" + file).open(QIODevice::WriteOnly));
    if (prepare == "gone")
        QVERIFY(QFile::remove(PathOf("pictures/" + file)));
    const QString shownBefore = Child<QLabel>(form, "ImageLabel1")->text();
    // The cache key identifies the image data, so a new key later means that the picture was
    // loaded again, even if it looks the same.
    const qint64 pictureBefore = Child<PictureBox>(form, "LeftImage")->Picture().cacheKey();

    QString chooserTitle;
    // No chooser is expected for a missing file. An answer armed anyway would fire without a modal
    // widget and fail its own check.
    if (prepare != "gone")
        AnswerChooser(choose ? target : QString(), chooserTitle);
    QTest::mouseClick(Child<QToolButton>(form, button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(WaitForPreview(form));

    if (prepare != "gone")
        QCOMPARE(chooserTitle, "Move " + file + " to selected folder");
    QCOMPARE(messages_.size(), std::size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
        QCOMPARE(messages_[0].kind, moved ? MessageKind::Information : MessageKind::Error);
        QCOMPARE(messages_[0].text, message);
    }
    // The source is gone in two cases: the move took it, or the test removed it beforehand.
    QCOMPARE(QFile::exists(PathOf("pictures/" + file)), !moved && prepare != "gone");
    // QFileInfo gives size 0 for a file that does not exist as well as for the empty placeholder,
    // so one comparison covers every row.
    QCOMPARE(QFileInfo(target + "/" + file).size() > 0, moved);
    QCOMPARE(Rows(form), rowsAfter);
    QCOMPARE(List(form)->selectedRow(), selectedAfter);
    // The closing refresh loads the selected pair again, also after a failed
    // move; without a file operation nothing is reloaded.
    const bool refreshed = choose && prepare != "gone";
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture().cacheKey() != pictureBefore, refreshed);
    if (!moved)
        QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), shownBefore);
}

void PictureActionsTest::aLongMoveLeavesTheWindowResponsive_data()
{
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("window kept open") << false;
    QTest::newRow("window closed during the move") << true;
}

// Two threads take part. The probe holds the file operation on the thread that performs it, while
// a timer on the window's thread inspects the window, tries further actions and then lets the move
// go on. The flags they share are atomic.
void PictureActionsTest::aLongMoveLeavesTheWindowResponsive()
{
    QFETCH(bool, closeMeanwhile);
    TMainForm form;
    SearchAndSelect(form, FourPairs, 2);
    // Onto another file system where there is one, so that the file is copied.
    QTemporaryDir target(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orvanel-XXXXXX")
                                                                   : folder_->path() + "/target-XXXXXX");
    QVERIFY(target.isValid());

    // The move's file operation is held until the window has been looked at.
    std::atomic<bool> held{false}, released{false}, gaveUp{false}, onWindowThread{false};
    // `onWindowThread` is stored before `held`, so the timer, which waits for `held`, reads a
    // settled value. The deadline keeps a failure from hanging: if the move ran on the window's
    // thread, the timer could not fire and nothing would release the probe.
    form.SetMoveProbe([&] {
        onWindowThread = QThread::currentThread() == form.thread();
        held = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!released && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        gaveUp = !released;
    });
    // A plain bool is enough here, since the timer and the wait below both run on the window's
    // thread.
    bool lookedAt = false;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        if (!held)
            return;
        // Stopped before the checks, because a failing one leaves the lambda early and the next
        // tick would otherwise run them all again.
        look.stop();
        // This timer runs on the window's thread while the move is held.
        lookedAt = true;
        // Had the probe given up already, the move would no longer be held and the checks below
        // would prove nothing.
        QVERIFY(!gaveUp);
        QVERIFY(QFile::exists(PathOf("pictures/b1.jpg")));
        QVERIFY(form.IsBusy());
        QVERIFY(!onWindowThread);
        QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), QStringLiteral("Moving..."));
        for (const char* button : {"MoveImageButton1", "DeleteImageButton1", "MoveImageButton2", "DeleteImageButton2"})
            QVERIFY(!Child<QToolButton>(form, button)->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "StartButton")->isEnabled());
        QVERIFY(!List(form)->isEnabled());
        // A second action on the pair does nothing meanwhile.
        form.DeleteImageButtonClick(PairSide::Right);
        form.MoveImageButtonClick(PairSide::Right);
        // The handlers were called directly because disabled buttons swallow clicks; this shows
        // that the handler refuses by itself while the move runs.
        QVERIFY(questions_.isEmpty());
        if (closeMeanwhile) {
            // Closing during a move is put off, not refused: the window stays visible for now and
            // is expected to be gone once the move has ended.
            form.close();
            QVERIFY(form.isVisible());
        }
        // Comes last, so that each check above sees the window with the move still under way.
        released = true;
    });
    // Started before the click, and it ticks every 5 ms without effect until the probe reports
    // that it holds the move.
    look.start(5);
    QString chooserTitle;
    AnswerChooser(target.path(), chooserTitle);
    QTest::mouseClick(Child<QToolButton>(form, "MoveImageButton1"), Qt::LeftButton);
    // Waiting this way processes events, which the timer needs in order to fire. Both conditions
    // count: one shows that the inspection took place, the other that the move is over.
    QVERIFY(QTest::qWaitFor([&] { return lookedAt && !form.IsBusy(); }, 20000));
    released = true;

    QVERIFY(lookedAt);
    // A failed check inside the timer leaves just the lambda; this stops the test function as
    // well.
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!form.IsBusy());
    QVERIFY(!QFile::exists(PathOf("pictures/b1.jpg")));
    QVERIFY(QFileInfo(target.path() + "/b1.jpg").size() > 0);
    QCOMPARE(messages_.size(), std::size_t(1));
    QCOMPARE(messages_[0].text, QStringLiteral("b1.jpg moved successfully"));
    QCOMPARE(form.isVisible(), !closeMeanwhile);
    if (closeMeanwhile)
        return;
    QVERIFY(WaitForPreview(form));
    QCOMPARE(Rows(form), (QStringList{"a1.jpg a2.jpg", "a2.jpg a3.jpg", "c1.jpg c2.jpg"}));
    QVERIFY(List(form)->isEnabled());
    QVERIFY(Child<QPushButton>(form, "StartButton")->isEnabled());
    QVERIFY(Child<QToolButton>(form, "MoveImageButton1")->isEnabled());
    QVERIFY(Child<QLabel>(form, "ImageLabel1")->text() != QStringLiteral("Moving..."));
}

void PictureActionsTest::typedMoveTargetIsExactlyThatFolder_data()
{
    QTest::addColumn<QByteArray>("target");  // bytes, below the test's folder
    QTest::newRow("typed path") << QByteArray("target/inner");
    // A lone 0xE9 byte begins a longer UTF-8 sequence that never comes, so the name has no valid
    // UTF-8 reading. A path that loses this byte on its way through QString would lead to another
    // folder.
    QTest::newRow("name that is not UTF-8") << QByteArray("caf\xE9");
}

void PictureActionsTest::typedMoveTargetIsExactlyThatFolder()
{
    QFETCH(QByteArray, target);
    TMainForm form;
    SearchAndSelect(form, FourPairs, 3);
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("target/inner")));
    // Built from bytes, without a detour through QString. For the first row the folder exists
    // already and mkdir changes nothing; for the second row mkdir creates it.
    const QByteArray folder = QFile::encodeName(folder_->path()) + "/" + target;
    ::mkdir(folder.constData(), 0700);
    const QByteArray moved = folder + "/c2.jpg";
    // Runs on every exit, a failed comparison included, and before the temporary folder is
    // replaced. It works on bytes because a clean-up that goes through QString may be unable to
    // name this folder. The file goes first, since rmdir needs an empty folder.
    const auto removeByBytes = qScopeGuard([&] {
        ::unlink(moved.constData());
        ::rmdir(folder.constData());
    });

    QTimer::singleShot(0, [&folder] {
        auto* chooser = qobject_cast<FolderChooser*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        // The chooser receives text, as it would from a user, and has to arrive back at the exact
        // bytes in `folder`.
        TypeIntoChooser(*chooser, QFile::decodeName(folder));
    });
    QTest::mouseClick(Child<QToolButton>(form, "MoveImageButton2"), Qt::LeftButton);
    QVERIFY(WaitForPreview(form));

    QCOMPARE(messages_.size(), std::size_t(1));
    QCOMPARE(messages_[0].text, QStringLiteral("c2.jpg moved successfully"));
    // Asks the system with the same bytes, so a file that landed in a folder with a similar name
    // does not pass.
    QVERIFY(::access(moved.constData(), F_OK) == 0);
    QVERIFY(!QFile::exists(PathOf("pictures/c2.jpg")));
    QCOMPARE(Rows(form).size(), 3);
}

void PictureActionsTest::removingTheLastPairEmptiesTheList()
{
    TMainForm form;
    SearchAndSelect(form, {{"x1.jpg", 5, {400, 300}}, {"x2.jpg", 5, {200, 150}}}, 0);
    // The sink answers yes, so x2.jpg is deleted; the one pair goes with it, and x1.jpg is left
    // without a partner.
    QTest::mouseClick(Child<QToolButton>(form, "DeleteImageButton2"), Qt::LeftButton);
    QVERIFY(!QFile::exists(PathOf("pictures/x2.jpg")));
    QVERIFY(Rows(form).isEmpty());
    QCOMPARE(List(form)->selectedRow(), -1);
    // No pair left to show: the preview is empty and the buttons are off.
    QVERIFY(Child<PictureBox>(form, "LeftImage")->Picture().isNull());
    QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), QStringLiteral("No Image"));
    QCOMPARE(Child<QLabel>(form, "ImageLabel2")->text(), QStringLiteral("No Image"));
    for (const char* button : {"MoveImageButton1", "BrowseImageButton1", "DeleteImageButton1", "MoveImageButton2",
                               "BrowseImageButton2", "DeleteImageButton2"})
        QVERIFY(!Child<QToolButton>(form, button)->isEnabled());
    // Both buttons are disabled, so these clicks must do nothing. No chooser answer is armed: if a
    // move did start, its chooser would stay open here.
    QTest::mouseClick(Child<QToolButton>(form, "DeleteImageButton1"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>(form, "MoveImageButton1"), Qt::LeftButton);
    // The one question is from the first deletion; the two clicks above added none.
    QCOMPARE(questions_.size(), 1);
    QVERIFY(messages_.empty());
    QVERIFY(QFile::exists(PathOf("pictures/x1.jpg")));
}

void PictureActionsTest::enterOrEscapeOnTheDeleteQuestionKeepsTheFile_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void PictureActionsTest::enterOrEscapeOnTheDeleteQuestionKeepsTheFile()
{
    QFETCH(int, key);
    TMainForm form;
    SearchAndSelect(form, FourPairs, 0);
    // Replaces the recording sink with the real dialog, because the keys and the default button
    // are what is tested here.
    form.SetQuestionSink([&form](const QString& question) { return AskQuestionDialog(&form, question); });
    QString asked;
    // Armed before the click for the same reason as the chooser's answer: the click stays inside
    // the dialog until the key has closed it.
    QTimer::singleShot(0, [&asked, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked = box->text();
        QTest::keyClick(box, Qt::Key(key));
    });
    QTest::mouseClick(Child<QToolButton>(form, "DeleteImageButton1"), Qt::LeftButton);
    // The dialog shows a plain "\n" where the question has "\n\r". This also fails if no dialog
    // appeared, as `asked` would still be empty.
    QCOMPARE(asked, QStringLiteral("Do you really want to delete\na1.jpg"));
    QVERIFY(QFile::exists(PathOf("pictures/a1.jpg")));
    QCOMPARE(Rows(form).size(), 4);
}

void PictureActionsTest::captionsAreReadableAndLightUpWhileHovered_data()
{
    QTest::addColumn<QPalette>("style");
    QTest::newRow("light") << QApplication::palette();
    // A dark style's palette: light text on a dark window.
    QTest::newRow("dark") << QPalette(QColor(60, 60, 60), QColor(45, 45, 45));
}

// WCAG 2 asks 4.5:1 for text; the captions are muted, but not below that.
void PictureActionsTest::captionsAreReadableAndLightUpWhileHovered()
{
    QFETCH(QPalette, style);
    const QPalette before = QApplication::palette();
    // Set before the window is built, so that its colours are derived from this palette. It
    // applies to the whole application, hence the guard, which restores it on every exit after the
    // window is destroyed.
    QApplication::setPalette(style);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    // Relative luminance: each sRGB channel is made linear, then weighted by how bright the eye
    // finds it. The weights add up to 1, so black gives 0 and white gives 1; a channel of 0.5
    // counts as about 0.21.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // The ratio runs from 1 for equal colours to 21 for black and white, (1 + 0.05) / (0 + 0.05).
    // Taking the larger luminance first makes the order of the arguments irrelevant.
    const auto contrast = [&luminance](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };

    TMainForm form;
    // Reads the palette anew on each call, so the same helper serves before, during and after the
    // hover.
    const auto colour = [&form](const char* label) {
        return Child<QLabel>(form, label)->palette().color(QPalette::WindowText);
    };
    const QColor panel = Child<QWidget>(form, "ImageButtonsPanel1")->palette().color(QPalette::Window);
    const QColor text = Child<QWidget>(form, "ImageButtonsPanel1")->palette().color(QPalette::WindowText);
    // The slate darkens with a dark style.
    QCOMPARE(panel.lightness() < 100, style.color(QPalette::Window).lightness() < 128);
    const QColor muted = colour("MoveImageLabel1");
    // If the muted colour equalled the full text colour, the hover checks at the end could not
    // tell the two states apart.
    QVERIFY(muted != text);
    for (const char* label : {"MoveImageLabel1", "BrowseImageLabel1", "DeleteImageLabel1", "MoveImageLabel2",
                              "BrowseImageLabel2", "DeleteImageLabel2"}) {
        QCOMPARE(colour(label), muted);
        QVERIFY2(contrast(colour(label), panel) >= 4.5, qPrintable(QString::number(contrast(colour(label), panel))));
    }
    for (const char* label : {"ImageLabel1", "PercentLabel", "SimilarityLabel", "FoldersCaptionLabel", "Label1"})
        QVERIFY2(contrast(Child<QLabel>(form, label)->palette().color(QPalette::WindowText), panel) >= 4.5, label);

    // sendEvent delivers the event before it returns, so the colour can be compared at once,
    // without moving a real pointer.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(Child<QToolButton>(form, "BrowseImageButton2"), &enter);
    QCOMPARE(colour("BrowseImageLabel2"), text);
    // Just the caption that belongs to the button lights up; its counterpart on the other side
    // stays muted.
    QCOMPARE(colour("BrowseImageLabel1"), muted);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Child<QToolButton>(form, "BrowseImageButton2"), &leave);
    QCOMPARE(colour("BrowseImageLabel2"), muted);
}

QTEST_MAIN(PictureActionsTest)
#include "picture_actions_test.moc"
