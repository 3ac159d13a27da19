// Start-up: the answer to --help or --version, else the application, its
// title, the main window (which creates the About and Settings dialogs), then
// the event loop.

#include "dialogs/FormPlacement.h"
#include "app/MainForm.h"
#include "app/WindowCommandLine.h"
#include "dialogs/ProductInfo.h"
#include "dialogs/SvgPictures.h"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    // Before the application object, which needs a display.
    if (const auto answer = orvanel::CommandLineAnswer({argv + 1, argv + argc})) {
        std::cout << *answer;
        return std::cout.flush() ? 0 : 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QApplication::setApplicationVersion(QString::fromLatin1(orvanel::ProductVersion));
    // Lets the desktop match the window to its entry, and so to its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(orvanel::ApplicationId));
    // The installed icon of the theme, else the same picture built in.
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(orvanel::ApplicationId),
                                                 orvanel::SvgIcon(QStringLiteral(":/orvanel/product.svg"), 64)));

    orvanel::TMainForm MainForm;
    orvanel::CentreOnScreen(MainForm);
    MainForm.show();
    return application.exec();
}
