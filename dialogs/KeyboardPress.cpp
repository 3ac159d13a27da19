/*
 * Gives widgets button-like keyboard behaviour: a test for the pressing keys, an event filter that
 * turns Return and Enter into clicks, and a focus frame for widgets that paint themselves. The
 * filter uses the same key test as is offered to other widgets.
 */
#include "dialogs/KeyboardPress.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace orvanel {
namespace {

class ReturnPressesButton : public QObject {
public:
    explicit ReturnPressesButton(QAbstractButton& button) : QObject(&button), button_(button)
    {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // Space is left to the button's own handling, which already presses it.
            if (IsPressKey(key) && key.key() != Qt::Key_Space) {
                // A held key clicks once; its repeats are still consumed, so they do not reach a
                // dialog's default button.
                if (!key.isAutoRepeat())
                    button_.animateClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton& button_;
};

}  // namespace

bool IsPressKey(const QKeyEvent& event)
{
    // The keypad's Enter arrives with KeypadModifier set, which would otherwise fail the test for
    // no modifiers.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier &&
        (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space);
}

void PressOnReturn(QAbstractButton& button)
{
    // The button is the filter's QObject parent and deletes it, so no pointer is kept. A second
    // call for the same button would add a second filter.
    new ReturnPressesButton(button);
}

void PaintFocusFrame(QWidget& widget, QPainter& painter)
{
    if (!widget.hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.backgroundColor = widget.palette().color(QPalette::Window);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

}  // namespace orvanel
