// The Settings dialog stores the file types and the cache choice only through
// OK and forgets the cache at once; the About dialog shows the product and
// opens its two links.

#include "dialogs/AboutUnit.h"
#include "engine/scanning/FileTypes.h"
#include "dialogs/ProductInfo.h"
#include "dialogs/SettingsUnit.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <utility>

using namespace orvanel;

// Receives the links the About dialog opens, in place of the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT

public:
    // In the order the dialog asked for them, so a test can compare the whole list.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler as a string; after a
    // renaming the code still compiles, but no link arrives here.
    void open(const QUrl& url) { opened << url; }
};

// QTest runs each private slot as a test of its own, except that onlyOkStoresTheBoxes_data feeds
// its rows to onlyOkStoresTheBoxes; the pair is matched by name. The tests build their own dialogs
// and settings, so none relies on what another has left behind.
class SettingsAboutTest : public QObject {
    Q_OBJECT

private slots:
    void firstShowingTicksJpgAndBmp();
    void onlyOkStoresTheBoxes_data();
    void onlyOkStoresTheBoxes();
    void forgetButtonShowsTheCacheSizeAndForgetsAtOnce();
    void aboutShowsTheProduct();
    void aboutLinksOpenThePageAndTheMail();
    void aboutLinksAreSmoothBoldAndReachableByKeyboard();
    void returnPressesTheFocusedDialogButton();
    void dialogsOpenCentredOnTheOwnerEveryTime();
};

namespace {

// Gives null when the form has no check box of that object name. The names are those set in the
// dialog, so renaming a box there breaks the tests at run time, not at compile time.
QCheckBox* Box(QWidget& form, const char* name)
{
    return form.findChild<QCheckBox*>(QString::fromLatin1(name));
}

}  // namespace

void SettingsAboutTest::firstShowingTicksJpgAndBmp()
{
    // Default-made settings stand for the first start: what the boxes show below comes from the
    // initial values of these two structures.
    FileTypes fileTypes;
    CacheChoice cache;
    TSettingsForm form(fileTypes, cache);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(Box(form, "CacheCheckBox")->isChecked());
    QVERIFY(Box(form, "JPGCheckBox")->isChecked());
    QVERIFY(Box(form, "BMPCheckBox")->isChecked());
    QVERIFY(!Box(form, "GIFCheckBox")->isChecked());
    QVERIFY(!Box(form, "PNGCheckBox")->isChecked());
    // The space before the caption is part of the text and has to match.
    QCOMPARE(Box(form, "GIFCheckBox")->text(), QStringLiteral(" GIF"));
    // Today's photo types are there, each off until chosen.
    const std::pair<const char*, const char*> photoTypes[] = {{"HEICCheckBox", " HEIC"},   {"AVIFCheckBox", " AVIF"},
                                                              {"WebPCheckBox", " WebP"},   {"TIFFCheckBox", " TIFF"},
                                                              {"JXLCheckBox", " JPEG XL"}, {"RAWCheckBox", " RAW"}};
    for (const auto& [name, caption] : photoTypes) {
        // The box is looked for before it is asked for its state, so a missing one fails the test
        // with its name instead of crashing it.
        QVERIFY2(Box(form, name) && !Box(form, name)->isChecked(), name);
        QCOMPARE(Box(form, name)->text(), QString::fromLatin1(caption));
        QVERIFY(!Box(form, name)->geometry().intersects(Box(form, "PNGCheckBox")->geometry()));
    }
}

void SettingsAboutTest::onlyOkStoresTheBoxes_data()
{
    // `closing` is the object name of the button to press, and `stored` tells whether the edits
    // must reach the settings afterwards.
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << "OKButton" << true;
    QTest::newRow("Cancel") << "CancelButton" << false;
    QTest::newRow("title bar") << "" << false;
}

void SettingsAboutTest::onlyOkStoresTheBoxes()
{
    QFETCH(QString, closing);
    QFETCH(bool, stored);
    FileTypes fileTypes;
    CacheChoice cache;
    TSettingsForm form(fileTypes, cache);
    form.show();
    // Each edit turns a box away from its default, so the outcomes differ in every flag: with OK,
    // GIF and RAW end true and JPG and the cache false; otherwise the reverse.
    Box(form, "GIFCheckBox")->setChecked(true);
    Box(form, "JPGCheckBox")->setChecked(false);
    Box(form, "RAWCheckBox")->setChecked(true);
    Box(form, "CacheCheckBox")->setChecked(false);
    // An empty name has no button to press: the window itself is closed.
    if (closing.isEmpty())
        form.close();
    else
        QTest::mouseClick(form.findChild<QPushButton*>(closing), Qt::LeftButton);
    QVERIFY(!form.isVisible());

    QCOMPARE(fileTypes.SearchGIF, stored);
    QCOMPARE(fileTypes.SearchJPG, !stored);
    QCOMPARE(fileTypes.SearchRAW, stored);
    // The BMP box was not touched, so its flag must stay on however the dialog was closed.
    QVERIFY(fileTypes.SearchBMP);
    QCOMPARE(cache.Use, !stored);
    // The next showing reloads the boxes from the flags.
    form.show();
    // After a dismissal this also proves that the abandoned edits do not linger in the form for
    // its next showing.
    QCOMPARE(Box(form, "GIFCheckBox")->isChecked(), stored);
    QCOMPARE(Box(form, "JPGCheckBox")->isChecked(), !stored);
    QCOMPARE(Box(form, "RAWCheckBox")->isChecked(), stored);
    QCOMPARE(Box(form, "CacheCheckBox")->isChecked(), !stored);
}

