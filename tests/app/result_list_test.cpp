// The result list and the pair preview in the window, after a real search of
// pictures on disk: the rows, showing a pair, ordering by a column, swapping
// the sides and opening a picture.

#include "tests/app/WindowTestSupport.h"

#include "results/widgets/DesktopHandoff.h"
#include "results/FileSizeText.h"
#include "results/PreviewGeometry.h"
#include "results/widgets/ResultListView.h"
#include "results/SortProcedures.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace orvanel;
using namespace orvanel::test;

// Receives the files the window hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Kept in the order of arrival, which the tests compare as well.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this method by the name "open" given at registration, so it has to
    // remain a slot that takes a QUrl.
    void open(const QUrl& url) { opened << url; }
};

namespace {

// Three pairs, each a picture and a smaller copy of it; every size differs, so
// a caption tells which picture the preview shows.
const std::vector<PictureFile> ThreePairs = {{"a1.jpg", 1, {640, 480}}, {"a2.jpg", 1, {320, 240}},
                                             {"b1.jpg", 2, {600, 450}}, {"b2.jpg", 2, {400, 300}},
                                             {"c1.jpg", 3, {480, 360}}, {"c2.jpg", 3, {240, 180}}};

ResultListView* List(TMainForm& form)
{
    return Child<ResultListView>(form, "ListView1");
}

// Columns 0 and 1 give full paths, column 2 the similarity as a bare number.
QString Cell(TMainForm& form, int row, int column)
{
    return List(form)->model()->index(row, column).data().toString();
}

QString Caption(TMainForm& form, const char* label)
{
    return Child<QLabel>(form, label)->text();
}

// The key stands for the image data itself: an unchanged key shows that the box still holds the
// same decoded picture and that nothing was loaded in between.
qint64 ShownPicture(TMainForm& form, const char* image)
{
    return Child<PictureBox>(form, image)->Picture().cacheKey();
}

// Clicks on `row` and waits for its pair to be shown.
void ClickRow(TMainForm& form, int row)
{
    ResultListView* list = List(form);
    // An item view takes its mouse input through the viewport, and visualRect() answers in the
    // viewport's coordinates, so the two fit together. The row has to be scrolled into view for
    // the click to hit it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QVERIFY(WaitForPreview(form));
}

void ClickHeader(TMainForm& form, int column)
{
    QHeaderView* header = List(form)->horizontalHeader();
    // The middle of the section is well away from its edges, where a press would start a resize
    // and not a sort.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

}  // namespace

// The pictures are written once and shared by all the tests, while each test has its own window. A
// test that changes the files must use a folder of its own or put them back, or the later searches
// no longer find three pairs.
class ResultListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchListsThePairsAndShowsTheFirst();
    void clickAndArrowKeyShowThePair();
    void previewFollowsEveryMoveOfTheSelection();
    void longPathsAreCutInTheMiddle();
    void aLargerPreviewDecodesThePairAgain();
    void pictureThatFailsToLoadIsReported();
    void headerClickSorts_data();
    void headerClickSorts();
    void sortStateOutlivesASearch();
    void swap_data();
    void swap();
    void swapDuringALoadEndsInTheRowsOrder_data();
    void swapDuringALoadEndsInTheRowsOrder();
    void heldArrowKeyDecodesAtMostTwoPairs();
    void aSlowLoadShowsTheLoadingSign();
    void pictureClickOpensTheFile();
    void browseShowsTheFolder();

private:
    // A window that has searched `folder_`, shown and with row 0 in the preview.
    void Search(TMainForm& form);
    QString PathOf(const char* name) const { return folder_.path() + "/" + QString::fromLatin1(name); }
    // "JPG  640 x 480  23 KB" for a picture of the fixture.
    QString CaptionOf(const char* name, QSize size) const;
    QString CaptionOfFile(const QString& path) const;
    // Waits until the preview shows the selected row's pair and checks that
    // the delete buttons ask about exactly those two files.
    void ExpectPreviewShowsSelectedPair(TMainForm& form, QStringList& questions);

    QTemporaryDir folder_;
    // Search() empties this at its start and again at its end, so tests see what came after the
    // search.
    std::vector<RecordedMessage> messages_;
};

