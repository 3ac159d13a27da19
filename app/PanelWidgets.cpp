#include "PanelWidgets.h"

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
}

void PictureBox::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::ClearPicture()
{
    picture_ = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    const QRect area = rect().adjusted(margin_, margin_, -margin_, -margin_);
    if (area.isEmpty())
        return;
    QSize shown = picture_.size();
    if (shown.width() > area.width() || shown.height() > area.height())
        shown.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), shown);
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace orvanel
