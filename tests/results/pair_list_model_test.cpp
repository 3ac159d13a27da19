// The result list: the texts of its rows, how its row count follows the
// catalogue, and the table that hosts it.

#include "tests/results/CatalogueFixture.h"
#include "results/PairListModel.h"
#include "results/widgets/ResultListView.h"
#include "results/SortProcedures.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <utility>

namespace orvanel {

using testing_support::FillPictures;
using testing_support::SetPairs;

// Counts what the view asks for, to show that only shown rows are built.
class CountingModel : public PairListModel {
public:
    using PairListModel::PairListModel;
    // Counts display texts and leaves out other roles, such as fonts and alignment, which a view
    // also asks for on each paint.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++requests;
        return PairListModel::data(index, role);
    }
    // Mutable because data() is const.
    mutable int requests = 0;
};

// Each test builds its own catalogue and declares it before the model, which goes on reading it,
// and the model before the view. Destruction runs in reverse, so nothing is left pointing at a
// dead object.
class PairListModelTest : public QObject {
    Q_OBJECT

private slots:
    void rowTexts_data();
    void rowTexts();
    void numbersFollowTheLocale();
    void headers();
    void rowCountChangesOnlyWhenSet();
    void sortShowsInTheRowsAndKeepsTheSelectedRow();
    void swapRedrawsTheRow();
    void removalShrinksTheRows();
    void onlyShownRowsAreBuilt();
    void arrowReleaseReportsTheSelectedRow();
    void otherKeysDoNot();
    void tabLeavesTheList();
    void clickActivatesAndHeaderClickReports();
    void pathColumnsShareTheWidth();
};

void PairListModelTest::rowTexts_data()
{
    QTest::addColumn<QByteArray>("first");  // bytes of the paths
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("firstShown");
    QTest::addColumn<double>("similarity");
    QTest::addColumn<QString>("similarityText");

    const QByteArray a("/pics/a.jpg"), b("/pics/b.jpg");
    QTest::newRow("whole") << a << QByteArray("/pics/sub/b.jpg") << QString(a) << 56.0 << "56";
    QTest::newRow("hundred, no percent sign") << a << b << QString(a) << 100.0 << "100";
    // Cutting off the fraction would give 1 here.
    QTest::newRow("half rounds away from zero") << a << b << QString(a) << 1.5 << "2";
    // The paths must stay apart and keep their case, as they are two files on a case-sensitive
    // file system.
    QTest::newRow("names differing only in case") << QByteArray("/pics/Photo.JPG") << QByteArray("/pics/photo.jpg")
                                                  << QStringLiteral("/pics/Photo.JPG") << 99.0 << "99";
    // The lone byte E9 is not valid UTF-8 and shows as U+FFFD, while the second path spells the
    // same letter as C3 A9 and shows unharmed.
    QTest::newRow("not UTF-8") << QByteArray("/pics/caf\xE9.jpg") << QByteArray("/pics/caf\xC3\xA9.jpg")
                               << QStringLiteral(u"/pics/caf\uFFFD.jpg") << 1.0 << "1";
}

void PairListModelTest::rowTexts()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, firstShown);
    QFETCH(double, similarity);
    QFETCH(QString, similarityText);

    const std::string firstPath = first.toStdString();
    const std::string secondPath = second.toStdString();
    Catalogue catalogue;
    FillPictures(catalogue, {firstPath, secondPath});
    SetPairs(catalogue, {{0, 1, similarity}});
    PairListModel model(catalogue);
    // A fixed locale keeps the expected texts independent of the machine's settings.
    model.setLocale(QLocale::c());
    // Without this the model would still have no rows and the indexes below would be invalid.
    model.resetToPairCount();

    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.data(model.index(0, 0)).toString(), firstShown);
    // The second path is valid UTF-8 in each data row, so a plain conversion gives the expected
    // text.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString::fromUtf8(secondPath));
    QCOMPARE(model.data(model.index(0, 2)).toString(), similarityText);
    QVERIFY(!model.data(model.index(0, 0)).toString().contains(QLatin1Char('%')));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void PairListModelTest::numbersFollowTheLocale()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg"});
    SetPairs(catalogue, {{0, 1, 1234.5}});  // never found by a search, but the pattern holds
    PairListModel model(catalogue);
    model.resetToPairCount();
    model.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // 1234.5 becomes 1,235. Rounding halves to the even neighbour would give 1,234, so this value
    // tells the two rules apart.
    QCOMPARE(model.similarityText(0), QStringLiteral("1,235"));
    model.setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The locale changes after the row count was set, and the text follows without another reset.
    QCOMPARE(model.similarityText(0), QStringLiteral("1.235"));
    model.setLocale(QLocale::c());
    QCOMPARE(model.similarityText(0), QStringLiteral("1,235"));  // grouped even where C would not group
}

