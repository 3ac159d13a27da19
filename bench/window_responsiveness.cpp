// Window responsiveness while a search keeps every processor busy: the main
// window searches the given folder, and on the window's own thread this
// program records how late a 10 ms timer fires while the search runs (the
// longest time the window could not paint or answer), when the elapsed-time
// label changes, and how long after the Stop click the search has ended (the
// worker's Finished signal) and the window is back in idle mode.
//
//   window_responsiveness FOLDER [SECONDS_BEFORE_STOP]   (under xvfb-run)

#include "app/MainForm.h"
#include "app/SearchWorker.h"
#include "tests/app/PrivateCacheHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_responsiveness FOLDER [SECONDS_BEFORE_STOP]\n");
        return 2;
    }
    const int secondsBeforeStop = argc > 2 ? std::atoi(argv[2]) : 8;

    orvanel::TMainForm form;
    form.SetMessageSink([](orvanel::MessageKind, const QString&) {});
    form.show();
    form.WMDropFiles({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]))});
    auto* start = form.findChild<QPushButton*>(QStringLiteral("StartButton"));
    auto* timeLabel = form.findChild<QLabel*>(QStringLiteral("TimeLabel"));
    if (!start || !timeLabel) {
        std::fprintf(stderr, "window_responsiveness: the window has no StartButton or TimeLabel\n");
        return 1;
    }

    QElapsedTimer clock;
    std::vector<qint64> labelChanges;  // ms since the start click
    qint64 lastTick = 0, longestGap = 0, finished = -1;
    bool searching = false;  // from the start click until the stop click
    QString lastLabel = timeLabel->text();
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (searching)
            longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        if (timeLabel->text() != lastLabel) {
            lastLabel = timeLabel->text();
            labelChanges.push_back(now);
        }
    });

    QObject::connect(&form.Searcher(), &orvanel::SearchWorker::Finished, [&] { finished = clock.elapsed(); });

    clock.start();
    QTest::mouseClick(start, Qt::LeftButton);
    lastTick = clock.elapsed();
    searching = true;
    probe.start();
    QTest::qWait(secondsBeforeStop * 1000);
    const bool stillRunning = form.Searcher().IsRunning();
    searching = false;
    const qint64 stopClicked = clock.elapsed();
    QTest::mouseClick(start, Qt::LeftButton);
    const bool idle = QTest::qWaitFor([&] { return start->text() == QStringLiteral("Start Search"); }, 10000);
    const qint64 stopped = clock.elapsed();
    probe.stop();

    std::printf("search still running when Stop was clicked: %s\n", stillRunning ? "yes" : "no");
    std::printf("elapsed-time label changes (ms after Start):");
    for (qint64 t : labelChanges)
        std::printf(" %lld", static_cast<long long>(t));
    std::printf("\nlongest gap between 10 ms ticks of the window's thread: %lld ms\n",
                static_cast<long long>(longestGap));
    std::printf("Stop click to the end of the search (Finished): %lld ms\n",
                static_cast<long long>(finished - stopClicked));
    std::printf("Stop click to idle window (Start button back): %lld ms%s\n",
                static_cast<long long>(stopped - stopClicked), idle ? "" : " (not idle after 10 s)");
    std::printf("%s\n", qPrintable(form.findChild<QLabel*>(QStringLiteral("ScannedCountLabel"))->text()));
    return idle ? 0 : 1;
}
