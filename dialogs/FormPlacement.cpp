/*
 * Computes a form's rectangle with plain geometry in CentredPlace, then applies it to the form
 * against its screen or its owner's window.
 */
#include "dialogs/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvanel {
namespace {

QRect AvailableArea(const QWidget& form)
{
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QRect CentredPlace(const QRect& around, const QSize& size, const QRect& screen)
{
    QRect place({}, size);
    place.moveCenter(around.center());
    if (screen.isEmpty())
        return place;
    // QRect's right() is left + width - 1, hence the + 1. On a screen from 0 to 1919 a form 458
    // wide gets a left of at most 1462. The outer maximum wins for a form wider than the screen,
    // keeping its left edge visible.
    place.moveLeft(std::max(screen.left(), std::min(place.left(), screen.right() + 1 - size.width())));
    place.moveTop(std::max(screen.top(), std::min(place.top(), screen.bottom() + 1 - size.height())));
    return place;
}

void CentreOnScreen(QWidget& form)
{
    const QRect screen = AvailableArea(form);
    if (!screen.isEmpty())
        form.setGeometry(CentredPlace(screen, form.size(), screen));
}

void CentreOnOwner(QWidget& form)
{
    const QWidget* owner = form.parentWidget() ? form.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        CentreOnScreen(form);
        return;
    }
    // The limits come from the owner's screen, as the form may still be assigned to another one.
    form.setGeometry(CentredPlace(owner->geometry(), form.size(), AvailableArea(*owner)));
}

}  // namespace orvanel