void PairListModelTest::headers()
{
    Catalogue catalogue;
    PairListModel model(catalogue);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Original Image"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Duplicate Image"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Similarity"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void PairListModelTest::rowCountChangesOnlyWhenSet()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg", "/c.jpg"});
    PairListModel model(catalogue);
    QCOMPARE(model.rowCount(), 0);  // before the first search

    SetPairs(catalogue, {{0, 1, 90}, {0, 2, 80}});
    // Pairs added to the catalogue do not show by themselves. The count moves with
    // resetToPairCount, so a view never meets a row count that changed without notice.
    QCOMPARE(model.rowCount(), 0);
    model.resetToPairCount();
    QCOMPARE(model.rowCount(), 2);

    model.clear();  // a search starts and rebuilds the lists beneath
    // The rows are cleared before the catalogue is emptied. In the other order a view could ask
    // for rows whose pairs are gone.
    catalogue = {};
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(1, 0)).isValid());
}

void PairListModelTest::sortShowsInTheRowsAndKeepsTheSelectedRow()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg", "/c.jpg"});
    // The two equal similarities are there to show the order of ties after the sort.
    SetPairs(catalogue, {{0, 1, 50}, {0, 2, 50}, {1, 2, 10}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.setPairModel(&model);
    view.selectPairRow(1);
    // Created after the selection is set, so that it counts what the sort causes and nothing
    // earlier.
    QSignalSpy activated(&view, &ResultListView::pairActivated);

    // The list 50, 50, 10 becomes 10, 50, 50 with the two ties reversed: pair {0, 2} now stands
    // before {0, 1}.
    QVERIFY(SortResultsByColumn(catalogue, model.order(), SimilarityColumn));
    // The sort works on the catalogue and the order without telling the view. This refresh
    // announces the new contents while keeping the selection, which a model reset would lose.
    model.refreshAllRows();
    QCOMPARE(model.similarityText(0), QStringLiteral("10"));
    QCOMPARE(model.pathText(1, 1), QStringLiteral("/c.jpg"));  // the second 50 comes first
    QCOMPARE(model.pathText(2, 1), QStringLiteral("/b.jpg"));
    QCOMPARE(view.selectedRow(), 1);
    QCOMPARE(activated.count(), 0);  // the preview is not refreshed by a sort
}

void PairListModelTest::swapRedrawsTheRow()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg"});
    SetPairs(catalogue, {{0, 1, 70}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The swap goes straight into the catalogue. The model reads the paths from there, so
    // refreshRow has nothing to copy and just announces the change.
    std::swap(catalogue.PairList[0].PicIndex1, catalogue.PairList[0].PicIndex2);
    model.refreshRow(0);
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top left index of the changed area.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(model.pathText(0, 0), QStringLiteral("/b.jpg"));
    QCOMPARE(model.pathText(0, 1), QStringLiteral("/a.jpg"));
}

void PairListModelTest::removalShrinksTheRows()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg"});
    // Picture 2 is in the second and third pairs, so removing it leaves one row of three.
    SetPairs(catalogue, {{0, 1, 90}, {2, 3, 80}, {1, 2, 70}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.setPairModel(&model);
    view.selectPairRow(2);

    // What the closing refresh of a delete does, with the pairs of picture 2 gone.
    const int before = view.selectedRow();
    // Read before the reset below, `before` still holds row 2; a model reset drops the view's
    // selection.
    catalogue.PairList.erase(catalogue.PairList.begin() + 1, catalogue.PairList.end());
    // The model still counts three rows here, so the index itself is valid. data() has to compare
    // the row with the one pair left in the catalogue.
    QVERIFY(!model.data(model.index(2, 0)).isValid());  // a paint before the refresh reads nothing stale
    model.resetToPairCount();
    QCOMPARE(model.rowCount(), 1);
    // The old row is limited to the new last one: min(2, 1 - 1) is 0.
    view.selectPairRow(std::min(before, catalogue.PairCount() - 1));
    QCOMPARE(view.selectedRow(), 0);
}

void PairListModelTest::onlyShownRowsAreBuilt()
{
    const int pairs = 100000;
    Catalogue catalogue;
    std::vector<std::string> paths;
    // A thousand pictures in ten folders of a hundred are enough, since the pairs use them again
    // and again.
    for (int i = 0; i < 1000; ++i)
        paths.push_back("/pictures/folder" + std::to_string(i / 100) + "/photo" + std::to_string(i) + ".jpg");
    FillPictures(catalogue, paths);
    TPicturePairs list;
    // No picture is paired with itself: i and i * 7 + 1 would have to differ by a multiple of
    // 1000, but 6 * i + 1 is odd. The similarities run from 1 to 100, and the last pair, with i =
    // 99999, gets 1 + 99 = 100.
    for (int i = 0; i < pairs; ++i)
        list.push_back({i % 1000, (i * 7 + 1) % 1000, double(1 + i % 100)});
    SetPairs(catalogue, list);

    CountingModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.resize(600, 300);
    view.setPairModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Jumping to the far end tempts a view to build the rows in between, which is what the count
    // below would reveal.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.selectPairRow(pairs - 1);
    // repaint() paints at once, so the requests of this paint are in the count when it is checked.
    view.repaint();
    QCOMPARE(model.rowCount(), pairs);
    // The limit equals 1000 rows of three columns, far below the 300000 texts of the full list but
    // with room for several paints.
    QVERIFY2(model.requests < 3000, qPrintable(QString::number(model.requests)));
    // Asked after the check because this call raises the counter too.
    QCOMPARE(model.data(model.index(pairs - 1, 2), Qt::DisplayRole).toString(), QStringLiteral("100"));
}

void PairListModelTest::arrowReleaseReportsTheSelectedRow()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg", "/c.jpg"});
    SetPairs(catalogue, {{0, 1, 90}, {0, 2, 80}, {1, 2, 70}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.setPairModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.selectPairRow(0);
    // The spies start after row 0 is selected, so that the selection made by the test is not
    // counted.
    QSignalSpy released(&view, &ResultListView::arrowReleased);
    QSignalSpy activated(&view, &ResultListView::pairActivated);

    QTest::keyPress(&view, Qt::Key_Down);
    QCOMPARE(released.count(), 0);  // the press only moves the selection
    QTest::keyRelease(&view, Qt::Key_Down);
    QCOMPARE(released.count(), 1);
    // The press moved the selection from row 0 to row 1, and the release reports where it ended.
    QCOMPARE(released.last().at(0).toInt(), 1);

    view.selectPairRow(0);
    // The selection cannot move above row 0, yet the release still reports it. A listener
    // therefore must not take the signal as proof that the row changed.
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);  // on the first row: stays there
    QCOMPARE(released.count(), 2);
    QCOMPARE(released.last().at(0).toInt(), 0);
    // A repeat's release is told like any other: the window waits for rest.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    // The last argument of the event above marks it as an auto-repeat. sendEvent delivers it
    // before returning, so the count can be checked straight away.
    QCoreApplication::sendEvent(&view, &repeat);
    QCOMPARE(released.count(), 3);
    QCOMPARE(activated.count(), 0);  // arrows never load at once
}

void PairListModelTest::otherKeysDoNot()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg"});
    // The same two pictures in reverse order give a second row without a third picture.
    SetPairs(catalogue, {{0, 1, 90}, {1, 0, 80}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.setPairModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectPairRow(0);
    QSignalSpy released(&view, &ResultListView::arrowReleased);
    QSignalSpy activated(&view, &ResultListView::pairActivated);

    // These keys also navigate the list, but neither signal is tied to them.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp})
        QTest::keyClick(&view, key);
    // Counts are never negative, so a sum of 0 means that both signals stayed silent.
    QCOMPARE(released.count() + activated.count(), 0);

    // An empty list reports nothing.
    model.clear();
    // With no rows there is no selected row to report, so the release has to be dropped rather
    // than sent with an invalid row.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(released.count() + activated.count(), 0);
}

// Tab and Shift+Tab go from the list to the controls beside it, whatever
// the cell that is current; they never move the selection.
void PairListModelTest::tabLeavesTheList()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg", "/c.jpg"});
    SetPairs(catalogue, {{0, 1, 90}, {0, 2, 80}, {1, 2, 70}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    // Declared after the model so that the view, a child of this window, is destroyed first.
    QWidget window;
    // Qt's default tab order follows creation, so the three widgets are made in the order in which
    // Tab should visit them.
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    auto* view = new ResultListView(&window);
    auto* after = new QPushButton(QStringLiteral("after"), &window);
    auto* layout = new QVBoxLayout(&window);
    // The casts give the list elements one common type, which the loop's braced list needs.
    for (QWidget* widget : {static_cast<QWidget*>(before), static_cast<QWidget*>(view), static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    view->setPairModel(&model);
    window.show();
    // Being exposed is not enough here: focusWidget() stays null until a window of the program is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Three columns with two directions each make six rounds. A table that used Tab to walk its
    // cells could pass at its last cell and fail at the others.
    for (int column = 0; column < 3; ++column) {
        for (const auto& [modifiers, expected] :
             {std::pair{Qt::NoModifier, after}, std::pair{Qt::ShiftModifier, before}}) {
            // The previous round left the focus on a button, so each round clicks into the list
            // again to set both the focus and the current cell.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(1, column)).center());
            QCOMPARE(QApplication::focusWidget(), view);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QCOMPARE(QApplication::focusWidget(), expected);
            QCOMPARE(view->selectedRow(), 1);
        }
    }
}

void PairListModelTest::clickActivatesAndHeaderClickReports()
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a.jpg", "/b.jpg"});
    SetPairs(catalogue, {{0, 1, 90}, {1, 0, 80}});
    PairListModel model(catalogue);
    model.resetToPairCount();
    ResultListView view;
    view.resize(600, 200);
    view.setPairModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy activated(&view, &ResultListView::pairActivated);
    QSignalSpy columns(&view, &ResultListView::columnClicked);

    // The click lands in the similarity column, so activation is not tied to the path columns.
    // Item views take mouse events on their viewport, not on the view itself.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 2)).center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 1);
    QCOMPARE(view.selectedRow(), 1);

    // Below the last row: no pair to show.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, view.viewport()->height() - 5));
    // The count stays at 1: a click on empty space must not repeat the last pair or report a row
    // of -1.
    QCOMPARE(activated.count(), 1);

    QHeaderView* header = view.horizontalHeader();
    // The middle of the section is used because a press near its edge would start a resize instead
    // of a click.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(columns.count(), 1);
    QCOMPARE(columns.last().at(0).toInt(), 2);
}

void PairListModelTest::pathColumnsShareTheWidth()
{
    Catalogue catalogue;
    // No pairs are needed, as the widths depend on the view alone.
    PairListModel model(catalogue);
    ResultListView view;
    view.setPairModel(&model);
    view.resize(700, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Taken from the viewport, since the frame takes part of the view's 700 pixels.
    const int client = view.viewport()->width();
    QCOMPARE(view.columnWidth(2), 80);
    // The first column takes the odd pixel. With a viewport of 699 the rest is 619, split into 310
    // and 309, so no gap remains.
    QCOMPARE(view.columnWidth(0), (client - 80) - (client - 80) / 2);
    QCOMPARE(view.columnWidth(1), (client - 80) / 2);

    view.setColumnWidth(2, 300);  // beyond its maximum
    // The width is cut back to 100 and the path columns share what is then left.
    QCOMPARE(view.columnWidth(2), 100);
    QCOMPARE(view.columnWidth(1), (client - 100) / 2);

    view.resize(150, 200);
    // Half of the remaining width would be well under 100, so the minimum wins and the columns
    // together are wider than the view.
    QCOMPARE(view.columnWidth(0), 100);
    QCOMPARE(view.columnWidth(1), 100);
}

}  // namespace orvanel

// The main function made here creates the application object before the tests run, which the
// widgets require.
QTEST_MAIN(orvanel::PairListModelTest)
#include "pair_list_model_test.moc"
