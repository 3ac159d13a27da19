// The result list and the pair preview in the window, after a real search of
// pictures on disk: the rows, showing a pair, ordering by a column, swapping
// the sides and opening a picture.

#include "WindowTestSupport.h"

#include "DesktopHandoff.h"
#include "FileSizeText.h"
#include "ResultListView.h"
#include "SortProcedures.h"

#include <QDesktopServices>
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
    QList<QUrl> opened;

public slots:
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

QString Cell(TMainForm& form, int row, int column)
{
    return List(form)->model()->index(row, column).data().toString();
}

QString Caption(TMainForm& form, const char* label)
{
    return Child<QLabel>(form, label)->text();
}

qint64 ShownPicture(TMainForm& form, const char* image)
{
    return Child<PictureBox>(form, image)->Picture().cacheKey();
}

void ClickRow(TMainForm& form, int row)
{
    ResultListView* list = List(form);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

void ClickHeader(TMainForm& form, int column)
{
    QHeaderView* header = List(form)->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

}  // namespace

class ResultListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchListsThePairsAndShowsTheFirst();
    void clickAndArrowKeyShowThePair();
    void pictureThatFailsToLoadIsReported();
    void headerClickSorts_data();
    void headerClickSorts();
    void sortStateOutlivesASearch();
    void swap_data();
    void swap();
    void pictureClickOpensTheFile();
    void browseShowsTheFolder();

private:
    // A window that has searched `folder_`, shown and with row 0 in the preview.
    void Search(TMainForm& form);
    QString PathOf(const char* name) const { return folder_.path() + "/" + QString::fromLatin1(name); }
    // "JPG  640 x 480  23 KB" for a picture of the fixture.
    QString CaptionOf(const char* name, QSize size) const;

    QTemporaryDir folder_;
    std::vector<RecordedMessage> messages_;
};

void ResultListTest::initTestCase()
{
    WritePictureFiles(folder_.path(), ThreePairs);
}

void ResultListTest::Search(TMainForm& form)
{
    messages_.clear();
    RecordMessages(form, messages_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(SearchFolder(form, folder_.path()));
    QCOMPARE(form.SearchCatalogue().PairCount(), 3);
    messages_.clear();  // the search summary
}

QString ResultListTest::CaptionOf(const char* name, QSize size) const
{
    const qint64 bytes = QFileInfo(PathOf(name)).size();
    return QStringLiteral("JPG  %1 x %2  ").arg(size.width()).arg(size.height()) +
        QString::fromStdString(FormatFileSize(bytes, QLocale::system().decimalPoint().toStdString()));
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
        const int similarity = Cell(form, row, 2).toInt();
        QCOMPARE(Cell(form, row, 2), QString::number(similarity));  // a whole number, no "%"
        QVERIFY(similarity >= 1 && similarity <= 100);
    }

    // Row 0 is selected and shown: both pictures at full size with a white
    // outline, their captions, and the similarity with "%".
    QCOMPARE(list->selectedRow(), 0);
    const QImage left = Child<PictureBox>(form, "LeftImage")->Picture();
    QCOMPARE(left.size(), QSize(640, 480));
    QCOMPARE(left.pixelColor(320, 0), QColor(Qt::white));
    QCOMPARE(left.pixelColor(320, 11), QColor(Qt::white));  // a 24-pixel pen, half inside
    QCOMPARE(Child<PictureBox>(form, "RightImage")->Picture().size(), QSize(320, 240));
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

    QTest::keyClick(List(form), Qt::Key_Up);
    QCOMPARE(List(form)->selectedRow(), 1);
    QCOMPARE(Caption(form, "ImageLabel1"), CaptionOf("b1.jpg", {600, 450}));
    QCOMPARE(Caption(form, "ImageLabel2"), CaptionOf("b2.jpg", {400, 300}));
    QVERIFY(messages_.empty());
}

void ResultListTest::pictureThatFailsToLoadIsReported()
{
    QTemporaryDir folder;
    WritePictureFiles(folder.path(), ThreePairs);
    TMainForm form;
    std::vector<RecordedMessage> messages;
    RecordMessages(form, messages);
    form.show();
    QVERIFY(SearchFolder(form, folder.path()));
    messages.clear();
    const QString rightBefore = Caption(form, "ImageLabel2");
    const QString percentBefore = Caption(form, "PercentLabel");
    const qint64 rightPicture = ShownPicture(form, "RightImage");

    QVERIFY(QFile::remove(folder.path() + "/b2.jpg"));
    ClickRow(form, 1);

    // The error's message, the new left side, the old right side and percentage.
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].kind, MessageKind::Error);
    QVERIFY(messages[0].text.contains(QStringLiteral("b2.jpg")));
    QVERIFY(Caption(form, "ImageLabel1").startsWith(QStringLiteral("JPG  600 x 450  ")));
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture().size(), QSize(600, 450));
    QCOMPARE(Caption(form, "ImageLabel2"), rightBefore);
    QCOMPARE(ShownPicture(form, "RightImage"), rightPicture);
    QCOMPARE(Caption(form, "PercentLabel"), percentBefore);
}

