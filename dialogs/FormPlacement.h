#pragma once
// Placing a form in the middle of the screen it is about to appear on.
//
// Threading: GUI thread only.

class QWidget;

namespace orvanel {

// Moves `form` so that its centre is the centre of its screen's available area.
void CentreOnScreen(QWidget& form);

}  // namespace orvanel
