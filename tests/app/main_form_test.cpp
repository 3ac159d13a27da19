// The main window's controls, its two modes and its resize rules.

#include "tests/app/WindowTestSupport.h"

#include "dialogs/ProductInfo.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>

using namespace orvanel;
using namespace orvanel::test;

// Receives the links the window opens, in place of the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT

public:
    // Links in the order they arrived, duplicates included, so a test can tell one call from two.
    QList<QUrl> opened;

public slots:
    // Has to be a slot, as QDesktopServices finds the handler by its name, "open", and calls it
    // through the meta-object.
    void open(const QUrl& url) { opened << url; }
};

// Most tests build a window, switch it between idle and search mode or resize it, and compare the
// controls with fixed texts and pixel sizes. The mode is usually set by calling EnterSearchMode
// and EnterIdleMode directly, without a search; only the label test runs a real one, held on its
// thread. The last two tests need no window and answer modal boxes from a timer.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void everyNamedControlExists();
    void startsIdleWithTheSamplePair();
    void searchModeLocksEditingAndShowsProgress();
    void idleModeUnlocksAndKeepsTheLastTexts();
    void imagePanelsShareTheWidth_data();
    void imagePanelsShareTheWidth();
    void progressLabelsCentreOnlyWhileSearching();
    void windowAndRegionsKeepTheirMinimumSizes();
    void helpMenuOpensTheWebPage();
    void messageBoxesShowEachBreakOnce();
    void questionBoxAnswersYesOrNo_data();
    void questionBoxAnswersYesOrNo();
};

void MainFormTest::everyNamedControlExists()
{
    TMainForm form;
    // Other tests find controls by these names, so a missing one is reported here by name instead
    // of failing somewhere less clear.
    const char* names[] = {"TopPanel",
                           "DirectoriesListBox",
                           "Panel2",
                           "FoldersCaptionLabel",
                           "AddFolderButton",
                           "RemoveFolderButton",
                           "MoveFolderUpButton",
                           "MoveFolderDownButton",
                           "ClearDirectoriesButton",
                           "StartButton",
                           "Label1",
                           "Splitter1",
                           "CentralPanel",
                           "SearchPanel",
                           "FilesCountLabel",
                           "CurrentDuplicatesFoundLabel",
                           "TimeLabel",
                           "ImagePanel1",
                           "BetweenImagesPanel",
                           "ImagePanel2",
                           "ImageTextPanel1",
                           "ImageTextPanel2",
                           "LeftImage",
                           "RightImage",
                           "ImageLabel1",
                           "ImageLabel2",
                           "ImageButtonsPanel1",
                           "ImageButtonsPanel2",
                           "MoveImageButton1",
                           "BrowseImageButton1",
                           "DeleteImageButton1",
                           "MoveImageButton2",
                           "BrowseImageButton2",
                           "DeleteImageButton2",
                           "MoveImageLabel1",
                           "BrowseImageLabel1",
                           "DeleteImageLabel1",
                           "MoveImageLabel2",
                           "BrowseImageLabel2",
                           "DeleteImageLabel2",
                           "SimilarityLabel",
                           "PercentLabel",
                           "SwapImagesButton",
                           "Splitter2",
                           "BottomPanel",
                           "SummaryPanel",
                           "ScannedCountLabel",
                           "DuplicatesFoundLabel",
                           "ListView1",
                           "MainMenu1",
                           "File1",
                           "StartSearch1",
                           "Exit1",
                           "Settings1",
                           "Help1",
                           "Visitprogramswebsite1",
                           "About1",
                           "Timer1",
                           "AddFolderDialog",
                           "AboutForm",
                           "SettingsForm"};
    // The search covers all descendants and asks for QObject, because the list also holds actions,
    // a timer and dialogs, not just widgets in the layout.
    for (const char* name : names)
        QVERIFY2(form.findChild<QObject*>(QString::fromLatin1(name)), name);
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvanel"));
    QCOMPARE(Child<QToolButton>(form, "RemoveFolderButton")->toolTip(), QStringLiteral("Remove Selected Folder"));
    QCOMPARE(Child<QAction>(form, "Visitprogramswebsite1")->text(), QStringLiteral("&Visit the program's website"));
}

