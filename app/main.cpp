// Start-up: the application, its title, the main window (which creates the
// About and Settings dialogs), then the event loop.

#include "FormPlacement.h"
#include "MainForm.h"
#include "SvgPictures.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QApplication::setWindowIcon(orvanel::SvgIcon(QStringLiteral(":/orvanel/product.svg"), 64));

    orvanel::TMainForm MainForm;
    orvanel::CentreOnScreen(MainForm);
    MainForm.show();
    return application.exec();
}
