// The window during a clean-up of many files: a catalogue of FILES pairs of
// files on one file system is handed to the main window as a search would
// leave it; the clean-up dialog is opened (the time until it shows its list,
// and until the pictures' sizes are read and the plan is final) and Move to
// Trash clicked. On the window's own thread this program records how late a
// 10 ms timer fires (the longest time the window could not paint or answer)
// while the dialog reads the sizes, while the files move and in the closing
// refresh, and with each such gap the processor time the window's thread
// spent in it: on a loaded machine a long gap with little processor time is
// the thread waiting its turn, not work of its own. The trash is FOLDER's own
// "data/Trash".
//
//   cleanup_responsiveness FOLDER [FILES]   (under xvfb-run, or offscreen)

#include "app/MainForm.h"
#include "cleanup/CleanupDialog.h"
#include "engine/catalogue/FileIdentity.h"
#include "results/PairListModel.h"
#include "results/widgets/ResultListView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// FILES pairs in a fresh folder under `parent`; the first of each pair is larger and kept.
void FillCatalogue(orvanel::Catalogue& catalogue, const std::string& folder, int pairs)
{
    catalogue = {};
    catalogue.PathList.push_back(folder + "/");
    const std::string block(4096, 'x');
    for (int i = 0; i < 2 * pairs; ++i) {
        orvanel::TPicInfo picture;
        picture.FileName = "picture " + std::to_string(i) + ".jpg";
        const std::string path = catalogue.FullPath(picture);
        std::ofstream(path, std::ios::binary) << block << (i % 2 == 0 ? block : std::string()) << i;
        picture.Identity = *orvanel::IdentityOfPath(path);
        picture.Size = picture.Identity.size;
        catalogue.PicList.push_back(picture);
        if (i % 2 == 1)
            catalogue.PairList.push_back({i - 1, i, 90});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cleanup_responsiveness FOLDER [FILES]\n");
        return 2;
    }
    const int files = argc > 2 ? std::atoi(argv[2]) : 10'000;
    std::string pattern = std::string(argv[1]) + "/orvanel-cleanup-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = pattern;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root + "/data"));
    std::filesystem::create_directories(root + "/pictures");

    orvanel::TMainForm form;
    bool summaryShown = false;
    form.SetMessageSink([&summaryShown](orvanel::MessageKind, const QString&) { summaryShown = true; });
    form.show();
    FillCatalogue(form.SearchCatalogue(), root + "/pictures", files);
    auto* list = form.findChild<orvanel::ResultListView*>(QStringLiteral("ListView1"));
    qobject_cast<orvanel::PairListModel*>(list->model())->resetToPairCount();
    form.EnterIdleMode();
    QTest::qWait(300);  // the window painted, as a person sees it before opening the dialog

    // The longest gap between two ticks of the probe in each stage, and the
    // processor time the window's thread spent in it.
    struct Gap {
        qint64 wall = 0;
        qint64 busy = 0;
    };
    enum Stage { Reading, Moving, Refreshing, Stages };
    Gap longest[Stages];
    QElapsedTimer clock;
    const auto threadTime = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    };
    qint64 lastTick = 0, lastBusy = 0, dialogShown = -1, sizesKnown = -1, clicked = -1;
    int stage = -1;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed(), busy = threadTime();
        // The pairs leave the list in one step at the end (the closing
        // refresh); the gaps before are the run's.
        if (stage == Moving && form.SearchCatalogue().PairCount() != files)
            stage = Refreshing;
        if (stage >= 0 && now - lastTick > longest[stage].wall)
            longest[stage] = {now - lastTick, busy - lastBusy};
        lastTick = now;
        lastBusy = busy;
    });
    // Once the dialog shows, waits for the sizes, then clicks Move to Trash.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<orvanel::CleanupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (dialogShown < 0) {
            dialogShown = clock.elapsed();
            stage = Reading;
        }
        if (!dialog->PlanReady())
            return;
        answer.stop();
        sizesKnown = clock.elapsed();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Move to &Trash")) {
                clicked = clock.elapsed();
                lastTick = clicked;
                lastBusy = threadTime();
                stage = Moving;
                button->click();
            }
        }
    });
    clock.start();
    lastBusy = threadTime();
    probe.start();
    answer.start();
    form.findChild<QAction*>(QStringLiteral("CleanUpDuplicates1"))->trigger();
    if (!QTest::qWaitFor([&] { return summaryShown; }, 600'000)) {
        std::fprintf(stderr, "cleanup_responsiveness: the clean-up did not end\n");
        return 1;
    }
    const qint64 done = clock.elapsed();
    QTest::qWait(50);  // the probe's tick after the closing refresh

    std::printf("dialog with %d rows shown after %lld ms, pixel sizes read after %lld ms\n", files,
                static_cast<long long>(dialogShown), static_cast<long long>(sizesKnown));
    std::printf("clean-up of %d files: %.2f s; pairs left in the list: %d\n", files,
                static_cast<double>(done - clicked) / 1000, form.SearchCatalogue().PairCount());
    const char* stageNames[Stages] = {"while the dialog read the sizes", "while files moved", "in the closing refresh"};
    for (int s = 0; s < Stages; ++s)
        std::printf("longest time the window's thread did not answer %s: %lld ms (%lld ms of it busy)\n", stageNames[s],
                    static_cast<long long>(longest[s].wall), static_cast<long long>(longest[s].busy));
    std::filesystem::remove_all(root);
    return 0;
}