void ResultListTest::initTestCase()
{
    WritePictureFiles(folder_.path(), ThreePairs);
}

// May be called again on the same window, which is how a test checks what a second search keeps.
// It replaces the message sink, so a test that wants its own record has to search by other means.
void ResultListTest::Search(TMainForm& form)
{
    messages_.clear();
    RecordMessages(form, messages_);
    form.show();
    // The clicks are aimed at real positions, and the preview depends on the room it has on
    // screen, so the window must be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(SearchFolder(form, folder_.path()));
    // The tests address rows 0 to 2 by number, which makes sense with exactly three pairs.
    QCOMPARE(form.SearchCatalogue().PairCount(), 3);
    messages_.clear();  // the search summary
}

QString ResultListTest::CaptionOf(const char* name, QSize size) const
{
    // The size is read from disk, because the number of bytes depends on the JPEG encoder and
    // cannot be written into the test. The file must therefore still be there when the caption is
    // built.
    const qint64 bytes = QFileInfo(PathOf(name)).size();
    return QStringLiteral("JPG  %1 x %2  ").arg(size.width()).arg(size.height()) +
        QString::fromStdString(FormatFileSize(bytes, QLocale::system().decimalPoint().toStdString()));
}

QString ResultListTest::CaptionOfFile(const QString& path) const
{
    // ThreePairs knows bare names while the list holds full paths. A name that is not in the
    // fixture yields an empty string, which no picture's caption equals.
    const QString name = QFileInfo(path).fileName();
    for (const PictureFile& file : ThreePairs)
        if (name == QLatin1String(file.name))
            return CaptionOf(file.name, file.size);
    return {};
}

// The window's question sink must append to `questions` and answer no before this is called.
// Otherwise the clicks on the delete buttons would really delete the shared pictures.
void ResultListTest::ExpectPreviewShowsSelectedPair(TMainForm& form, QStringList& questions)
{
    const int row = List(form)->selectedRow();
    QVERIFY(row >= 0);
    const QString left = Cell(form, row, 0), right = Cell(form, row, 1);
    // Retried, since the load may still be on its way; once the left caption has arrived, the rest
    // is compared without waiting.
    QTRY_COMPARE(Caption(form, "ImageLabel1"), CaptionOfFile(left));
    QCOMPARE(Caption(form, "ImageLabel2"), CaptionOfFile(right));
    QCOMPARE(Caption(form, "PercentLabel"), Cell(form, row, 2) + "%");
    // Drops the questions of an earlier call, so that the comparison covers exactly the two clicks
    // below.
    questions.clear();
    QTest::mouseClick(Child<QToolButton>(form, "DeleteImageButton1"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>(form, "DeleteImageButton2"), Qt::LeftButton);
    QCOMPARE(questions,
             QStringList({"Do you really want to delete\n\r" + QFileInfo(left).fileName(),
                          "Do you really want to delete\n\r" + QFileInfo(right).fileName()}));
}

void ResultListTest::searchListsThePairsAndShowsTheFirst()
{
    TMainForm form;
    Search(form);
    ResultListView* list = List(form);
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Original Image"));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Duplicate Image"));
    QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Similarity"));
    const char* names[3][2] = {{"a1.jpg", "a2.jpg"}, {"b1.jpg", "b2.jpg"}, {"c1.jpg", "c2.jpg"}};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(Cell(form, row, 0), PathOf(names[row][0]));
        QCOMPARE(Cell(form, row, 1), PathOf(names[row][1]));
        // The round trip through int proves the format: "87%" would turn into 0 and no longer
        // match its own text.
        const int similarity = Cell(form, row, 2).toInt();
        QCOMPARE(Cell(form, row, 2), QString::number(similarity));  // a whole number, no "%"
        QVERIFY(similarity >= 1 && similarity <= 100);
    }

    // Row 0 is selected and shown: both pictures, decoded at the size of
    // their room on screen, with a white outline, their captions, and the
    // similarity with "%".
    QCOMPARE(list->selectedRow(), 0);
    auto* leftBox = Child<PictureBox>(form, "LeftImage");
    const QImage left = leftBox->Picture();
    QCOMPARE(leftBox->NaturalSize(), QSize(640, 480));
    QCOMPARE(left.size(), FitPictureSize({640, 480}, leftBox->PictureRoom()));
    // Shows that the room is smaller than the picture, so the size compared above was reached by
    // scaling down.
    QVERIFY(left.width() < 640);
    // The middle of the top edge is part of the white outline drawn into the picture.
    QCOMPARE(left.pixelColor(left.width() / 2, 0), QColor(Qt::white));
    QCOMPARE(Child<PictureBox>(form, "RightImage")->NaturalSize(), QSize(320, 240));
    QCOMPARE(Caption(form, "ImageLabel1"), CaptionOf("a1.jpg", {640, 480}));
    QCOMPARE(Caption(form, "ImageLabel2"), CaptionOf("a2.jpg", {320, 240}));
    QCOMPARE(Caption(form, "PercentLabel"), Cell(form, 0, 2) + "%");
    QVERIFY(messages_.empty());
}

