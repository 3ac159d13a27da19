// Searching from the window: the checks before a search, the summary after
// it, stopping it during the scan and the analysis, and closing the window
// while it runs.

#include "tests/app/WindowTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Drives the main window as a user would, through dropped folders, buttons and menu actions, and
// checks recorded messages, captions and the catalogue against pictures written to temporary
// folders. A search goes on while the test's event loop runs, so tests wait for
// Searcher().IsRunning() to turn false before they read results. Where the moment of an event
// matters, HeldSearchWindow holds the search at a gate: the test waits until the gate is reached,
// acts, then releases it. Pictures made from equal seeds count as similar, which is how the
// expected numbers of pairs come about.
constexpr int SearchTimeoutMs = 20000;

// Reads the label anew on each call, so it can stand inside a QTRY_ macro that polls until the
// text changes.
QString Caption(TMainForm& form, const char* label)
{
    return Child<QLabel>(form, label)->text();
}

// The summary message with "\n\r" breaks, as the window builds it.
QString Summary(const char* outcome, const QString& files, const QString& duplicates, const QString& time)
{
    const QString br = QStringLiteral("\n\r");
    // Tests compare the whole text, so the 36 blanks, the empty line after the outcome and the
    // break after the last line all have to match what the window builds.
    return QString::fromLatin1(outcome) + QString(36, ' ') + br + br + files + br + duplicates + br + time + br;
}

// Lists `folders`, runs a search to its end and gives the "Files scanned" caption.
QString FilesScannedBy(
    TMainForm& form, const QStringList& folders, const std::function<void()>& beforeStart = [] {})
{
    std::vector<RecordedMessage> messages;
    RecordMessages(form, messages);
    for (const QString& folder : folders)
        form.WMDropFiles({QUrl::fromLocalFile(folder)});
    // Runs after the folders are listed and before the start, so a caller can change the disk
    // under rows that are already in the list.
    beforeStart();
    form.StartButtonClick();
    // qWaitFor keeps the event loop turning while it waits. A timeout ends the program through
    // qFatal, because QVERIFY returns without a value and cannot be used in a function that
    // returns a string.
    if (!QTest::qWaitFor([&] { return !form.Searcher().IsRunning(); }, SearchTimeoutMs))
        qFatal("search did not end");
    return Caption(form, "ScannedCountLabel");
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields: each test makes its own window.
class SearchTest : public QObject {
    Q_OBJECT

private slots:
    void refusesToStartWithout_data();
    void refusesToStartWithout();
    void foldersCoveredByOthersAreSkipped_data();
    void foldersCoveredByOthersAreSkipped();
    void settingsChooseTheTypesOfTheNextSearch_data();
    void settingsChooseTheTypesOfTheNextSearch();
    void reportsAFinishedSearch();
    void searchSeesOnlyTheRowsListedAtStart();
    void stopDuringTheScan();
    void stopDuringTheAnalysis();
    void exitDuringASearchStopsItFirst();
    void fiftyStartsAndStopsEndIdleEveryTime();
};

void SearchTest::refusesToStartWithout_data()
{
    QTest::addColumn<bool>("folders");
    QTest::addColumn<QString>("message");
    QTest::newRow("folders") << false << "Please, add one or more directories to search.";
    // A folder is listed in this row, so the check for folders passes and only the missing file
    // types can stop the start.
    QTest::newRow("file types") << true << "From Settings menu, please, choose one or more file types to search.";
}

void SearchTest::refusesToStartWithout()
{
    QFETCH(bool, folders);
    QFETCH(QString, message);
    std::vector<RecordedMessage> messages;
    TMainForm form;
    RecordMessages(form, messages);
    if (folders) {
        form.WMDropFiles({QUrl::fromLocalFile("/tmp")});
        // This is a reference into the window's own settings, so clearing the four flags takes
        // effect without the Settings dialog.
        FileTypes& types = form.SearchFileTypes();
        types.SearchJPG = types.SearchBMP = types.SearchGIF = types.SearchPNG = false;
    }
    // A marker value: a refused start must leave the captions of the last search alone, and a
    // reset before the checks would overwrite the 9.
    Child<QLabel>(form, "ScannedCountLabel")->setText(QStringLiteral("Files scanned: 9"));

    Child<QAction>(form, "StartSearch1")->trigger();

    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].kind, MessageKind::Error);
    QCOMPARE(messages[0].text, message);
    QVERIFY(!form.Searcher().IsRunning());
    QVERIFY(!form.Searcher().IsSearching());
    QCOMPARE(Child<QPushButton>(form, "StartButton")->text(), QStringLiteral("Start Search"));
    QCOMPARE(Caption(form, "ScannedCountLabel"), QStringLiteral("Files scanned: 9"));
}

