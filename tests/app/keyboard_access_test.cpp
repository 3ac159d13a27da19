// The main window from the keyboard and for assistive technology: menu
// mnemonics and shortcuts, Return on buttons, the Tab order, and the names and
// descriptions a screen reader announces.

#include "tests/app/WindowTestSupport.h"

#include <QAccessible>
#include <QHash>
#include <QSet>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace orvanel;
using namespace orvanel::test;

// Each test opens a fresh main window and either sends it real key events or asks Qt's
// accessibility interfaces what they would tell a screen reader. Key tests first wait for the
// window to be exposed or active, since focus and shortcuts depend on it. Controls are looked up
// by object name, so renaming one breaks these tests.
class KeyboardAccessTest : public QObject {
    Q_OBJECT

private slots:
    void menusHaveMnemonicsAndExitItsShortcut();
    void menusUseTheMenuBarsFont();
    void returnAndEnterPressTheFocusedButton_data();
    void returnAndEnterPressTheFocusedButton();
    void tabReachesEveryControlTopToBottom();
    void iconOnlyButtonsAreNamedByTheirHint();
    void picturesAndCaptionsAreDescribed();
};

void KeyboardAccessTest::menusHaveMnemonicsAndExitItsShortcut()
{
    TMainForm form;
    // The ampersand marks the letter that is underlined and pressed with Alt. It is part of the
    // title, so it has to be compared too.
    QCOMPARE(Child<QMenu>(form, "File1")->title(), QStringLiteral("&File"));
    QCOMPARE(Child<QAction>(form, "Settings1")->text(), QStringLiteral("&Settings"));
    QCOMPARE(Child<QMenu>(form, "Help1")->title(), QStringLiteral("&Help"));
    QCOMPARE(Child<QAction>(form, "Exit1")->text(), QStringLiteral("E&xit"));
    QCOMPARE(Child<QAction>(form, "Exit1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Setting the shortcut is not enough; this proves that the key reaches the action and closes
    // the window. The check below polls, as closing need not be finished when keyClick returns.
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
}

void KeyboardAccessTest::menusUseTheMenuBarsFont()
{
    TMainForm form;
    // A menu is a window of its own and does not have to share the bar's font, so each one is
    // compared with it.
    const QFont barFont = Child<QMenuBar>(form, "MainMenu1")->font();
    for (const char* menu : {"File1", "Help1"})
        QCOMPARE(Child<QMenu>(form, menu)->font(), barFont);
}

void KeyboardAccessTest::returnAndEnterPressTheFocusedButton_data()
{
    // The key travels as an int and is turned back into Qt::Key where it is used.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Covers both kinds of button in the window, a QToolButton and a QPushButton. In plain Qt, Space
// is the key that presses a focused button, so Return and Enter need support from the program.
void KeyboardAccessTest::returnAndEnterPressTheFocusedButton()
{
    QFETCH(int, key);
    TMainForm form;
    form.show();
    // Keyboard focus is only given to a widget in the active window, so setFocus below relies on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* folders = Child<QListWidget>(form, "DirectoriesListBox");
    // The rows are put straight into the list and carry text only. That is enough here because the
    // test looks at nothing but their order.
    folders->addItems({QStringLiteral("/a/"), QStringLiteral("/b/")});
    folders->setCurrentRow(1);

    auto* moveUp = Child<QToolButton>(form, "MoveFolderUpButton");
    moveUp->setFocus();
    QTest::keyClick(moveUp, Qt::Key(key));
    // "/b/" was selected in row 1, so one press of the button brings it to row 0. The check polls
    // because the click may come later than the key event.
    QTRY_COMPARE(folders->item(0)->text(), QStringLiteral("/b/"));

    auto* start = Child<QPushButton>(form, "StartButton");
    // The spy must exist before the key is sent, or the click would go uncounted. Exactly one is
    // expected: a key handled twice would start the search and stop it again.
    QSignalSpy pressed(start, &QPushButton::clicked);
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QTRY_COMPARE(pressed.count(), 1);
}

void KeyboardAccessTest::tabReachesEveryControlTopToBottom()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Tab passes over disabled controls (the file buttons while no pair is shown).
    QStringList expected;
    // The order of the names is the expected Tab order. Which of them count is asked of the window
    // itself.
    for (const char* name :
         {"DirectoriesListBox", "AddFolderButton", "RemoveFolderButton", "MoveFolderUpButton", "MoveFolderDownButton",
          "ClearDirectoriesButton", "StartButton", "LeftImage", "MoveImageButton1", "BrowseImageButton1",
          "DeleteImageButton1", "SwapImagesButton", "RightImage", "MoveImageButton2", "BrowseImageButton2",
          "DeleteImageButton2", "ListView1"}) {
        if (Child<QWidget>(form, name)->isEnabled())
            expected << QString::fromLatin1(name);
    }
    // Of the 17 names, the six file buttons may be disabled, which leaves 11. With fewer, some
    // other control would be disabled and would silently drop out of the comparison.
    QVERIFY(expected.size() >= 11);

    Child<QWidget>(form, "DirectoriesListBox")->setFocus();
    // The first entry is read from the application and not assumed, so a list that refuses the
    // focus shows up as a mismatch.
    QStringList reached{QApplication::focusWidget()->objectName()};
    // The number of steps is fixed by the expected list, so the loop ends even if Tab gets stuck
    // or goes round early. The focus widget is asked for again at each step because the key goes
    // to whichever control holds it now.
    while (reached.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, expected);
}

void KeyboardAccessTest::iconOnlyButtonsAreNamedByTheirHint()
{
    TMainForm form;
    const QList<QToolButton*> buttons = form.findChildren<QToolButton*>();
    // Guards against a loop that passes because it found hardly any buttons.
    QVERIFY(buttons.size() >= 12);
    // The file buttons show the same hint on both sides; their names say which side.
    const QHash<QString, QString> sided = {
        {"MoveImageButton1", "Move left file"},      {"BrowseImageButton1", "Browse left file"},
        {"DeleteImageButton1", "Delete left file"},  {"MoveImageButton2", "Move right file"},
        {"BrowseImageButton2", "Browse right file"}, {"DeleteImageButton2", "Delete right file"}};
    QSet<QString> names;
    for (QToolButton* button : buttons) {
        if (button->objectName().startsWith(QStringLiteral("qt_")))
            continue;  // Qt's own, such as the menu bar's extension button
        // A button without text shows only its icon, so the hint is the one visible explanation
        // and must not be empty.
        QVERIFY2(button->text().isEmpty() && !button->toolTip().isEmpty(), qPrintable(button->objectName()));
        const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        // The name must equal the hint unless the table gives another. "AddFolderButton" is not in
        // the table and uses its hint; "DeleteImageButton2" shows "Delete file" but is announced
        // as "Delete right file".
        QCOMPARE(name, sided.value(button->objectName(), button->toolTip()));
        // Two buttons with the same name could not be told apart by ear.
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
    }
    // The side belongs in the announced name only; the visible hint stays short.
    QCOMPARE(Child<QToolButton>(form, "DeleteImageButton2")->toolTip(), QStringLiteral("Delete file"));
}

void KeyboardAccessTest::picturesAndCaptionsAreDescribed()
{
    TMainForm form;
    for (const char* name : {"LeftImage", "RightImage", "ImageLabel1", "ImageLabel2", "ListView1"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Child<QWidget>(form, name));
        // The control's name is passed as the message, so a failure tells which of the five is
        // lacking.
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), name);
        QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), name);
    }
    // The pictures are images that can be pressed, as a click opens them.
    for (const char* name : {"LeftImage", "RightImage"}) {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Child<QWidget>(form, name));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        // An action interface is what lets assistive technology press the picture without a mouse.
        QVERIFY(picture->actionInterface());
    }
    // A caption's name is what it shows.
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(Child<QLabel>(form, "ImageLabel1"));
    // This is the caption of the sample pair, which a new window shows before any search.
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("JPG  220 x 290  17 KB"));
}

QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
