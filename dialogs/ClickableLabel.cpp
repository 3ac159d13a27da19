/*
 * Turns a mouse release or a key press into the same clicked() signal, and paints the focus frame
 * over the finished label.
 */
#include "dialogs/ClickableLabel.h"

#include "dialogs/KeyboardPress.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvanel {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before letting go emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    // A key held down clicks once; its repeats go to the base class.
    if (IsPressKey(*event) && !event->isAutoRepeat())
        emit clicked();
    else
        QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    PaintFocusFrame(*this, painter);
}

}  // namespace orvanel