void SearchTest::foldersCoveredByOthersAreSkipped_data()
{
    // One picture in each of A/, A/sub/, AB/, photos/, Photos/ and gone/, which
    // is deleted after it was listed. photos/ and Photos/ are two folders: names
    // compare with their case.
    QTest::addColumn<QStringList>("rows");
    // Each folder holds one picture, so this is the number of folders searched, each counted once.
    // Listing A covers A/ and A/sub/, which gives 2.
    QTest::addColumn<int>("scanned");
    QTest::newRow("same folder twice") << QStringList{"A", "A"} << 2;
    QTest::newRow("folder, then its subfolder") << QStringList{"A", "A/sub"} << 2;
    QTest::newRow("subfolder, then its folder") << QStringList{"A/sub", "A"} << 2;
    // "A" begins "AB" as text but is not its parent. Comparing bare prefixes would skip AB and
    // give 2; the right count is A/, A/sub/ and AB/, so 3.
    QTest::newRow("one name starts the other") << QStringList{"A", "AB"} << 3;
    // Needs a temporary folder on a file system that keeps names differing only in case apart.
    QTest::newRow("names differ in case") << QStringList{"photos", "Photos"} << 2;
    // The missing folder adds nothing and does not end the search: the one picture in AB/ is still
    // counted.
    QTest::newRow("a listed folder was deleted") << QStringList{"gone", "AB"} << 1;
}

void SearchTest::foldersCoveredByOthersAreSkipped()
{
    QFETCH(QStringList, rows);
    QFETCH(int, scanned);
    QTemporaryDir root;
    quint32 seed = 60;
    // All six folders are made for every row, so the count depends only on which of them are
    // listed. The seeds run from 61 to 66, one to a folder.
    for (const char* folder : {"A", "A/sub", "AB", "photos", "Photos", "gone"}) {
        const QString path = root.path() + "/" + QString::fromLatin1(folder);
        QDir().mkpath(path);
        WritePictures(path, {++seed});
    }
    QStringList folders;
    for (const QString& row : rows)
        folders << root.path() + "/" + row;
    TMainForm form;
    const QString scannedCaption =
        FilesScannedBy(form, folders, [&] { QDir(root.path() + "/gone").removeRecursively(); });
    QCOMPARE(scannedCaption, QStringLiteral("Files scanned: %1").arg(scanned));
}

void SearchTest::settingsChooseTheTypesOfTheNextSearch_data()
{
    // Holds the object name of the dialog button to press, which the test looks up with findChild.
    QTest::addColumn<QString>("closing");
    QTest::addColumn<int>("scanned");
    QTest::newRow("OK") << "OKButton" << 2;
    // Cancel drops the ticked PNG box, so only the JPEG is counted; with OK the PNG joins it and
    // makes 2.
    QTest::newRow("Cancel") << "CancelButton" << 1;
}

void SearchTest::settingsChooseTheTypesOfTheNextSearch()
{
    QFETCH(QString, closing);
    QFETCH(int, scanned);
    QTemporaryDir dir;
    WritePictures(dir.path(), {71});
    QVERIFY(ShapesPicture(72).save(dir.path() + "/q.png", "PNG"));
    TMainForm form;
    form.show();
    // Has to be queued before the action is triggered: the modal dialog keeps trigger() from
    // returning, and the timer fires inside the dialog's own event loop to tick the box and close
    // it.
    QTimer::singleShot(0, [closing] {
        auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(settings);
        settings->findChild<QCheckBox*>(QStringLiteral("PNGCheckBox"))->setChecked(true);
        QTest::mouseClick(settings->findChild<QPushButton*>(closing), Qt::LeftButton);
    });
    Child<QAction>(form, "Settings1")->trigger();

    QCOMPARE(FilesScannedBy(form, {dir.path()}), QStringLiteral("Files scanned: %1").arg(scanned));
}