void MainFormTest::startsIdleWithTheSamplePair()
{
    TMainForm form;
    QVERIFY(!form.Searcher().IsSearching());
    // A new window searches JPG and BMP; GIF and PNG are off until they are chosen.
    QVERIFY(form.SearchFileTypes().SearchJPG && form.SearchFileTypes().SearchBMP);
    QVERIFY(!form.SearchFileTypes().SearchGIF && !form.SearchFileTypes().SearchPNG);
    // The size agrees with the caption checked below, "220 x 290", so picture and text belong to
    // the same sample.
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture().size(), QSize(220, 290));
    QCOMPARE(Child<PictureBox>(form, "RightImage")->Picture().size(), QSize(220, 290));
    QVERIFY(Child<PictureBox>(form, "LeftImage")->isEnabled());
    QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), QStringLiteral("JPG  220 x 290  17 KB"));
    QCOMPARE(Child<QLabel>(form, "PercentLabel")->text(), QStringLiteral("56%"));
    // The progress panel is put away by giving it a height of 0. The tests therefore look at its
    // height, not at its visibility.
    QCOMPARE(Child<QWidget>(form, "SearchPanel")->height(), 0);
}

void MainFormTest::searchModeLocksEditingAndShowsProgress()
{
    TMainForm form;
    form.show();
    // A count other than 0 is put in first. Without it, the later check for "Files scanned: 0"
    // would pass even if search mode did not reset the label.
    Child<QLabel>(form, "ScannedCountLabel")->setText(QStringLiteral("Files scanned: 7"));
    form.EnterSearchMode();

    for (const char* name :
         {"DirectoriesListBox", "AddFolderButton", "RemoveFolderButton", "MoveFolderUpButton", "MoveFolderDownButton",
          "ClearDirectoriesButton", "SwapImagesButton", "MoveImageButton1", "BrowseImageButton1", "DeleteImageButton1",
          "MoveImageButton2", "BrowseImageButton2", "DeleteImageButton2", "ListView1", "LeftImage", "RightImage"})
        QVERIFY2(!Child<QWidget>(form, name)->isEnabled(), name);
    // Settings and About are locked during a search, while leaving the program and opening the web
    // page remain possible.
    QVERIFY(!Child<QAction>(form, "Settings1")->isEnabled());
    QVERIFY(!Child<QAction>(form, "About1")->isEnabled());
    QVERIFY(Child<QAction>(form, "Exit1")->isEnabled());
    QVERIFY(Child<QAction>(form, "Visitprogramswebsite1")->isEnabled());
    // The start button must stay enabled because in this mode it is the way to stop. Its text and
    // that of the menu item change together.
    QVERIFY(Child<QPushButton>(form, "StartButton")->isEnabled());

    QCOMPARE(Child<QPushButton>(form, "StartButton")->text(), QStringLiteral("Stop Search"));
    QCOMPARE(Child<QAction>(form, "StartSearch1")->text(), QStringLiteral("&Stop Search"));
    QCOMPARE(Child<QLabel>(form, "ScannedCountLabel")->text(), QStringLiteral("Files scanned: 0"));
    QCOMPARE(Child<QLabel>(form, "DuplicatesFoundLabel")->text(), QStringLiteral("Duplicates found: 0"));
    QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), QStringLiteral("No Image"));
    QCOMPARE(Child<QLabel>(form, "ImageLabel2")->text(), QStringLiteral("No Image"));
    // The sample's 56% has to go along with its pictures, or it would seem to describe a pair from
    // the new search.
    QCOMPARE(Child<QLabel>(form, "PercentLabel")->text(), QStringLiteral("0%"));
    QCOMPARE(Child<QLabel>(form, "FilesCountLabel")->text(), QStringLiteral("Total pictures scanned: 0 / 0"));
    QCOMPARE(Child<QLabel>(form, "CurrentDuplicatesFoundLabel")->text(), QStringLiteral("Similar pictures found: 0"));
    QCOMPARE(Child<QLabel>(form, "TimeLabel")->text(), QStringLiteral("Elapsed time: 00:00:00"));
    // The pictures are really dropped and not just covered by the progress panel, so the sample is
    // not there when the panel is put away.
    QVERIFY(Child<PictureBox>(form, "LeftImage")->Picture().isNull());
    QVERIFY(Child<PictureBox>(form, "RightImage")->Picture().isNull());
    // The panel grows to the full height of the central area and so covers the image panels.
    QCOMPARE(Child<QWidget>(form, "SearchPanel")->height(), Child<QWidget>(form, "CentralPanel")->height());
}

