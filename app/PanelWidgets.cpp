/*
 * Builds the window's small widgets and paints a picture fitted into a box. PictureBox keeps the
 * source image, the size it counts as, and a pixmap scaled for the screen; setting a picture
 * discards the pixmap and the next paint makes it anew. PictureRect works in widget coordinates,
 * PictureRoom in device pixels. Mouse and keyboard presses both end in the `clicked` signal.
 */
#include "app/PanelWidgets.h"

#include "dialogs/KeyboardPress.h"
#include "dialogs/SvgPictures.h"
#include "results/PreviewGeometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace orvanel {
namespace {

constexpr int GlyphSide = 24;

}  // namespace

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QString& hint, const char* glyph, int left,
                             int top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setGeometry(left, top, SpeedButtonSide, SpeedButtonSide);
    button->setIcon(SvgIcon(QStringLiteral(":/orvanel/icons/%1.svg").arg(QString::fromLatin1(glyph)), GlyphSide));
    button->setIconSize({GlyphSide, GlyphSide});
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    PressOnReturn(*button);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

Panel::Panel(QWidget* parent, const QString& name, bool coloured) : QWidget(parent)
{
    setObjectName(name);
    if (coloured) {
        // Working on a copy keeps the other palette colours; child widgets inherit the result,
        // which turns labels on the panel white.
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

void PictureBox::SetPicture(const QImage& picture, QSize naturalSize)
{
    picture_ = picture;
    naturalSize_ = naturalSize.isValid() ? naturalSize : picture.size();
    // paintEvent compares sizes only, so without this a new picture of the same shown size would
    // leave the old one on screen.
    shown_ = QPixmap();
    update();
}

void PictureBox::ClearPicture()
{
    SetPicture(QImage());
}

QRect PictureBox::PictureRect() const
{
    return FitPictureRect(naturalSize_, rect().adjusted(margin_, margin_, -margin_, -margin_));
}

QSize PictureBox::PictureRoom() const
{
    // A 410 by 310 box with a margin of 5 has a room of 400 by 300, or 600 by 450 device pixels at
    // a ratio of 1.5.
    const QSize room = rect().adjusted(margin_, margin_, -margin_, -margin_).size();
    return (QSizeF(room) * devicePixelRatioF()).toSize();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn before the early returns, so that a box without a picture shows its focus too.
    PaintFocusFrame(*this, painter);
    if (picture_.isNull())
        return;
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    // Scaled once per size, not at every paint; a picture decoded at the
    // size shown needs no scaling at all.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (shown_.size() != pixels) {
        // Scaled to exactly `pixels`: fitting the proportions again could come out a pixel
        // smaller, and the size check above would then fail at every paint.
        shown_ = QPixmap::fromImage(pixels == picture_.size()
                                        ? picture_
                                        : picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // With the ratio set, a 400 by 300 pixmap at ratio 2 covers 200 by 150 in widget
        // coordinates.
        shown_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(target.topLeft(), shown_);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    // Holding the key down presses once; the repeats go to the base class.
    if (IsPressKey(*event) && !event->isAutoRepeat())
        emit clicked();
    else
        QWidget::keyPressEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A widget keeps the mouse from press to release, so moving off the box before letting go
    // calls the press off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace orvanel