void SearchTest::reportsAFinishedSearch()
{
    QTemporaryDir dir;
    // Two equal seeds and one other give a single pair, made of the pictures at index 0 and 1.
    WritePictures(dir.path(), {11, 11, 12});
    std::vector<RecordedMessage> messages;
    TMainForm form;
    RecordMessages(form, messages);
    form.WMDropFiles({QUrl::fromLocalFile(dir.path())});

    QTest::mouseClick(Child<QPushButton>(form, "StartButton"), Qt::LeftButton);
    // Checked with no wait, so the caption has to change as part of the click and not when the
    // search reports back.
    QCOMPARE(Child<QPushButton>(form, "StartButton")->text(), QStringLiteral("Stop Search"));
    QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), SearchTimeoutMs);

    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].kind, MessageKind::Information);
    // The elapsed time is compared too, so the search has to be over before the clock shows its
    // first second.
    QCOMPARE(messages[0].text,
             Summary("Search finished.", "Total pictures scanned: 3 / 3", "Similar pictures found: 1",
                     "Elapsed time: 00:00:00"));
    QCOMPARE(Caption(form, "ScannedCountLabel"), QStringLiteral("Files scanned: 3"));
    QCOMPARE(Caption(form, "DuplicatesFoundLabel"), QStringLiteral("Duplicates found: 1"));
    QCOMPARE(form.SearchCatalogue().PairCount(), 1);
    QCOMPARE(form.SearchCatalogue().PairList[0].PicIndex1, 0);
    QCOMPARE(form.SearchCatalogue().PairList[0].PicIndex2, 1);
    QVERIFY(!form.Searcher().IsSearching());
    QCOMPARE(Child<QPushButton>(form, "StartButton")->text(), QStringLiteral("Start Search"));
    QVERIFY(Child<QListWidget>(form, "DirectoriesListBox")->isEnabled());
}

void SearchTest::searchSeesOnlyTheRowsListedAtStart()
{
    QTemporaryDir first;
    QTemporaryDir second;
    WritePictures(first.path(), {21, 22});
    // Repeats seed 21 of the first folder. If the late row were searched as well, the captions
    // would show 3 files and 1 duplicate instead of 2 and 0.
    WritePictures(second.path(), {21});
    HeldSearchWindow held(0, 1);
    TMainForm& form = held.form;

    QVERIFY(held.StartIn(first.path()));
    // Dropped while the search is held: the row is accepted into the list, but the running search
    // keeps the folders it began with.
    form.WMDropFiles({QUrl::fromLocalFile(second.path())});
    held.gate.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), SearchTimeoutMs);

    QCOMPARE(Child<QListWidget>(form, "DirectoriesListBox")->count(), 2);
    QCOMPARE(Caption(form, "ScannedCountLabel"), QStringLiteral("Files scanned: 2"));
    QCOMPARE(Caption(form, "DuplicatesFoundLabel"), QStringLiteral("Duplicates found: 0"));
}

void SearchTest::stopDuringTheScan()
{
    QTemporaryDir dir;
    WritePictures(dir.path(), {31, 31, 32, 32});
    HeldSearchWindow held(0, 1);
    TMainForm& form = held.form;
    const std::vector<RecordedMessage>& messages = held.messages;
    form.WMDropFiles({QUrl::fromLocalFile(dir.path())});

    auto* start = Child<QPushButton>(form, "StartButton");
    QTest::mouseClick(start, Qt::LeftButton);
    // Without this wait the second click could come before the search has got to the scan.
    QTRY_VERIFY_WITH_TIMEOUT(held.gate.Reached(), SearchTimeoutMs);
    QTest::mouseClick(start, Qt::LeftButton);  // the same button now stops
    // Released only after the stop was asked for, so the search finds the request as soon as it
    // goes on.
    held.gate.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), SearchTimeoutMs);

    QCOMPARE(messages.size(), std::size_t(1));
    QVERIFY(messages[0].text.startsWith(QStringLiteral("Search interrupted.")));
    // One of the four files was counted before the stop. No analysis followed, so the equal seeds
    // give no pair.
    QCOMPARE(Caption(form, "ScannedCountLabel"), QStringLiteral("Files scanned: 1"));
    QCOMPARE(Caption(form, "DuplicatesFoundLabel"), QStringLiteral("Duplicates found: 0"));
    QCOMPARE(form.SearchCatalogue().PairCount(), 0);
    QCOMPARE(start->text(), QStringLiteral("Start Search"));
}

void SearchTest::stopDuringTheAnalysis()
{
    QTemporaryDir dir;
    WritePictures(dir.path(), {41, 41, 42, 42, 43, 43});
    // Holds the search with 4 of the 6 pictures analysed. Seeds 41, 41, 42, 42 are done and make
    // two pairs, while the pair of 43s is still to come.
    HeldSearchWindow held(4, 6);
    TMainForm& form = held.form;
    const std::vector<RecordedMessage>& messages = held.messages;

    QVERIFY(held.StartIn(dir.path()));
    form.StartButtonClick();
    held.gate.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), SearchTimeoutMs);

    QCOMPARE(messages.size(), std::size_t(1));
    // Pairs found before the stop are kept and reported, so the summary, the caption and the
    // catalogue all have to say 2.
    QCOMPARE(messages[0].text,
             Summary("Search interrupted.", "Total pictures scanned: 4 / 6", "Similar pictures found: 2",
                     "Elapsed time: 00:00:00"));
    QCOMPARE(Caption(form, "ScannedCountLabel"), QStringLiteral("Files scanned: 4"));
    QCOMPARE(Caption(form, "DuplicatesFoundLabel"), QStringLiteral("Duplicates found: 2"));
    QCOMPARE(form.SearchCatalogue().PairCount(), 2);
}

