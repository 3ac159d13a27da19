// The window's second search of an unchanged tree, taken from its analysis
// cache, against the first, which fills the cache. The folder is filled first
// when it holds no pictures: COUNT photo-sized JPEG files of soft shapes and
// grain, every tenth a copy of an earlier one at another size, in folders of
// 300. Prints both times, their ratio and whether the two searches found the
// same pairs in the same order (and a search without the cache too).
//
//   window_second_search FOLDER [COUNT]   (QT_QPA_PLATFORM=offscreen; default 3000)

#include "app/MainForm.h"
#include "app/SearchWorker.h"
#include "tests/app/PrivateCacheHome.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

// Draws the scene from the seed alone, always at 1600 x 1200, and scales it only at the end. Two
// calls with one seed and different sizes therefore give the same scene, which is what makes a
// copy in FillFolder.
QImage Photo(quint32 seed, QSize size)
{
    QRandomGenerator random(seed);
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(random.generate() | 0xFF000000u));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.drawEllipse(random.bounded(1500), random.bounded(1100), 60 + random.bounded(700),
                            60 + random.bounded(500));
    }
    // The painter must let go of the image before its pixels are written directly below.
    painter.end();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // One value from -8 to 8 is added to all three channels, so the grain changes
            // brightness rather than colour. The clamp keeps a channel in range: 250 + 8 gives
            // 255, not 258.
            const int grain = static_cast<int>(random.bounded(17u)) - 8;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                          std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    // Both sizes in use are 4:3, so ignoring the aspect ratio does not distort the picture.
    return size == picture.size() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FillFolder(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        // Integer division sets the folder: picture 299 goes to set00, picture 300 to set01.
        const QString subfolder = QStringLiteral("%1/set%2").arg(folder).arg(i / 300, 2, 10, QLatin1Char('0'));
        QDir().mkpath(subfolder);
        const bool copy = i % 10 == 9;
        // The remainder is below i - 1, so a copy takes a smaller seed than its own number. For i
        // = 9, 71271 % 8 is 7, and p00009 shows the scene of p00007 at 1200 x 900. The first copy
        // is picture 9, so the divisor is at least 8.
        const quint32 seed = copy ? static_cast<quint32>(i * 7919 % (i - 1)) : static_cast<quint32>(i);
        const QString path = QStringLiteral("%1/p%2.jpg").arg(subfolder).arg(i, 5, 10, QLatin1Char('0'));
        if (!Photo(seed, copy ? QSize(1200, 900) : QSize(1600, 1200)).save(path, "JPG", 88)) {
            std::fprintf(stderr, "window_second_search: cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
}

// One match anywhere below the folder is enough, and COUNT then has no effect.
bool HoldsPictures(const QString& folder)
{
    QDirIterator files(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext();
}

struct Run {
    qint64 milliseconds = 0;
    QStringList pairs;
};

Run Search(orvanel::TMainForm& form)
{
    QElapsedTimer clock;
    bool finished = false;
    // Connected before the search starts, so that a quick end is not missed. The lambda holds a
    // reference to a local variable, so the connection must be cut before this function returns.
    const auto connection =
        QObject::connect(&form.Searcher(), &orvanel::SearchWorker::Finished, [&] { finished = true; });
    clock.start();
    form.StartButtonClick();
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The time is read before the wait and the building of the pair list, so neither counts as
    // search time.
    Run run{clock.elapsed(), {}};
    QObject::disconnect(connection);
    QTest::qWait(50);
    const orvanel::Catalogue& catalogue = form.SearchCatalogue();
    // Paths and similarity are copied into text in list order, so a Run can still be compared
    // after the form has searched again.
    for (const orvanel::TPicturePair& pair : catalogue.PairList)
        run.pairs << QString::fromStdString(catalogue.FullPath(pair.PicIndex1) + "\t" +
                                            catalogue.FullPath(pair.PicIndex2) + "\t" +
                                            std::to_string(pair.Similarity));
    return run;
}

void ChooseCache(orvanel::TMainForm& form, bool use)
{
    // The clicks are queued before the action is triggered, because they have to happen while the
    // modal settings dialog is open and trigger() has not yet returned.
    QTimer::singleShot(0, [use] {
        QWidget* settings = QApplication::activeModalWidget();
        settings->findChild<QCheckBox*>(QStringLiteral("CacheCheckBox"))->setChecked(use);
        settings->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    form.findChild<QAction*>(QStringLiteral("Settings1"))->trigger();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_second_search FOLDER [COUNT]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!HoldsPictures(folder)) {
        const int count = argc > 2 ? std::atoi(argv[2]) : 3000;
        std::printf("writing %d pictures to %s\n", count, qPrintable(folder));
        FillFolder(folder, count);
    }

    orvanel::TMainForm form;
    form.SetMessageSink([](orvanel::MessageKind kind, const QString& text) {
        if (kind != orvanel::MessageKind::Information)
            std::fprintf(stderr, "window_second_search: %s\n", qPrintable(text));
    });
    form.show();
    form.WMDropFiles({QUrl::fromLocalFile(folder)});

    // The order matters: the first search fills the cache, the second reads it, and only then is
    // the cache switched off for the third.
    const Run first = Search(form);
    const Run second = Search(form);
    ChooseCache(form, false);
    const Run without = Search(form);

    std::printf("pictures' pairs:        %lld\n", static_cast<long long>(first.pairs.size()));
    std::printf("first search (fills):   %lld ms\n", first.milliseconds);
    std::printf("second search (cached): %lld ms\n", second.milliseconds);
    std::printf("search without cache:   %lld ms\n", without.milliseconds);
    std::printf("second / first:         %.2f %%\n",
                100.0 * static_cast<double>(second.milliseconds) / static_cast<double>(first.milliseconds));
    // List equality compares line by line, so the same pairs in another order count as a
    // difference and the program returns 1.
    const bool same = first.pairs == second.pairs && first.pairs == without.pairs;
    std::printf("same pairs, same order: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
