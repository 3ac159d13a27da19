// The window's analysis cache: searches through it give the pairs a search
// without it gives, files that are gone leave it, and a cache that cannot be
// used is passed over with one message.

#include "tests/app/WindowTestSupport.h"

#include "engine/search/AnalysisCacheFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The pairs as the result list holds them: paths and similarity, in order.
QStringList Pairs(TMainForm& form)
{
    QStringList pairs;
    const Catalogue& catalogue = form.SearchCatalogue();
    // Keeps the order of the list, so comparing two results also fails when the same pairs come in
    // another order.
    for (const TPicturePair& pair : catalogue.PairList)
        pairs << QStringLiteral("%1 %2 %3")
                     .arg(QString::fromStdString(catalogue.FullPath(pair.PicIndex1)),
                          QString::fromStdString(catalogue.FullPath(pair.PicIndex2)))
                     .arg(pair.Similarity);
    return pairs;
}

// Searches the folders already listed in the window and returns only when the search is over.
// Calling it again on the same window repeats the search.
QStringList SearchPairs(TMainForm& form)
{
    form.StartButtonClick();
    if (!QTest::qWaitFor([&] { return !form.Searcher().IsRunning(); }, 20000))
        qFatal("search did not end");
    return Pairs(form);
}

// Ticks or clears the cache box in the Settings dialog and presses OK.
void ChooseCache(TMainForm& form, bool use)
{
    QTimer::singleShot(0, [use] {
        auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(settings);
        settings->findChild<QCheckBox*>(QStringLiteral("CacheCheckBox"))->setChecked(use);
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    // Returns once the queued click has closed the dialog, so the choice holds for the next search
    // of this window.
    Child<QAction>(form, "Settings1")->trigger();
}

int CachedPictures()
{
    // Opens the file anew and closes it on return. Call this only between searches: a cache held
    // open elsewhere counts as in use, and the window would then search without it.
    AnalysisCacheFile cache(privateCacheHome.CacheFile());
    return cache.LoadedCount();
}

std::vector<RecordedMessage> Warnings(const std::vector<RecordedMessage>& messages)
{
    std::vector<RecordedMessage> warnings;
    // The messages also hold the summary of each finished search, which is of another kind and
    // must not be counted.
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(warnings),
                 [](const RecordedMessage& message) { return message.kind == MessageKind::Warning; });
    return warnings;
}

}  // namespace

// All tests share the one cache file of privateCacheHome, so init() and cleanup() clear it around
// each test and each data row. The pictures are made anew every time.
class WindowCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchesThroughTheCacheGiveThePairsOfASearchWithout();
    void cacheThatCannotBeUsedIsPassedOverAndToldOnce_data();
    void cacheThatCannotBeUsedIsPassedOverAndToldOnce();

private:
    void ForgetCache();
    std::unique_ptr<QTemporaryDir> pictures_;
};

void WindowCacheTest::ForgetCache()
{
    // Removes the whole folder, not just the file. remove_all takes a missing path without error
    // and also deletes a plain file that stands in the folder's place.
    std::filesystem::remove_all(std::filesystem::path(privateCacheHome.CacheFile()).parent_path());
}

void WindowCacheTest::init()
{
    ForgetCache();
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder.
    pictures_ = std::make_unique<QTemporaryDir>();
    // Pairs of equal seeds, one of them in a folder below.
    WritePictures(pictures_->path(), {1, 2, 1, 3, 2, 4, 5, 4});
    QVERIFY(QDir(pictures_->path()).mkdir(QStringLiteral("below")));
    // Makes 10 pictures and 4 pairs in all: seeds 1, 2 and 4 pair up within the upper folder, and
    // 3 pairs across the two. Seeds 5 and 6 stay alone.
    WritePictures(pictures_->path() + "/below", {3, 6});
}

void WindowCacheTest::cleanup()
{
    ForgetCache();
}