void ResultListTest::clickAndArrowKeyShowThePair()
{
    TMainForm form;
    Search(form);
    ClickRow(form, 2);
    QCOMPARE(List(form)->selectedRow(), 2);
    QCOMPARE(Caption(form, "ImageLabel1"), CaptionOf("c1.jpg", {480, 360}));
    QCOMPARE(Caption(form, "ImageLabel2"), CaptionOf("c2.jpg", {240, 180}));
    QCOMPARE(Caption(form, "PercentLabel"), Cell(form, 2, 2) + "%");

    // The arrow's release shows the pair once the selection has rested.
    QTest::keyClick(List(form), Qt::Key_Up);
    // The selection moves with the key at once, whereas the preview follows later; hence the plain
    // comparison here and the retry below.
    QCOMPARE(List(form)->selectedRow(), 1);
    QTRY_COMPARE(Caption(form, "ImageLabel1"), CaptionOf("b1.jpg", {600, 450}));
    QCOMPARE(Caption(form, "ImageLabel2"), CaptionOf("b2.jpg", {400, 300}));
    QVERIFY(messages_.empty());
}

void ResultListTest::previewFollowsEveryMoveOfTheSelection()
{
    TMainForm form;
    Search(form);
    QStringList questions;
    // Answering no lets the helper press the delete buttons again and again without losing a file.
    form.SetQuestionSink([&questions](const QString& question) {
        questions << question;
        return false;
    });
    ResultListView* list = List(form);
    auto* deleteLeft = Child<QToolButton>(form, "DeleteImageButton1");
    // Works out the position at each call, because sorting moves the rows about.
    const auto rowCentre = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };

    // A drag from row 0 to row 2: no click lands on row 2, yet it is shown.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    // The pointer passes over row 1 on its way, so the selection changes twice within one drag and
    // the preview must end at the last row.
    QTest::mouseMove(list->viewport(), rowCentre(1));
    QTest::mouseMove(list->viewport(), rowCentre(2));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QCOMPARE(list->selectedRow(), 2);
    // Until the new pair has arrived, the buttons would act on pictures other than the selected
    // ones, so they are disabled in between.
    QVERIFY(!deleteLeft->isEnabled());  // the preview still shows row 0
    ExpectPreviewShowsSelectedPair(form, questions);

    // With three rows on one page, Page Up goes from row 2 to row 0, End to row 2 and Home back to
    // row 0. Each key changes the selection, so each one has to bring a new pair.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_PageUp, 0}, {Qt::Key_End, 2}, {Qt::Key_Home, 0}};
    for (const auto& [key, row] : keys) {
        QTest::keyClick(list, key);
        QCOMPARE(list->selectedRow(), row);
        ExpectPreviewShowsSelectedPair(form, questions);
    }

    // A right click moves the selection too, and the preview must follow it just as after a left
    // click.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(1));
    QCOMPARE(list->selectedRow(), 1);
    ExpectPreviewShowsSelectedPair(form, questions);

    // A sort takes the selection along with the shown pair; nothing reloads.
    const QString shownLeft = Cell(form, 1, 0);
    const qint64 shownPicture = ShownPicture(form, "LeftImage");
    // These clicks sort by similarity ascending, then descending, then by the second and the first
    // column ascending, so the selected pair can change its row several times.
    for (int column : {2, 2, 1, 0}) {
        ClickHeader(form, column);
        // The row is looked up through the selection, because its number after a sort is not
        // fixed; the path in it is.
        QCOMPARE(Cell(form, list->selectedRow(), 0), shownLeft);
        ExpectPreviewShowsSelectedPair(form, questions);
        // The same key after every sort means that the pair was carried along and not decoded
        // again.
        QCOMPARE(ShownPicture(form, "LeftImage"), shownPicture);
    }

    // No row selected: no pair shown, and the buttons act on nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(list->selectedRow()));
    QCOMPARE(list->selectedRow(), -1);
    QTRY_COMPARE(Caption(form, "ImageLabel1"), QStringLiteral("No Image"));
    QCOMPARE(Caption(form, "ImageLabel2"), QStringLiteral("No Image"));
    QVERIFY(Child<PictureBox>(form, "LeftImage")->Picture().isNull());
    QVERIFY(!deleteLeft->isEnabled());
    QVERIFY(!Child<QToolButton>(form, "MoveImageButton2")->isEnabled());
    QVERIFY(messages_.empty());
}

