#include "FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvanel {

void CentreOnScreen(QWidget& form)
{
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = form.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form.move(frame.topLeft());
}

}  // namespace orvanel
