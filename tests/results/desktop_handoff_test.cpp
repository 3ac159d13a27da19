// Opening and revealing files through the desktop. The D-Bus cases need a
// session bus of their own (dbus-run-session); the fallback case runs where
// there is no bus at all.

#include "results/widgets/DesktopHandoff.h"

#include <QDBusConnection>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace orvanel {

// Stands in for the desktop's file manager on the test's own session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Each call appends here, so a repeated call that arrives before the comparison makes the list
    // longer than the one URI expected.
    QStringList shown;

public slots:
    // The slot's name and argument types make up its D-Bus signature: a string list and a string.
    // Changing either would stop calls from reaching it.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown += uris;
    }
};

// QTest runs the private slots in order on one object, and fileUrls_data feeds fileUrls its rows.
class DesktopHandoffTest : public QObject {
    Q_OBJECT

private slots:
    void fileUrls_data();
    void fileUrls();
    void openHandsTheFileToTheDesktop();
    void noBusOpensTheFolder();
    void missingFileManagerOpensTheFolder();
    void fileManagerShowsTheFile();

private:
    // Shared by the test functions, which is why those that check it clear it before they start.
    QList<QUrl> opened_;
    // The returned opener keeps `this`, and its true counts as a successful opening. Tests of a
    // refusal pass their own lambda returning false.
    UrlOpener recorder()
    {
        return [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
    }
};

void DesktopHandoffTest::fileUrls_data()
{
    // The columns hold bytes because a QString could not carry the path that is not UTF-8.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("plain") << QByteArray("/pics/a.jpg") << QByteArray("file:///pics/a.jpg");
    QTest::newRow("blank and hash") << QByteArray("/my pics/#1.jpg") << QByteArray("file:///my%20pics/%231.jpg");
    QTest::newRow("UTF-8") << QByteArray("/caf\xC3\xA9.jpg") << QByteArray("file:///caf%C3%A9.jpg");
    // The lone byte E9 has to come out as %E9. Going through text would turn it into a replacement
    // character and name another file.
    QTest::newRow("not UTF-8") << QByteArray("/caf\xE9.jpg") << QByteArray("file:///caf%E9.jpg");
}

void DesktopHandoffTest::fileUrls()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, url);
    const QUrl made = LocalFileUrl(path.toStdString());
    QVERIFY(made.isValid());
    QCOMPARE(made.toEncoded(), url);
}

void DesktopHandoffTest::openHandsTheFileToTheDesktop()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a b.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    opened_.clear();
    QCOMPARE(OpenPictureWithDesktop(path.toStdString(), recorder()), DesktopOpening::Opened);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_.first().toLocalFile(), path);
    // A desktop without a program for it says so.
    QCOMPARE(OpenPictureWithDesktop(path.toStdString(), [](const QUrl&) { return false; }), DesktopOpening::NoProgram);

    // A file deleted outside the program: nothing happens.
    QVERIFY(file.remove());
    QCOMPARE(OpenPictureWithDesktop(path.toStdString(), recorder()), DesktopOpening::FileGone);
    // Still the one URL of the first call: the opener is not called for a missing file.
    QCOMPARE(opened_.size(), 1);
}

void DesktopHandoffTest::noBusOpensTheFolder()
{
    // This test and the next skip on opposite conditions, so one run covers one of them.
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("a session bus is running");
    opened_.clear();
    QObject context;
    bool failed = false;
    RevealInFileManager(
        "/pics/sub/a.jpg", &context, [&failed] { failed = true; }, recorder());
    // Compared without waiting: with no bus the fallback has to run before RevealInFileManager
    // returns.
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(opened_.first().toLocalFile(), QStringLiteral("/pics/sub/"));
    QVERIFY(!failed);
    // Nothing on the desktop can open the folder either: the caller is told.
    RevealInFileManager(
        "/pics/sub/a.jpg", &context, [&failed] { failed = true; }, [](const QUrl&) { return false; });
    QVERIFY(failed);
}

void DesktopHandoffTest::missingFileManagerOpensTheFolder()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    opened_.clear();
    QObject context;
    RevealInFileManager("/pics/sub/a.jpg", &context, {}, recorder());
    // With a bus the failure may come back through the event loop, so the check keeps the loop
    // running until the folder is opened or the time is up.
    QTRY_COMPARE(opened_.size(), 1);
    QCOMPARE(opened_.first().toLocalFile(), QStringLiteral("/pics/sub/"));
}

void DesktopHandoffTest::fileManagerShowsTheFile()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus");
    FakeFileManager fileManager;
    // The object is registered before the name, so that a caller who finds the name also finds the
    // object.
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    opened_.clear();
    QObject context;
    RevealInFileManager("/pics/caf\xE9 1.jpg", &context, {}, recorder());
    QTRY_COMPARE(fileManager.shown, QStringList{QStringLiteral("file:///pics/caf%E9%201.jpg")});
    // Keeps the event loop running a little longer, so that a fallback coming late would still be
    // caught by the next check.
    QTest::qWait(50);
    QVERIFY(opened_.isEmpty());
    // The session connection is shared by the whole process, so the name would otherwise stay
    // owned after this test.
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

}  // namespace orvanel

QTEST_MAIN(orvanel::DesktopHandoffTest)
#include "desktop_handoff_test.moc"