void ResultListTest::longPathsAreCutInTheMiddle()
{
    TMainForm form;
    Search(form);
    ResultListView* list = List(form);
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    // The cell may show a shortened path, so the tooltip carries the whole one. The similarity is
    // short and has no tooltip.
    QCOMPARE(list->model()->index(1, 1).data(Qt::ToolTipRole).toString(), PathOf("b2.jpg"));
    QVERIFY(!list->model()->index(1, 2).data(Qt::ToolTipRole).isValid());
}

void ResultListTest::aLargerPreviewDecodesThePairAgain()
{
    TMainForm form;
    Search(form);
    auto* left = Child<PictureBox>(form, "LeftImage");
    const int widthBefore = left->Picture().width();
    // There must be space to grow: a picture already shown at its natural width of 640 would not
    // get larger with the window.
    QVERIFY(widthBefore < 640);
    form.resize(form.width() + 300, form.height() + 200);
    // The resize returns before the pair has been decoded anew, so the larger picture has to be
    // waited for.
    QTRY_VERIFY(left->Picture().width() > widthBefore);
    QVERIFY(WaitForPreview(form));
    QCOMPARE(left->Picture().size(), FitPictureSize({640, 480}, left->PictureRoom()));
    QCOMPARE(Caption(form, "ImageLabel1"), CaptionOf("a1.jpg", {640, 480}));
    QVERIFY(Child<QToolButton>(form, "DeleteImageButton1")->isEnabled());
}

void ResultListTest::pictureThatFailsToLoadIsReported()
{
    // A folder for this test alone, because b2.jpg is deleted below and the other tests need
    // theirs complete.
    QTemporaryDir folder;
    WritePictureFiles(folder.path(), ThreePairs);
    TMainForm form;
    std::vector<RecordedMessage> messages;
    RecordMessages(form, messages);
    form.show();
    QVERIFY(SearchFolder(form, folder.path()));
    messages.clear();

    // Removed after the search, so the row is listed as usual and the failure shows up at loading.
    QVERIFY(QFile::remove(folder.path() + "/b2.jpg"));
    ClickRow(form, 1);
    QTRY_VERIFY(!messages.empty());

    // The error's message and the new left side; the right side shows no
    // picture rather than the previous pair's, and its buttons act on nothing.
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].kind, MessageKind::Error);
    QVERIFY(messages[0].text.contains(QStringLiteral("b2.jpg")));
    QVERIFY(Caption(form, "ImageLabel1").startsWith(QStringLiteral("JPG  600 x 450  ")));
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->NaturalSize(), QSize(600, 450));
    QCOMPARE(Caption(form, "ImageLabel2"), QStringLiteral("No Image"));
    QVERIFY(Child<PictureBox>(form, "RightImage")->Picture().isNull());
    // The failure is confined to one side: the left picture can still be acted on.
    QVERIFY(Child<QToolButton>(form, "DeleteImageButton1")->isEnabled());
    QVERIFY(!Child<QToolButton>(form, "DeleteImageButton2")->isEnabled());
}

