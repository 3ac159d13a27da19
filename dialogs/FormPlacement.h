#pragma once
// Placing a form in the middle of its owner window or of the screen it is
// about to appear on.
//
// The client areas are centred, not the frames: the window frame is only known
// once a form has been shown, so centring frames would place a form's second
// showing lower than its first by half the title bar.
//
// Threading: GUI thread only.

#include <QRect>

class QWidget;

namespace orvanel {

// The client rectangle of a form of `size` centred on `around`, moved as
// little as needed to lie within `screen`.
QRect CentredPlace(const QRect& around, const QSize& size, const QRect& screen);

// Centres `form` on its screen's available area.
void CentreOnScreen(QWidget& form);

// Centres `form` on the window of its parent widget (on the screen when it has none).
void CentreOnOwner(QWidget& form);

}  // namespace orvanel
