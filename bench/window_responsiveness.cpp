// Window responsiveness while a search keeps every processor busy: the main
// window searches the given folder, and on the window's own thread this
// program records how late a 10 ms timer fires (the longest time the window
// could not paint or answer), when the elapsed-time label changes, and how
// long the window takes, after Stop is clicked, to be back in idle mode.
//
//   window_responsiveness FOLDER [SECONDS_BEFORE_STOP]   (under xvfb-run)

#include "MainForm.h"
#include "SearchWorker.h"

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
    qint64 lastTick = 0, longestGap = 0;
    QString lastLabel = timeLabel->text();
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        if (timeLabel->text() != lastLabel) {
            lastLabel = timeLabel->text();
            labelChanges.push_back(now);
        }
    });

    clock.start();
    QTest::mouseClick(start, Qt::LeftButton);
    probe.start();
    QTest::qWait(secondsBeforeStop * 1000);
    const bool stillRunning = form.Searcher().IsRunning();
    const qint64 stopClicked = clock.elapsed();
    QTest::mouseClick(start, Qt::LeftButton);
    const bool idle = QTest::qWaitFor([&] { return !form.Searcher().IsRunning(); }, 10000);
    const qint64 stopped = clock.elapsed();
    probe.stop();

    std::printf("search still running when Stop was clicked: %s\n", stillRunning ? "yes" : "no");
    std::printf("elapsed-time label changes (ms after Start):");
    for (qint64 t : labelChanges)
        std::printf(" %lld", static_cast<long long>(t));
    std::printf("\nlongest gap between 10 ms ticks of the window's thread: %lld ms\n",
                static_cast<long long>(longestGap));
    std::printf("Stop click to idle window: %lld ms%s\n", static_cast<long long>(stopped - stopClicked),
                idle ? "" : " (not idle after 10 s)");
    std::printf("pictures reached: %d\n", form.SearchCatalogue().LastPicIndex + 1);
    return idle ? 0 : 1;
}