void ResultListTest::headerClickSorts_data()
{
    // Columns clicked in turn, starting from the remembered column 0 ascending.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    // A new window remembers column 0 ascending, so a first click there counts as a repeated one
    // and reverses the order.
    QTest::newRow("first click on Original Image turns it round") << QList<int>{0} << 0 << true;
    QTest::newRow("Original Image twice") << QList<int>{0, 0} << 0 << false;
    QTest::newRow("Duplicate Image") << QList<int>{1} << 1 << false;
    QTest::newRow("Duplicate Image twice") << QList<int>{1, 1} << 1 << true;
    QTest::newRow("Similarity") << QList<int>{2} << 2 << false;
    QTest::newRow("Similarity twice") << QList<int>{2, 2} << 2 << true;
    // Clicks 1 and 1 leave the second column descending; the change to column 0 does not carry
    // that over but begins ascending again.
    QTest::newRow("another column starts ascending") << QList<int>{1, 1, 0} << 0 << false;
}

void ResultListTest::headerClickSorts()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, column);
    QFETCH(bool, descending);
    TMainForm form;
    Search(form);
    // Row 1, the b pair, is selected so that a sort has a shown pair to take along.
    ClickRow(form, 1);
    const QString left = Caption(form, "ImageLabel1");
    const QString percent = Caption(form, "PercentLabel");
    const qint64 leftPicture = ShownPicture(form, "LeftImage");

    for (int click : clicks)
        ClickHeader(form, click);

    QCOMPARE(form.SortState().SortColumn, column);
    QCOMPARE(form.SortState().SortDescending, descending);
    // Compares neighbours, rows 0 with 1 and 1 with 2, which is enough to prove the order of all
    // three.
    for (int row = 0; row + 1 < 3; ++row) {
        const QString a = Cell(form, row, column), b = Cell(form, row + 1, column);
        // Similarities are compared as numbers, since as text "100" would come before "99". Equal
        // values are accepted in both directions, because two pairs can have the same percentage.
        const int order = column == 2 ? a.toInt() - b.toInt() : QString::compare(a, b);
        QVERIFY2(descending ? order >= 0 : order <= 0, qPrintable(a + " / " + b));
    }
    // The selection moved with the shown pair; the preview still shows it.
    QCOMPARE(Cell(form, List(form)->selectedRow(), 0), PathOf("b1.jpg"));
    QCOMPARE(Caption(form, "ImageLabel1"), left);
    QCOMPARE(Caption(form, "PercentLabel"), percent);
    QCOMPARE(ShownPicture(form, "LeftImage"), leftPicture);
    QVERIFY(messages_.empty());
}

void ResultListTest::sortStateOutlivesASearch()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ClickHeader(form, 2);  // no pairs yet: nothing is remembered
    QCOMPARE(form.SortState().SortColumn, 0);

    // The first sort by column 2 with pairs in the list goes ascending and is remembered.
    Search(form);
    ClickHeader(form, 2);
    QVERIFY(!form.SortState().SortDescending);
    Search(form);
    QCOMPARE(Cell(form, 0, 0), PathOf("a1.jpg"));  // a new search lists in discovery order
    // The new search did not apply the remembered order but kept it, so this click on the same
    // column counts as the second one and turns it to descending.
    ClickHeader(form, 2);
    QCOMPARE(form.SortState().SortColumn, 2);
    QVERIFY(form.SortState().SortDescending);
}

void ResultListTest::swap_data()
{
    // "samples" is the state before a search, when the window shows its sample pictures and no row
    // exists.
    QTest::addColumn<QString>("when");
    QTest::newRow("row selected") << "selected";
    QTest::newRow("before the first search") << "samples";
}