void WindowCacheTest::searchesThroughTheCacheGiveThePairsOfASearchWithout()
{
    std::vector<RecordedMessage> messages;
    TMainForm without;
    RecordMessages(without, messages);
    ChooseCache(without, false);
    without.WMDropFiles({QUrl::fromLocalFile(pictures_->path())});
    const QStringList expected = SearchPairs(without);
    QCOMPARE(expected.size(), 4);
    // With the cache switched off, a search must not even create the file.
    QVERIFY(!QFile::exists(QString::fromStdString(privateCacheHome.CacheFile())));

    // A new window uses the cache without being told to; the choice made in the other window does
    // not carry over.
    TMainForm form;
    RecordMessages(form, messages);
    form.WMDropFiles({QUrl::fromLocalFile(pictures_->path())});
    QCOMPARE(SearchPairs(form), expected);  // filling the cache
    QCOMPARE(CachedPictures(), 10);
    QCOMPARE(SearchPairs(form), expected);  // taken from it

    // A picture that is gone leaves the cache after the next search of its folder.
    QVERIFY(QFile::remove(pictures_->path() + "/below/p01.jpg"));
    // The deleted picture is the one from seed 6, which had no partner, so all 4 pairs remain
    // while the cache shrinks from 10 entries to 9.
    QCOMPARE(SearchPairs(form), expected);
    QCOMPARE(CachedPictures(), 9);
    QVERIFY(Warnings(messages).empty());
}

void WindowCacheTest::cacheThatCannotBeUsedIsPassedOverAndToldOnce_data()
{
    QTest::addColumn<QString>("trouble");
    // Only a fragment of the warning, because the path of the cache comes before it and the rest
    // of the text may vary.
    QTest::addColumn<QString>("told");
    QTest::newRow("in use") << "in use"
                            << "is in use by another search; searching without it.";
    QTest::newRow("damaged") << "damaged"
                             << "is not a cache or is damaged";
    QTest::newRow("no folder") << "no folder"
                               << "cannot be made (";
}

void WindowCacheTest::cacheThatCannotBeUsedIsPassedOverAndToldOnce()
{
    QFETCH(QString, trouble);
    QFETCH(QString, told);
    const std::string file = privateCacheHome.CacheFile();
    // init() has removed this folder, and the cases below need it to open or write the cache file.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Declared outside the branch so that the cache stays open, and thus in use, through all the
    // searches below.
    std::optional<AnalysisCacheFile> otherSearch;
    if (trouble == "in use") {
        otherSearch.emplace(file);
    } else if (trouble == "damaged") {
        QFile damaged(QString::fromStdString(file));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Begins with the opening text of an SQLite file and goes on with filler, so the first
        // letters alone do not show that it is no database.
        damaged.write(QByteArray("SQLite format 3") + QByteArray(4000, '\x5a'));
    } else {
        // A plain file takes the place of the folder, so the folder cannot be made, whatever
        // permissions the test runs with.
        std::filesystem::remove_all(privateCacheHome.Folder() + "/orvanel");
        QFile blocking(QString::fromStdString(privateCacheHome.Folder() + "/orvanel"));
        QVERIFY(blocking.open(QIODevice::WriteOnly));
    }

    std::vector<RecordedMessage> messages;
    TMainForm without;
    RecordMessages(without, messages);
    ChooseCache(without, false);
    without.WMDropFiles({QUrl::fromLocalFile(pictures_->path())});
    const QStringList expected = SearchPairs(without);

    TMainForm form;
    RecordMessages(form, messages);
    form.WMDropFiles({QUrl::fromLocalFile(pictures_->path())});
    QCOMPARE(SearchPairs(form), expected);
    // The second search meets the same trouble but must add no warning; the pairs still have to
    // match those of the window without a cache.
    QCOMPARE(SearchPairs(form), expected);
    const std::vector<RecordedMessage> warnings = Warnings(messages);
    // Both windows record into the same list, so this also shows that the window without a cache
    // gave no warning.
    QCOMPARE(warnings.size(), std::size_t{1});
    QVERIFY2(warnings[0].text.contains(told), qPrintable(warnings[0].text));
    QVERIFY(warnings[0].text.startsWith(QStringLiteral("The cache '")));
}

QTEST_MAIN(WindowCacheTest)
#include "window_cache_test.moc"