void MainFormTest::idleModeUnlocksAndKeepsTheLastTexts()
{
    TMainForm form;
    form.show();
    form.EnterSearchMode();
    // Plays the count a search has reached. Going idle must leave it alone, so the figures of the
    // last search can still be read.
    Child<QLabel>(form, "FilesCountLabel")->setText(QStringLiteral("Total pictures scanned: 5 / 9"));
    form.EnterIdleMode();

    for (const char* name : {"DirectoriesListBox", "AddFolderButton", "ClearDirectoriesButton", "SwapImagesButton",
                             "ListView1", "LeftImage", "RightImage"})
        QVERIFY2(Child<QWidget>(form, name)->isEnabled(), name);
    // With no pair shown the file buttons have nothing to act on.
    QVERIFY(!Child<QWidget>(form, "DeleteImageButton2")->isEnabled());
    QVERIFY(Child<QAction>(form, "Settings1")->isEnabled());
    QVERIFY(Child<QAction>(form, "About1")->isEnabled());
    QCOMPARE(Child<QPushButton>(form, "StartButton")->text(), QStringLiteral("Start Search"));
    QCOMPARE(Child<QAction>(form, "StartSearch1")->text(), QStringLiteral("&Start Search"));
    QCOMPARE(Child<QWidget>(form, "SearchPanel")->height(), 0);
    QCOMPARE(Child<QLabel>(form, "FilesCountLabel")->text(), QStringLiteral("Total pictures scanned: 5 / 9"));
    // The sample pair belongs to a new window only; after a search without results the caption
    // stays "No Image".
    QCOMPARE(Child<QLabel>(form, "ImageLabel1")->text(), QStringLiteral("No Image"));
}

void MainFormTest::imagePanelsShareTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The middle panel takes 60 pixels and the rest is halved, with an odd pixel going to the
    // right: 785 - 60 = 725 gives 362 and 363. For 784 the rest is 724, or 362 each.
    QTest::newRow("odd remainder") << 785 << 362 << 363;
    QTest::newRow("even remainder") << 784 << 362 << 362;
    // The narrowest the window can be: 600 - 60 = 540, or 270 each.
    QTest::newRow("minimum width") << 600 << 270 << 270;
}

void MainFormTest::imagePanelsShareTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, left);
    QFETCH(int, right);
    TMainForm form;
    form.show();
    form.resize(width, form.height());
    // The central panel spans the whole window without margins. The sums in the table hold only
    // because of this.
    QCOMPARE(Child<QWidget>(form, "CentralPanel")->width(), width);
    QCOMPARE(Child<QWidget>(form, "ImagePanel1")->width(), left);
    QCOMPARE(Child<QWidget>(form, "BetweenImagesPanel")->width(), 60);
    QCOMPARE(Child<QWidget>(form, "ImagePanel2")->width(), right);
}

// Walks one window through idle, searching and stopping. The labels move on a resize, so each
// state is followed by a change of height. The search is held so that it cannot end by itself
// between two checks.
void MainFormTest::progressLabelsCentreOnlyWhileSearching()
{
    QTemporaryDir dir;
    WritePictures(dir.path(), {51, 52});
    HeldSearchWindow held(0, 1);
    TMainForm& form = held.form;
    form.show();
    // Taken before any resize, so the test can later return to exactly the height at which the
    // central area is 228 pixels.
    const int designHeight = form.height();
    auto* central = Child<QWidget>(form, "CentralPanel");
    QCOMPARE(central->height(), 228);
    auto* files = Child<QLabel>(form, "FilesCountLabel");
    auto* duplicates = Child<QLabel>(form, "CurrentDuplicatesFoundLabel");
    auto* time = Child<QLabel>(form, "TimeLabel");

    // Idle: resizing leaves the labels at their design places.
    form.resize(form.width(), designHeight + 100);
    // The window is 100 pixels taller now. Had the label been centred, it would have left its
    // place at 22.
    QCOMPARE(files->y(), 22);

    // Searching (the search held on its thread): back to the design height,
    // the labels centre on 228 pixels.
    QVERIFY(held.StartIn(dir.path()));
    form.resize(form.width(), designHeight);
    QCOMPARE(central->height(), 228);
    QCOMPARE(Child<QWidget>(form, "SearchPanel")->height(), 228);
    // The tops stay 32 pixels apart, at 50, 82 and 114, so the three labels move as one block.
    QCOMPARE(files->y(), 50);
    QCOMPARE(duplicates->y(), 82);
    QCOMPARE(time->y(), 114);

    // A stop was requested: the labels stay where they are.
    form.StartButtonClick();
    // The thread is still held, so the search has been told to stop but has not ended. In a window
    // 100 pixels taller the labels would move if they were still being centred; they keep 50 and
    // 114.
    form.resize(form.width(), designHeight + 100);
    QCOMPARE(files->y(), 50);
    QCOMPARE(time->y(), 114);
    // Must come before the wait below, as the held search cannot end until the gate is released.
    held.gate.Release();
    // The thread ends in its own time, so this polls for up to 20 seconds. It also makes sure the
    // search is over before the window and the folder of pictures are destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Searcher().IsRunning(), 20000);
}