void ResultListTest::swap()
{
    QFETCH(QString, when);
    TMainForm form;
    form.show();
    if (when != "samples") {
        Search(form);
        ClickRow(form, 1);
    }
    const QString left = Caption(form, "ImageLabel1"), right = Caption(form, "ImageLabel2");
    const QString percent = Caption(form, "PercentLabel");
    // Both images are kept by value before the swap, and the comparisons below look at the picture
    // content, not at cache keys.
    const QImage leftPicture = Child<PictureBox>(form, "LeftImage")->Picture();
    const QImage rightPicture = Child<PictureBox>(form, "RightImage")->Picture();
    auto* swapButton = Child<QToolButton>(form, "SwapImagesButton");

    QTest::mouseClick(swapButton, Qt::LeftButton);
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture(), rightPicture);
    QCOMPARE(Child<PictureBox>(form, "RightImage")->Picture(), leftPicture);
    QCOMPARE(Caption(form, "PercentLabel"), percent);
    if (when == "selected") {
        // The pair itself is swapped: the row's paths and the captions follow.
        QCOMPARE(Cell(form, 1, 0), PathOf("b2.jpg"));
        QCOMPARE(Cell(form, 1, 1), PathOf("b1.jpg"));
        // The pair refers to its pictures by index: a1 is 0, a2 is 1, b1 is 2 and b2 is 3. After
        // the swap b2.jpg comes first, hence 3.
        QCOMPARE(form.SearchCatalogue().PairList[1].PicIndex1, 3);
        QCOMPARE(Caption(form, "ImageLabel1"), right);
        QCOMPARE(Caption(form, "ImageLabel2"), left);
    } else {
        // Only the pictures change places; the texts stay.
        QCOMPARE(Caption(form, "ImageLabel1"), left);
        QCOMPARE(Caption(form, "ImageLabel2"), right);
    }

    // A second swap has to undo the first completely, texts and row included.
    QTest::mouseClick(swapButton, Qt::LeftButton);
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture(), leftPicture);
    QCOMPARE(Caption(form, "ImageLabel1"), left);
    if (when != "samples")
        QCOMPARE(Cell(form, 1, 0), PathOf("b1.jpg"));
}

void ResultListTest::swapDuringALoadEndsInTheRowsOrder_data()
{
    QTest::addColumn<QString>("load");
    QTest::newRow("the shown pair clicked again") << "click";
    QTest::newRow("the shown pair decoded for more room") << "resize";
    QTest::newRow("another pair") << "other";
}

