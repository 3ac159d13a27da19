// Preview latency: how long from a click on a row of the result list until
// both pictures of its pair are drawn, for pairs of 24 megapixel JPEG photos,
// and the longest time the window's thread was blocked meanwhile (the longest
// gap between the ticks of a 2 ms timer on that thread, the click itself
// included). The processor time the program spent per click (all its threads)
// is printed too: on a busy machine it tells the work from the waiting.
//
//   preview_latency [CLICKS]   (under xvfb-run, or with QT_QPA_PLATFORM=offscreen)
//
// The photos (two pairs, 6000 x 4000) are made in a temporary folder first.

#include "app/MainForm.h"
#include "app/PanelWidgets.h"
#include "results/widgets/ResultListView.h"
#include "app/SearchWorker.h"
#include "tests/app/PrivateCacheHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// A photo-like picture: smooth shading, shapes and a little grain, so that it
// compresses to about the size of a camera's JPEG.
QImage PhotoLikePicture(quint32 seed, QSize size)
{
    QRandomGenerator random(seed);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, QColor::fromRgb(random.generate() | 0xFF000000u));
    shade.setColorAt(1, QColor::fromRgb(random.generate() | 0xFF000000u));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()), 200 + random.bounded(2000),
                            200 + random.bounded(1500));
    }
    painter.end();
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return picture;
}

qint64 ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    QTemporaryDir folder;
    for (int pair = 0; pair < 2; ++pair) {
        const QImage photo = PhotoLikePicture(pair + 1, {6000, 4000});
        for (int copy = 0; copy < 2; ++copy)
            photo.save(QStringLiteral("%1/p%2-%3.jpg").arg(folder.path()).arg(pair).arg(copy), "JPG", 92 - copy * 4);
    }

    orvanel::TMainForm form;
    form.SetMessageSink([](orvanel::MessageKind, const QString&) {});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.WMDropFiles({QUrl::fromLocalFile(folder.path())});
    form.StartButtonClick();
    if (!QTest::qWaitFor([&] { return !form.Searcher().IsRunning() && !form.PreviewPending(); }, 600000) ||
        form.SearchCatalogue().PairCount() < 2) {
        std::fprintf(stderr, "preview_latency: the search did not give two pairs\n");
        return 1;
    }
    auto* list = form.findChild<orvanel::ResultListView*>(QStringLiteral("ListView1"));
    auto* left = form.findChild<orvanel::PictureBox*>(QStringLiteral("LeftImage"));
    auto* right = form.findChild<orvanel::PictureBox*>(QStringLiteral("RightImage"));

    // When each box was last painted.
    QElapsedTimer clock;
    clock.start();
    qint64 painted[2] = {-1, -1};
    struct PaintWatch : QObject {
        qint64* at;
        QElapsedTimer* clock;
        PaintWatch(qint64* paintedAt, QElapsedTimer* timer) : at(paintedAt), clock(timer) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *at = clock->elapsed();
            return false;
        }
    } leftWatch(&painted[0], &clock), rightWatch(&painted[1], &clock);
    left->installEventFilter(&leftWatch);
    right->installEventFilter(&rightWatch);

    qint64 lastTick = 0, longestBlock = 0;
    QTimer ticks;
    ticks.setInterval(2);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestBlock = std::max(longestBlock, now - lastTick);
        lastTick = now;
    });

    std::printf("photo files: %lld and %lld bytes\n",
                static_cast<long long>(QFileInfo(folder.filePath(QStringLiteral("p0-0.jpg"))).size()),
                static_cast<long long>(QFileInfo(folder.filePath(QStringLiteral("p1-0.jpg"))).size()));
    std::vector<qint64> latencies, cpuTimes;
    for (int i = 0; i < clicks; ++i) {
        const int row = i % 2 == 0 ? 1 : 0;
        const qint64 leftBefore = left->Picture().cacheKey(), rightBefore = right->Picture().cacheKey();
        QTest::qWait(300);  // the window at rest
        ticks.start();
        const qint64 start = clock.elapsed();
        const qint64 cpuStart = ProcessCpuMs();
        lastTick = start;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        qint64 shownAt = -1;
        const bool drawnInTime = QTest::qWaitFor(
            [&] {
                if (shownAt < 0 && left->Picture().cacheKey() != leftBefore &&
                    right->Picture().cacheKey() != rightBefore)
                    shownAt = clock.elapsed();
                return shownAt >= 0 && painted[0] >= shownAt && painted[1] >= shownAt;
            },
            60000);
        if (!drawnInTime) {
            std::fprintf(stderr, "preview_latency: the pair was not drawn within a minute\n");
            return 1;
        }
        const qint64 drawn = std::max(painted[0], painted[1]);
        ticks.stop();
        latencies.push_back(drawn - start);
        cpuTimes.push_back(ProcessCpuMs() - cpuStart);
        std::printf("click %2d: row %d drawn after %lld ms\n", i + 1, row, static_cast<long long>(drawn - start));
    }
    std::printf("median click-to-drawn: %lld ms over %d clicks; slowest %lld ms\n",
                static_cast<long long>(Median(latencies)), clicks,
                static_cast<long long>(*std::max_element(latencies.begin(), latencies.end())));
    std::printf("median processor time per click: %lld ms\n", static_cast<long long>(Median(cpuTimes)));
    std::printf("longest block of the window's thread: %lld ms\n", static_cast<long long>(longestBlock));
    return 0;
}