void SettingsAboutTest::forgetButtonShowsTheCacheSizeAndForgetsAtOnce()
{
    FileTypes fileTypes;
    // Multiplied before it is halved, as these are integers: 3145728 / 2 = 1572864 bytes, which is
    // 1.5 MB of 1024 * 1024 bytes.
    std::uintmax_t bytes = 3 * 1024 * 1024 / 2;
    // Both callbacks work on the local `bytes`: the first reports the size to the dialog and the
    // second empties the cache, so the test sees at once when the dialog forgets.
    CacheChoice cache{true, [&bytes] { return bytes; }, [&bytes] { bytes = 0; }};
    TSettingsForm form(fileTypes, cache);
    // The C locale fixes the decimal point; under another one the caption could read "1,5 MB". It
    // is set before the showing that the caption is checked on.
    form.setLocale(QLocale::c());
    form.show();
    auto* forget = form.findChild<QPushButton*>(QStringLiteral("ForgetCacheButton"));
    QCOMPARE(forget->text(), QStringLiteral("Forget the cache (1.5 MB)"));
    QVERIFY(forget->isEnabled());

    QTest::mouseClick(forget, Qt::LeftButton);
    QCOMPARE(bytes, std::uintmax_t{0});
    // Caption and state must follow the click while the dialog stays open, without another
    // showing.
    QCOMPARE(forget->text(), QStringLiteral("The cache is empty"));
    QVERIFY(!forget->isEnabled());
    // Forgetting is no choice to store: Cancel does not bring the cache back,
    // nor does it change whether one is kept.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    QCOMPARE(bytes, std::uintmax_t{0});
    QVERIFY(cache.Use);
}

void SettingsAboutTest::aboutShowsTheProduct()
{
    TAboutForm form;
    // Title, name and version are spelled out here and must be changed along with the product; the
    // host and the mail address come from ProductInfo.h and follow by themselves.
    QCOMPARE(form.windowTitle(), QStringLiteral("About Orvanel"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Orvanel"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Version 1.0.1"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("SiteLabel"))->text(), QString::fromLatin1(ProductWebHost));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
             QStringLiteral("mailto:") + QString::fromLatin1(SupportMailAddress));
    // A pixmap that could not be loaded is null, so this fails when the picture is missing from
    // the program.
    QVERIFY(!form.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
}

void SettingsAboutTest::aboutLinksOpenThePageAndTheMail()
{
    LinkRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    TAboutForm form;
    form.show();
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("SiteLabel")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
    // QCOMPARE leaves the function when it fails, so the handlers are taken away before it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    const QString host = QString::fromLatin1(ProductWebHost);
    // The order counts: the site was clicked first, the mail address second.
    QCOMPARE(recorder.opened,
             QList<QUrl>({QUrl(QStringLiteral("https://") + host + QStringLiteral("/photo.html")),
                          QUrl(QStringLiteral("mailto:") + QString::fromLatin1(SupportMailAddress))}));
}

void SettingsAboutTest::aboutLinksAreSmoothBoldAndReachableByKeyboard()
{
    LinkRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    TAboutForm form;
    form.show();
    // A widget has the keyboard focus only while its window is active, so hasFocus() below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* site = form.findChild<QLabel*>(QStringLiteral("SiteLabel"));
    // QFontInfo describes the font that was really matched, whereas QFont would only repeat what
    // was asked for.
    const QFontInfo font(site->font());
    QVERIFY(font.bold());
    QVERIFY(font.underline());
    QVERIFY2(QFontDatabase::isSmoothlyScalable(font.family(), font.styleName()), qPrintable(font.family()));

    site->setFocus(Qt::TabFocusReason);
    QVERIFY(site->hasFocus());
    QTest::keyClick(site, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened.size(), 1);
}

void SettingsAboutTest::returnPressesTheFocusedDialogButton()
{
    FileTypes fileTypes;
    CacheChoice cache;
    TSettingsForm form(fileTypes, cache);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // An edit that only OK would store: had Return pressed OK instead of the focused Cancel, the
    // form would close just the same, but SearchGIF would be true.
    Box(form, "GIFCheckBox")->setChecked(true);
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("CancelButton"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QVERIFY(!fileTypes.SearchGIF);
}

void SettingsAboutTest::dialogsOpenCentredOnTheOwnerEveryTime()
{
    QWidget owner;
    owner.setGeometry(70, 50, 640, 480);  // off centre on the 800 x 600 offscreen screen
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    FileTypes fileTypes;
    CacheChoice cache;
    TSettingsForm settings(fileTypes, cache, &owner);
    TAboutForm about(&owner);
    for (QDialog* dialog : {static_cast<QDialog*>(&settings), static_cast<QDialog*>(&about)}) {
        QList<QRect> places;
        // Shown twice, because a dialog may be placed differently once it has already had a
        // position.
        for (int showing = 0; showing < 2; ++showing) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            places << dialog->geometry();
            dialog->hide();
        }
        QCOMPARE(places[1], places[0]);
        // One pixel of play for the rounding of whole-number centres. The owner's centre is (389,
        // 289) and the screen's (399, 299), so a dialog centred on the screen would miss by ten.
        QVERIFY2(std::abs(places[0].center().x() - owner.geometry().center().x()) <= 1,
                 qPrintable(dialog->objectName()));
        QVERIFY2(std::abs(places[0].center().y() - owner.geometry().center().y()) <= 1,
                 qPrintable(dialog->objectName()));
    }
}

// The include that follows brings in moc's output for the Q_OBJECT classes defined in this file;
// without it the program does not link.
QTEST_MAIN(SettingsAboutTest)
#include "settings_about_test.moc"
