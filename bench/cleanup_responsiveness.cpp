// The window during a clean-up of many files: a catalogue of FILES pairs of
// files on one file system is handed to the main window as a search would
// leave it; the clean-up dialog is opened (the time until it shows its list)
// and Move to Trash clicked. On the window's own thread this program records
// how late a 10 ms timer fires while the files move (the longest time the
// window could not paint or answer) and how long the clean-up takes until the
// moved pairs have left the list. The trash is FOLDER's own "data/Trash".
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

    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0, refreshGap = 0, dialogShown = -1, clicked = -1;
    bool moving = false;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The pairs leave the list in one step at the end (the closing
        // refresh, with the idle mode's pause); the gaps before are the run's.
        if (moving && form.SearchCatalogue().PairCount() == files)
            longestGap = std::max(longestGap, now - lastTick);
        else if (moving)
            refreshGap = std::max(refreshGap, now - lastTick);
        lastTick = now;
    });
    // Answers the dialog once it shows: Move to Trash.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<orvanel::CleanupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialogShown = clock.elapsed();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Move to &Trash")) {
                clicked = clock.elapsed();
                lastTick = clicked;
                moving = true;
                button->click();
            }
        }
    });
    clock.start();
    probe.start();
    answer.start();
    form.findChild<QAction*>(QStringLiteral("CleanUpDuplicates1"))->trigger();
    if (!QTest::qWaitFor([&] { return summaryShown; }, 600'000)) {
        std::fprintf(stderr, "cleanup_responsiveness: the clean-up did not end\n");
        return 1;
    }
    const qint64 done = clock.elapsed();

    std::printf("dialog with %d rows shown after %lld ms\n", files, static_cast<long long>(dialogShown));
    std::printf("clean-up of %d files: %.2f s; pairs left in the list: %d\n", files,
                static_cast<double>(done - clicked) / 1000, form.SearchCatalogue().PairCount());
    std::printf("longest time the window's thread was busy while files moved: %lld ms\n",
                static_cast<long long>(longestGap));
    std::printf("longest time it was busy in the closing refresh: %lld ms\n", static_cast<long long>(refreshGap));
    std::filesystem::remove_all(root);
    return 0;
}