void ResultListTest::headerClickSorts_data()
{
    // Columns clicked in turn, starting from the remembered column 0 ascending.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::newRow("first click on Original Image turns it round") << QList<int>{0} << 0 << true;
    QTest::newRow("Original Image twice") << QList<int>{0, 0} << 0 << false;
    QTest::newRow("Duplicate Image") << QList<int>{1} << 1 << false;
    QTest::newRow("Duplicate Image twice") << QList<int>{1, 1} << 1 << true;
    QTest::newRow("Similarity") << QList<int>{2} << 2 << false;
    QTest::newRow("Similarity twice") << QList<int>{2, 2} << 2 << true;
    QTest::newRow("another column starts ascending") << QList<int>{1, 1, 0} << 0 << false;
}

void ResultListTest::headerClickSorts()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, column);
    QFETCH(bool, descending);
    TMainForm form;
    Search(form);
    ClickRow(form, 1);
    const QString left = Caption(form, "ImageLabel1");
    const QString percent = Caption(form, "PercentLabel");
    const qint64 leftPicture = ShownPicture(form, "LeftImage");

    for (int click : clicks)
        ClickHeader(form, click);

    QCOMPARE(form.SortState().SortColumn, column);
    QCOMPARE(form.SortState().SortDescending, descending);
    for (int row = 0; row + 1 < 3; ++row) {
        const QString a = Cell(form, row, column), b = Cell(form, row + 1, column);
        const int order = column == 2 ? a.toInt() - b.toInt() : QString::compare(a, b);
        QVERIFY2(descending ? order >= 0 : order <= 0, qPrintable(a + " / " + b));
    }
    // The same row number stays selected; the preview still shows what it showed.
    QCOMPARE(List(form)->selectedRow(), 1);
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

    Search(form);
    ClickHeader(form, 2);
    QVERIFY(!form.SortState().SortDescending);
    Search(form);
    QCOMPARE(Cell(form, 0, 0), PathOf("a1.jpg"));  // a new search lists in discovery order
    ClickHeader(form, 2);
    QCOMPARE(form.SortState().SortColumn, 2);
    QVERIFY(form.SortState().SortDescending);
}

void ResultListTest::swap_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("row selected") << "selected";
    QTest::newRow("no row selected") << "none";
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
    if (when == "none")
        List(form)->selectPairRow(-1);
    const QString left = Caption(form, "ImageLabel1"), right = Caption(form, "ImageLabel2");
    const QString percent = Caption(form, "PercentLabel");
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
        QCOMPARE(form.SearchCatalogue().PairList[1].PicIndex1, 3);
        QCOMPARE(Caption(form, "ImageLabel1"), right);
        QCOMPARE(Caption(form, "ImageLabel2"), left);
    } else {
        // Only the pictures change places; the texts stay.
        QCOMPARE(Caption(form, "ImageLabel1"), left);
        QCOMPARE(Caption(form, "ImageLabel2"), right);
    }

    QTest::mouseClick(swapButton, Qt::LeftButton);
    QCOMPARE(Child<PictureBox>(form, "LeftImage")->Picture(), leftPicture);
    QCOMPARE(Caption(form, "ImageLabel1"), left);
    if (when != "samples")
        QCOMPARE(Cell(form, 1, 0), PathOf("b1.jpg"));
}

void ResultListTest::pictureClickOpensTheFile()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    TMainForm form;
    form.show();
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);  // the samples: nothing to open
    QVERIFY(recorder.opened.isEmpty());

    Search(form);
    QTest::mouseClick(Child<PictureBox>(form, "RightImage"), Qt::LeftButton);
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);
    QCOMPARE(recorder.opened,
             QList<QUrl>({LocalFileUrl(PathOf("a2.jpg").toStdString()), LocalFileUrl(PathOf("a1.jpg").toStdString())}));
    QVERIFY(QFile::rename(PathOf("a1.jpg"), PathOf("a1.moved")));  // gone behind the window's back
    QTest::mouseClick(Child<PictureBox>(form, "LeftImage"), Qt::LeftButton);
    QVERIFY(QFile::rename(PathOf("a1.moved"), PathOf("a1.jpg")));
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
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.opened, QList<QUrl>({LocalFileUrl(folder_.path().toStdString() + "/")}));
}

QTEST_MAIN(ResultListTest)
#include "result_list_test.moc"