// The load in flight was made for the order before the swap; what lands is
// the pair in the row's order, with its buttons, whenever the load ends.
void ResultListTest::swapDuringALoadEndsInTheRowsOrder()
{
    QFETCH(QString, load);
    std::atomic<bool> hold{true};  // outlives the window, whose loader waits for its decodes
    TMainForm form;
    Search(form);
    // Loaded before the probe is set, so this first load is not held up.
    ClickRow(form, 1);
    // Holds each decode until `hold` is cleared. The limit of 2000 waits of 5 ms, about ten
    // seconds, lets the loader finish even if the test stops early.
    form.SetPreviewDecodeProbe([&hold] {
        for (int waited = 0; hold && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ResultListView* list = List(form);
    if (load == "click") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    } else if (load == "resize") {
        form.resize(form.width() + 300, form.height() + 200);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    }
    // A resize need not start its load at once, and a swap before the load is under way would miss
    // the case tested here.
    QTRY_VERIFY(form.PreviewPending());
    const int row = list->selectedRow();
    // Noted before the swap; afterwards the row must hold the same two paths the other way round.
    const QString left = Cell(form, row, 0), right = Cell(form, row, 1);

    QTest::mouseClick(Child<QToolButton>(form, "SwapImagesButton"), Qt::LeftButton);
    // Released after the swap, so the load ends when the order it was made for is out of date.
    hold = false;
    QVERIFY(WaitForPreview(form));
    QTest::qWait(200);  // anything still on its way lands by now
    QCOMPARE(Cell(form, row, 0), right);
    QCOMPARE(Cell(form, row, 1), left);
    QStringList questions;
    form.SetQuestionSink([&questions](const QString& question) {
        questions << question;
        return false;
    });
    ExpectPreviewShowsSelectedPair(form, questions);
}

// A held arrow key on an X server that calls most repeats plain presses and
// releases: the pair loads once the selection rests, not at each repeat.
void ResultListTest::heldArrowKeyDecodesAtMostTwoPairs()
{
    // Atomic because the decodes do not run on the window's thread.
    std::atomic<int> decodes{0};
    TMainForm form;
    Search(form);
    ClickRow(form, 0);
    // Set after row 0 has been shown, so that just the decodes caused by the key are counted.
    form.SetPreviewDecodeProbe([&decodes] { ++decodes; });
    ResultListView* list = List(form);
    list->setFocus();
    for (int repeat = 0; repeat < 50; ++repeat) {  // two seconds at 25 repeats a second
        QTest::keyPress(list, Qt::Key_Down);
        QTest::qWait(20);
        QTest::keyRelease(list, Qt::Key_Down);
        QTest::qWait(20);
    }
    // From row 0 two presses reach the last row; the other 48 leave the selection there.
    QCOMPARE(list->selectedRow(), 2);
    // The load begins some time after the last release. Without this wait the next line could find
    // nothing pending and return with row 0 still shown.
    QTRY_VERIFY(form.PreviewPending() || decodes > 0);
    QVERIFY(WaitForPreview(form));
    // A pair is two pictures, so two pairs make four decodes. Loading at every repeat would go
    // past that.
    QVERIFY2(decodes <= 4, qPrintable(QStringLiteral("%1 pictures decoded").arg(int(decodes))));
    QStringList questions;
    form.SetQuestionSink([&questions](const QString& question) {
        questions << question;
        return false;
    });
    ExpectPreviewShowsSelectedPair(form, questions);
}

// No sign for a quick load; one once a load has taken about 200 ms.
void ResultListTest::aSlowLoadShowsTheLoadingSign()
{
    // Declared before the window, because the probe refers to it and may still be running while
    // the window is being destroyed.
    std::atomic<bool> hold{true};
    TMainForm form;
    Search(form);
    auto* sign = Child<QWidget>(form, "LoadingSign");
    QVERIFY(!sign->isVisible());
    form.SetPreviewDecodeProbe([&hold] {
        for (int waited = 0; hold && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ResultListView* list = List(form);
    QElapsedTimer clock;
    // Started before the click, so the measured time covers the whole delay before the sign
    // appears.
    clock.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    QTRY_VERIFY(sign->isVisible());
    // Just below the 200 ms, to leave a little room for timer and clock rounding.
    QVERIFY(clock.elapsed() >= 190);
    // The sign also has a name for screen readers, which cannot make use of its looks.
    QVERIFY(QAccessible::queryAccessibleInterface(sign)->text(QAccessible::Name) == QStringLiteral("Loading the pair"));
    hold = false;
    QVERIFY(WaitForPreview(form));
    QVERIFY(!sign->isVisible());
}

void ResultListTest::pictureClickOpensTheFile()
{
    UrlRecorder recorder;
    // Redirects file addresses from the desktop to the recorder, so no viewer starts and the test
    // sees what would have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    TMainForm form;
    form.show();
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);  // the samples: nothing to open
    QVERIFY(recorder.opened.isEmpty());

    Search(form);
    // The right picture is clicked first, so the recorded order also shows that each box opens its
    // own file.
    QTest::mouseClick(Child<PictureBox>(form, "RightImage"), Qt::LeftButton);
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);
    QCOMPARE(recorder.opened,
             QList<QUrl>({LocalFileUrl(PathOf("a2.jpg").toStdString()), LocalFileUrl(PathOf("a1.jpg").toStdString())}));
    QVERIFY(QFile::rename(PathOf("a1.jpg"), PathOf("a1.moved")));  // gone behind the window's back
    // The file is gone, so nothing is handed to the desktop and no message appears; the count
    // below stays at 2.
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);
    // Renamed back before the final checks, as the folder is shared and the next test searches it
    // again.
    QVERIFY(QFile::rename(PathOf("a1.moved"), PathOf("a1.jpg")));
    // Unregistered while the recorder still exists, since Qt would otherwise keep calling an
    // object that has been destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.opened.size(), 2);
    QVERIFY(messages_.empty());
}

void ResultListTest::browseShowsTheFolder()
{
    // Without a session bus the file manager cannot be asked: the folder opens.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanel-test-bus");
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    TMainForm form;
    Search(form);
    ClickRow(form, 2);
    QTest::mouseClick(Child<QToolButton>(form, "BrowseImageButton2"), Qt::LeftButton);
    // Done before the comparison, because a failed QCOMPARE returns at once and would leave the
    // handler registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // What opens is the folder, marked by the trailing slash, and not c2.jpg itself.
    QCOMPARE(recorder.opened, QList<QUrl>({LocalFileUrl(folder_.path().toStdString() + "/")}));
}

QTEST_MAIN(ResultListTest)
#include "result_list_test.moc"
