#pragma once
// Helpers for driving the main window in tests: finding its controls by name,
// recording its messages, folders of pictures, searching them, and holding a
// search at a chosen progress caption.

#include "app/MainForm.h"
#include "app/PanelWidgets.h"
#include "app/SearchWorker.h"
#include "dialogs/FolderChooser.h"
#include "tests/app/PrivateCacheHome.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvanel::test {

template <typename Control> Control* Child(QObject& form, const char* name)
{
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control named %s", name);
    return control;
}

struct RecordedMessage {
    MessageKind kind;
    QString text;
};

// Sends the window's messages into `messages` in place of modal dialogs.
inline void RecordMessages(TMainForm& form, std::vector<RecordedMessage>& messages)
{
    form.SetMessageSink([&messages](MessageKind kind, const QString& text) { messages.push_back({kind, text}); });
}

// A picture of random shapes; the same seed draws the same picture.
inline QImage ShapesPicture(quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(random.generate() | 0xFF000000u));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.drawEllipse(random.bounded(600), random.bounded(440), 40 + random.bounded(300),
                            40 + random.bounded(240));
    }
    return picture;
}

// Saves one JPEG per entry of `seeds` in `folder` as p00.jpg, p01.jpg, ...: equal
// seeds give identical pictures, which the search pairs.
inline void WritePictures(const QString& folder, const std::vector<quint32>& seeds)
{
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const QString path = QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        if (!ShapesPicture(seeds[i]).save(path, "JPG", 90))
            qFatal("cannot write %s", qPrintable(path));
    }
}

struct PictureFile {
    const char* name;
    quint32 seed;  // equal seeds draw the same picture, at any size
    QSize size;
};

// Saves each picture as a JPEG in `folder`; the same picture at another size
// pairs with it in a search.
inline void WritePictureFiles(const QString& folder, const std::vector<PictureFile>& files)
{
    for (const PictureFile& file : files) {
        const QString path = folder + "/" + QString::fromLatin1(file.name);
        const QImage picture =
            ShapesPicture(file.seed).scaled(file.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!picture.save(path, "JPG", 90))
            qFatal("cannot write %s", qPrintable(path));
    }
}

// Enters `path` into the folder chooser's field, in place of the folder it
// shows, and presses Enter there.
inline void TypeIntoChooser(FolderChooser& chooser, const QString& path)
{
    auto* field = chooser.findChild<QLineEdit*>(QStringLiteral("folderField"));
    QVERIFY(field);
    QApplication::setActiveWindow(&chooser);
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    field->setFocus();
    field->setText(path);
    QTest::keyClick(field, Qt::Key_Return);
}

// Waits until the window's file work has ended and the preview has shown the
// pair it was loading; false when they did not.
inline bool WaitForPreview(TMainForm& form)
{
    return QTest::qWaitFor([&] { return !form.IsBusy() && !form.PreviewPending(); }, 20000);
}

// Adds `folder` to the folder list and runs a search to its end, when the
// first pair is shown; false when it did not end.
inline bool SearchFolder(TMainForm& form, const QString& folder)
{
    form.WMDropFiles({QUrl::fromLocalFile(folder)});
    form.StartButtonClick();
    return QTest::qWaitFor([&] { return !form.Searcher().IsRunning(); }, 20000) && WaitForPreview(form);
}

// Holds the search on its thread when it reports `reached` of `total`
// pictures, until released, so that a test can act at a known point of the
// search. Must outlive the form.
class SearchGate {
public:
    SearchGate(int reached, int total) : reached_(reached), total_(total) {}
    ~SearchGate() { Release(); }

    void Install(TMainForm& form)
    {
        form.Searcher().SetProgressProbe([this](int reached, int total) {
            if (reached != reached_ || total != total_ || held_.exchange(true))
                return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released_ && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }
    bool Reached() const { return held_; }
    void Release() { released_ = true; }

private:
    int reached_;
    int total_;
    std::atomic<bool> held_{false};
    std::atomic<bool> released_{false};
};

// A window with its messages recorded whose search is held at `reached` of
// `total` pictures; the gate outlives the window.
struct HeldSearchWindow {
    HeldSearchWindow(int reached, int total) : gate(reached, total)
    {
        gate.Install(form);
        RecordMessages(form, messages);
    }

    // Lists `folder` and starts the search; true once the gate holds it.
    bool StartIn(const QString& folder)
    {
        form.WMDropFiles({QUrl::fromLocalFile(folder)});
        form.StartButtonClick();
        return QTest::qWaitFor([this] { return gate.Reached(); }, 20000);
    }

    SearchGate gate;
    std::vector<RecordedMessage> messages;
    TMainForm form;
};

// Rows after a search of these pictures: a1-a2, a2-a3, b1-b2, c1-c2. a2.jpg
// stands in two pairs, on the right of one and on the left of the other; the
// largest picture of each group is the first.
inline const std::vector<PictureFile> FourPairs = {
    {"a1.jpg", 1, {640, 480}}, {"a2.jpg", 1, {320, 240}}, {"a3.jpg", 1, {480, 360}}, {"b1.jpg", 2, {600, 450}},
    {"b2.jpg", 2, {400, 300}}, {"c1.jpg", 3, {560, 420}}, {"c2.jpg", 3, {240, 180}}};

}  // namespace orvanel::test
