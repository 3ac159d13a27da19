// Start-up: the application, its title, the main window (which creates the
// About and Settings dialogs), then the event loop.

#include "dialogs/FormPlacement.h"
#include "app/MainForm.h"
#include "dialogs/ProductInfo.h"
#include "dialogs/SvgPictures.h"

#include <QApplication>

int main(int argc, char* argv[])
{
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
