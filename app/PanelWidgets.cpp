#include "PanelWidgets.h"

#include "KeyboardPress.h"
#include "PreviewGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvanel {

Panel::Panel(QWidget* parent, const QString& name, bool coloured) : QWidget(parent)
{
    setObjectName(name);
    if (coloured) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, PanelColour);
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
        setAutoFillBackground(true);
    }
}

void Panel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}

PictureBox::PictureBox(QWidget* parent, const QString& name, int margin) : QWidget(parent), margin_(margin)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PictureBox::SetPicture(const QImage& picture)
{
    picture_ = picture;
    shown_ = QPixmap();
    update();
}

void PictureBox::ClearPicture()
{
    picture_ = QImage();
    shown_ = QPixmap();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFocusFrame(*this, painter);
    if (picture_.isNull())
        return;
    const QRect target = FitPictureRect(picture_.size(), rect().adjusted(margin_, margin_, -margin_, -margin_));
    if (target.isEmpty())
        return;
    // Scaled once per size, not at every paint: photos are decoded at full size.
    if (shown_.size() != target.size())
        shown_ =
            QPixmap::fromImage(target.size() == picture_.size()
                                   ? picture_
                                   : picture_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.drawPixmap(target.topLeft(), shown_);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    if (IsPressKey(*event) && !event->isAutoRepeat())
        emit clicked();
    else
        QWidget::keyPressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace orvanel
