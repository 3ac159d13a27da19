// TFolderDialog: its defaults, where it opens, where it is placed, and what
// it returns.

#include "dialogs/FolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvanel;

namespace {

// Runs `answer` on the chooser once `Execute` has opened it.
void AnswerChooser(std::function<void(QFileDialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        answer(*chooser);
    });
}

}  // namespace

class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void versionIgnoresWrites();
    void placement_data();
    void placement();
    void optionsMapToTheChooser_data();
    void optionsMapToTheChooser();
    void opensAtDirectoryWithCaptionAndTitle();
    void returnsTheChosenFolder();
    void returnsExactlyTheTypedFolder_data();
    void returnsExactlyTheTypedFolder();
    void missingDirectoryFallsBackToTheCurrentFolderEvenOnCancel();
    void placesTheChooserAtItsCoordinates();
};

void FolderDialogTest::defaults()
{
    TFolderDialog dialog;
    QCOMPARE(dialog.Directory(), QDir::currentPath());
    QCOMPARE(int(dialog.Options()), 64);
    QCOMPARE(dialog.DialogPosition(), TFolderDialog::fdpDefault);
    QVERIFY(dialog.Caption().isEmpty());
    QVERIFY(dialog.Title().isEmpty());
    QCOMPARE(dialog.ImageIndex(), 0);
}

void FolderDialogTest::versionIgnoresWrites()
{
    TFolderDialog dialog;
    QCOMPARE(dialog.Version(), QStringLiteral("1.1.0.1"));
    dialog.SetVersion(QStringLiteral("9.9"));
    QCOMPARE(dialog.Version(), QStringLiteral("1.1.0.1"));
}

void FolderDialogTest::placement_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("default stays") << int(TFolderDialog::fdpDefault) << 5 << 5 << QSize(1280, 800) << false << QPoint();
    QTest::newRow("coordinates") << int(TFolderDialog::fdpXY) << 30 << 40 << QSize(1280, 800) << true << QPoint(30, 40);
    QTest::newRow("negative x") << int(TFolderDialog::fdpXY) << -50 << 20 << QSize(1280, 800) << true << QPoint(0, 20);
    QTest::newRow("screen centre") << int(TFolderDialog::fdpScreenCenter) << 0 << 0 << QSize(1280, 800) << true
                                   << QPoint(440, 250);
    // Two monitors side by side: the centre is on the seam.
    QTest::newRow("two screens") << int(TFolderDialog::fdpScreenCenter) << 0 << 0 << QSize(3840, 1080) << true
                                 << QPoint(1720, 390);
}

void FolderDialogTest::placement()
{
    QFETCH(int, position);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QSize, desktop);
    QFETCH(bool, moved);
    QFETCH(QPoint, place);
    const auto result =
        TFolderDialog::DialogPlace(TFolderDialog::TDialogPosition(position), x, y, QSize(400, 301), desktop);
    QCOMPARE(result.has_value(), moved);
    if (moved)
        QCOMPARE(*result, place);
}

void FolderDialogTest::optionsMapToTheChooser_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("new style") << int(TFolderDialog::fdoNewDialogStyle) << false;
    QTest::newRow("the window's own") << int(TFolderDialog::fdoReturnOnlyFSDirs | TFolderDialog::fdoNewDialogStyle)
                                      << false;
    QTest::newRow("no new folder button")
        << int(TFolderDialog::fdoNewDialogStyle | TFolderDialog::fdoNoNewFolderButton) << true;
    QTest::newRow("old style") << int(TFolderDialog::fdoReturnOnlyFSDirs) << true;
}

void FolderDialogTest::optionsMapToTheChooser()
{
    QFETCH(int, options);
    QFETCH(bool, readOnly);
    const QFileDialog::Options chooser = TFolderDialog::ChooserOptions(TFolderDialog::TFolderOptions::fromInt(options));
    QVERIFY(chooser.testFlag(QFileDialog::ShowDirsOnly));
    QVERIFY(chooser.testFlag(QFileDialog::DontUseNativeDialog));
    QCOMPARE(chooser.testFlag(QFileDialog::ReadOnly), readOnly);
}

