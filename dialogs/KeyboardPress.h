#pragma once
// Keyboard use of the forms' controls. Return and Enter press a focused button
// as Space does (Qt's buttons leave Return to a dialog's default button), and
// the clickable pictures and link texts take the focus and a press like buttons.
//
// Threading: GUI thread only.

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QWidget;

namespace orvanel {

// Return, Enter or Space, without modifiers (the keypad's Enter counts).
bool IsPressKey(const QKeyEvent& event);

// From now on Return and Enter on the focused `button` click it.
void PressOnReturn(QAbstractButton& button);

// Draws the style's focus frame around `widget` when it has the keyboard focus.
void PaintFocusFrame(QWidget& widget, QPainter& painter);

}  // namespace orvanel