void MainFormTest::windowAndRegionsKeepTheirMinimumSizes()
{
    TMainForm form;
    form.show();
    // Far below the limit on purpose: Qt raises the request to the window's minimum, 600 x 470.
    form.resize(100, 100);
    QCOMPARE(form.size(), QSize(600, 470));
    // Even in the smallest window no region collapses: the top and bottom keep at least 60 pixels
    // and the middle at least 100.
    QVERIFY(Child<QWidget>(form, "TopPanel")->height() >= 60);
    QVERIFY(Child<QWidget>(form, "CentralPanel")->height() >= 100);
    QVERIFY(Child<QWidget>(form, "BottomPanel")->height() >= 60);

    // The drag hint wraps within the folder bar rather than being cut.
    auto* hint = Child<QLabel>(form, "Label1");
    auto* bar = Child<QWidget>(form, "Panel2");
    // The layout may settle only after the resize has been processed, so the test waits for a real
    // width before it measures the label.
    QTRY_VERIFY(hint->width() > 0);
    // QRect::right() is the last column inside the rectangle, so "less than the width" means the
    // label ends within the bar.
    QVERIFY(hint->geometry().right() < bar->width());
    QVERIFY(hint->x() >= Child<QWidget>(form, "StartButton")->geometry().right());
    // heightForWidth tells how high the wrapped text would be at the label's present width. If
    // that is more than the label's height, the last line is cut.
    QVERIFY2(hint->heightForWidth(hint->width()) <= hint->height(),
             qPrintable(QStringLiteral("%1 high in %2").arg(hint->heightForWidth(hint->width())).arg(hint->height())));
    QCOMPARE(hint->text(), QStringLiteral("You can drag folders from the file manager"));
}

void MainFormTest::helpMenuOpensTheWebPage()
{
    LinkRecorder recorder;
    // Must be in place before the action is triggered, or the test would open a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    TMainForm form;
    Child<QAction>(form, "Visitprogramswebsite1")->trigger();
    // Taken back before the checks, because a failing QCOMPARE leaves the function at once. The
    // handler would then stay registered for later tests although the recorder is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Comparing whole lists also proves that one trigger opens one link, not two.
    QCOMPARE(recorder.opened, QList<QUrl>({ProductWebPageUrl()}));
    QCOMPARE(recorder.opened.first().path(), QStringLiteral("/photo.html"));
}

void MainFormTest::messageBoxesShowEachBreakOnce()
{
    QString shown;
    // Set before the box is opened, as ShowMessageDialog blocks until the box is closed. `shown`
    // can be captured by reference for the same reason: it outlives the call.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The text is copied while the box is still open; after accept() it may be gone.
        shown = box->text();
        box->accept();
    });
    ShowMessageDialog(nullptr, MessageKind::Information,
                      QStringLiteral("Search finished.\n\r\n\rTotal pictures scanned: 1 / 1\n\r"));
    // Each "\n\r" becomes a single "\n". The two in the middle therefore leave one blank line and
    // not three, and the one at the end is kept.
    QCOMPARE(shown, QStringLiteral("Search finished.\n\nTotal pictures scanned: 1 / 1\n"));
}

void MainFormTest::questionBoxAnswersYesOrNo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");
    // No is what the box falls back on, so pressing Return without reading does not confirm a
    // deletion.
    QTest::newRow("Return takes No") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape takes No") << int(Qt::Key_Escape) << false;
    // 0 is no key here; it tells the test to click on Yes instead.
    QTest::newRow("a click on Yes") << 0 << true;
}

void MainFormTest::questionBoxAnswersYesOrNo()
{
    QFETCH(int, key);
    QFETCH(bool, yes);
    QString shown;
    // `key` is captured by value and `shown` by reference, since only the text has to get back to
    // the test.
    QTimer::singleShot(0, [&shown, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text();
        // Exactly these two buttons, so every way of closing the box comes down to yes or no.
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        if (key == 0)
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    // The call returns once the timer has answered the box, so `shown` is filled by the time it is
    // compared below.
    QCOMPARE(AskQuestionDialog(nullptr, QStringLiteral("Do you really want to delete\n\ra.jpg")), yes);
    // The question box turns "\n\r" into one line break, just as the message box does.
    QCOMPARE(shown, QStringLiteral("Do you really want to delete\na.jpg"));
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