void FolderDialogTest::opensAtDirectoryWithCaptionAndTitle()
{
    QTemporaryDir dir;
    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    dialog.SetCaption(QStringLiteral("Pick one"));
    dialog.SetTitle(QStringLiteral("Folders to search"));
    QString openedAt;
    QString caption;
    bool titleShown = false;
    AnswerChooser([&](QFileDialog& chooser) {
        openedAt = chooser.directory().path();
        caption = chooser.windowTitle();
        titleShown = chooser.labelText(QFileDialog::LookIn) == QStringLiteral("Folders to search");
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(openedAt, dir.path());
    QCOMPARE(caption, QStringLiteral("Pick one"));
    QVERIFY(titleShown);
    QCOMPARE(dialog.Directory(), dir.path());
}

void FolderDialogTest::returnsTheChosenFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("chosen"));
    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    AnswerChooser([&](QFileDialog& chooser) {
        chooser.setDirectory(dir.path() + QStringLiteral("/chosen"));
        static_cast<QDialog&>(chooser).accept();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.Directory(), dir.path() + QStringLiteral("/chosen"));

    // The next showing opens where the last one ended.
    QString openedAt;
    AnswerChooser([&](QFileDialog& chooser) {
        openedAt = chooser.directory().path();
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(openedAt, dir.path() + QStringLiteral("/chosen"));
}

void FolderDialogTest::returnsExactlyTheTypedFolder_data()
{
    QTest::addColumn<QString>("typed");       // "<dir>" stands for the chooser's folder
    QTest::addColumn<QByteArray>("chosen");   // bytes, below the chooser's folder
    QTest::addColumn<bool>("listSelection");  // another entry is selected in the list first
    QTest::newRow("whole path") << "<dir>/a/b" << QByteArray("a/b") << false;
    QTest::newRow("whole path, another entry selected") << "<dir>/a/b" << QByteArray("a/b") << true;
    QTest::newRow("name in the folder on view") << "a" << QByteArray("a") << true;
    QTest::newRow("relative path") << "a/b" << QByteArray("a/b") << false;
    QTest::newRow("name that is not UTF-8") << QStringLiteral("<dir>/caf\uFFFD") << QByteArray("caf\xE9") << false;
}

void FolderDialogTest::returnsExactlyTheTypedFolder()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, chosen);
    QFETCH(bool, listSelection);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    QVERIFY(::mkdir((root + "/caf\xE9").c_str(), 0700) == 0);
    const auto removeByBytes = qScopeGuard([&root] { ::rmdir((root + "/caf\xE9").c_str()); });

    TFolderDialog dialog;
    dialog.SetDirectory(dir.path());
    const QString text = QString(typed).replace(QStringLiteral("<dir>"), dir.path());
    AnswerChooser([&](QFileDialog& chooser) {
        if (listSelection)
            chooser.selectFile(dir.path() + QStringLiteral("/other"));
        auto* nameField = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameField);
        // Typed as a user types: into the focused field of the active chooser.
        chooser.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        nameField->setFocus();
        nameField->clear();
        if (text.contains(QChar(0xFFFD)))
            nameField->setText(text);
        else
            QTest::keyClicks(nameField, text);
        QTest::keyClick(nameField, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(QByteArray::fromStdString(dialog.DirectoryPath()), QByteArray::fromStdString(root) + "/" + chosen);
    QCOMPARE(dialog.Directory(), QFile::decodeName(QByteArray::fromStdString(root) + "/" + chosen));
}

void FolderDialogTest::missingDirectoryFallsBackToTheCurrentFolderEvenOnCancel()
{
    QString missing;
    {
        QTemporaryDir dir;
        missing = dir.path();
    }
    TFolderDialog dialog;
    dialog.SetDirectory(missing);
    QString openedAt;
    AnswerChooser([&](QFileDialog& chooser) {
        openedAt = chooser.directory().path();
        chooser.reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(openedAt, QDir::currentPath());
    QCOMPARE(dialog.Directory(), QDir::currentPath());
}

void FolderDialogTest::placesTheChooserAtItsCoordinates()
{
    TFolderDialog dialog;
    dialog.SetDialogPosition(TFolderDialog::fdpXY);
    dialog.SetDialogX(-50);
    dialog.SetDialogY(20);
    QPoint place;
    AnswerChooser([&](QFileDialog& chooser) {
        place = chooser.pos();
        chooser.reject();
    });
    dialog.Execute();
    QCOMPARE(place, QPoint(0, 20));
}

QTEST_MAIN(FolderDialogTest)
#include "folder_dialog_test.moc"