void SearchTest::exitDuringASearchStopsItFirst()
{
    QTemporaryDir dir;
    WritePictures(dir.path(), {51, 52});
    HeldSearchWindow held(0, 1);
    TMainForm& form = held.form;
    // The window must be shown, or the isVisible() checks below would tell nothing about closing.
    form.show();
    QVERIFY(held.StartIn(dir.path()));
    // The window stays alive while the search is held: the clock ticks.
    QTRY_COMPARE_WITH_TIMEOUT(Caption(form, "TimeLabel"), QStringLiteral("Elapsed time: 00:00:01"), 3000);

    Child<QAction>(form, "Exit1")->trigger();
    QVERIFY(form.isVisible());  // waits for the search to end
    // IsSearching() drops as soon as the stop is asked for, while IsRunning() is what tells that
    // the search has really ended.
    QVERIFY(!form.Searcher().IsSearching());
    held.gate.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), SearchTimeoutMs);

    // Checked without waiting: once the window is hidden, the search must already be over.
    QVERIFY(!form.Searcher().IsRunning());
    // Leaving shows no summary, and the catalogue is emptied, unlike after a stop with the button.
    QVERIFY(held.messages.empty());
    QVERIFY(form.SearchCatalogue().PicList.empty());
    QCOMPARE(form.SearchCatalogue().PairCount(), 0);
}

void SearchTest::fiftyStartsAndStopsEndIdleEveryTime()
{
    QTemporaryDir dir;
    WritePictures(dir.path(), {61, 61, 62, 62, 63, 63});
    std::vector<RecordedMessage> messages;
    TMainForm form;
    RecordMessages(form, messages);
    form.show();
    form.WMDropFiles({QUrl::fromLocalFile(dir.path())});
    auto* start = Child<QPushButton>(form, "StartButton");
    // Refers to the window's own catalogue, so each cycle reads its new result through the same
    // name.
    const Catalogue& found = form.SearchCatalogue();

    for (int cycle = 0; cycle < 50; ++cycle) {
        messages.clear();
        QTest::mouseClick(start, Qt::LeftButton);
        // Stopped at once, after some of the window's events, or not at all.
        QTest::qWait(cycle % 5 * 10);
        // The waits are 0, 10, 20, 30 and 40 ms in turn, and every fifth cycle is left to finish.
        // IsRunning() is asked because a search that ended during the wait would make this click
        // start another one.
        if (cycle % 5 != 4 && form.Searcher().IsRunning())
            QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), SearchTimeoutMs);

        QCOMPARE(messages.size(), std::size_t(1));
        // Timing decides whether the stop or the end comes first, so either outcome is accepted,
        // but with exactly one message.
        const bool finished = messages[0].text.startsWith(QStringLiteral("Search finished."));
        QVERIFY2(finished || messages[0].text.startsWith(QStringLiteral("Search interrupted.")),
                 qPrintable(messages[0].text));
        // The seeds make three pairs. An interrupted search may have found fewer; more would mean
        // that pairs of an earlier cycle were left over.
        QVERIFY(found.PairCount() <= 3);
        if (finished)
            QCOMPARE(found.PairCount(), 3);
        // Each pair must name its lower index first and point at pictures the catalogue still
        // holds, also when the search was cut short.
        for (const TPicturePair& pair : found.PairList)
            QVERIFY(pair.PicIndex1 < pair.PicIndex2 && pair.PicIndex2 < found.PictureCount());
        QCOMPARE(Caption(form, "DuplicatesFoundLabel"), QStringLiteral("Duplicates found: %1").arg(found.PairCount()));
        QCOMPARE(Child<QAbstractItemView>(form, "ListView1")->model()->rowCount(), found.PairCount());
        QVERIFY(!form.Searcher().IsSearching());
        QCOMPARE(start->text(), QStringLiteral("Start Search"));
        QVERIFY(Child<QListWidget>(form, "DirectoriesListBox")->isEnabled());
    }
}

// Makes the QApplication the widgets need and runs the slots. The .moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SearchTest)
#include "search_test.moc"
