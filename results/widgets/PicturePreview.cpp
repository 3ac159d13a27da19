/*
 * Lays out and paints a picture above a panel of caption and buttons, and turns mouse input into
 * signals. A new picture only drops the scaled copy and asks for a repaint; the scaling happens in
 * the paint event, once per shown size. The panel's children are placed by hand, so each resize
 * places them again. Hover colours come from an event filter that the widget installs on its own
 * buttons.
 */
#include "PicturePreview.h"

#include "PreviewGeometry.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace orvanel {

namespace {

const QColor PanelColour(96, 106, 133);
const QColor Resting(128, 128, 128);  // grey
const QColor Hovered(255, 255, 255);

constexpr int CaptionHeight = 22;
constexpr int ButtonsPanelWidth = 137;
constexpr int ButtonsPanelHeight = 52;
constexpr int ButtonSide = 36;

void SetTextColour(QLabel* label, const QColor& colour)
{
    // Starts from the label's own palette so that its other colours stay as they are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, PanelColour);
    // The caption inherits this white; the labels under the buttons get a colour of their own.
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // Without this the panel colour set above would not be painted.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);

    textPanel_ = new QWidget(this);
    // Child widgets inherit the cursor, so the hand has to be undone here to stay over the picture
    // only.
    textPanel_->setCursor(Qt::ArrowCursor);
    captionLabel_ = new QLabel(textPanel_);
    captionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    captionLabel_->setWordWrap(true);

    buttonsPanel_ = new QWidget(textPanel_);
    // Buttons 36 wide start at 9, 51 and 93, a step of 42, so the last one ends at 129 of the 137
    // pixels.
    buttonsPanel_->setFixedSize(ButtonsPanelWidth, ButtonsPanelHeight);
    QStyle* style = this->style();
    moveButton_ = addButton(buttonsPanel_, 9, tr("Move file"), style->standardIcon(QStyle::SP_DirOpenIcon),
                            QStringLiteral("move"), moveLabel_);
    browseButton_ = addButton(buttonsPanel_, 51, tr("Browse file"),
                              style->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("browse"),
                              browseLabel_);
    deleteButton_ = addButton(buttonsPanel_, 93, tr("Delete file"), style->standardIcon(QStyle::SP_TrashIcon),
                              QStringLiteral("delete"), deleteLabel_);
    connect(moveButton_, &QToolButton::clicked, this, &PicturePreview::moveClicked);
    connect(browseButton_, &QToolButton::clicked, this, &PicturePreview::browseClicked);
    connect(deleteButton_, &QToolButton::clicked, this, &PicturePreview::deleteClicked);
    placeTextPanel();
}

// Both the button and its label belong to the panel, which deletes them. The label comes back
// through the reference, for the event filter to recolour later.
QToolButton* PicturePreview::addButton(QWidget* panel, int left, const QString& hint, const QIcon& icon,
                                       const QString& caption, QLabel*& label)
{
    auto* button = new QToolButton(panel);
    button->setAutoRaise(true);  // flat
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setGeometry(left, 0, ButtonSide, ButtonSide);
    button->installEventFilter(this);

    label = new QLabel(caption, panel);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Three pixels wider than the button on either side: for a button at 9 the label covers 6 to
    // 48, exactly where the next one begins. Below the button 52 - 36 - 1 = 15 pixels of height
    // remain.
    label->setGeometry(left - 3, ButtonSide + 1, ButtonSide + 6, ButtonsPanelHeight - ButtonSide - 1);
    SetTextColour(label, Resting);
    return button;
}

bool PicturePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const QColor colour = event->type() == QEvent::Enter ? Hovered : Resting;
        if (watched == moveButton_)
            SetTextColour(moveLabel_, colour);
        else if (watched == browseButton_)
            SetTextColour(browseLabel_, colour);
        else if (watched == deleteButton_)
            SetTextColour(deleteLabel_, colour);
    }
    // The event is watched, not consumed, so the buttons still get it and draw their own hover
    // state.
    return QWidget::eventFilter(watched, event);
}

void PicturePreview::setContent(const PreviewSideContent& content)
{
    setPicture(content.picture);
    setCaption(content.caption);
}

void PicturePreview::setPicture(const QImage& picture)
{
    picture_ = picture;
    // The paint event compares sizes only, so without this a new picture of the same shown size
    // would leave the old one on screen.
    scaled_ = QPixmap();
    update();
}

void PicturePreview::clearPicture()
{
    setPicture(QImage());
}

void PicturePreview::setCaption(const QString& caption)
{
    captionLabel_->setText(caption);
}

QString PicturePreview::caption() const
{
    return captionLabel_->text();
}

void PicturePreview::setPictureEnabled(bool enabled)
{
    // Affects click reports only; the picture looks the same, so no repaint is needed.
    pictureEnabled_ = enabled;
}

void PicturePreview::setActionsEnabled(bool enabled)
{
    for (QToolButton* button : {moveButton_, browseButton_, deleteButton_})
        button->setEnabled(enabled);
}

QRect PicturePreview::pictureArea() const
{
    // A widget of 400 x 300 leaves 300 - 74 = 226 pixels above the panel, and the margins reduce
    // that to 390 x 216 at (5, 5).
    return QRect(0, 0, width(), height() - TextPanelHeight)
        .adjusted(PictureMargin, PictureMargin, -PictureMargin, -PictureMargin);
}

QRect PicturePreview::pictureRect() const
{
    if (picture_.isNull())
        return {};
    return FitPictureRect(picture_.size(), pictureArea());
}

void PicturePreview::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    // A dropped copy has size 0 x 0, which cannot match a target that is not empty, so it is made
    // again here. Repaints at an unchanged size reuse it.
    if (scaled_.size() != target.size()) {
        scaled_ = QPixmap::fromImage(target.size() == picture_.size()
                                         ? picture_
                                         : picture_.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
    }
    QPainter(this).drawPixmap(target.topLeft(), scaled_);
}

void PicturePreview::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Tests the whole area, not the drawn rectangle, so the free space beside a narrow picture
    // counts too. Releases that the text panel passes up to its parent fall outside it.
    if (pictureEnabled_ && event->button() == Qt::LeftButton &&
        pictureArea().contains(event->position().toPoint()))
        emit pictureClicked();
}

void PicturePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTextPanel();
}

void PicturePreview::placeTextPanel()
{
    // The panel's 74 pixels are the caption's 22 plus the buttons' 52. The buttons are centred: at
    // a width of 237 they start at x = 50.
    textPanel_->setGeometry(0, height() - TextPanelHeight, width(), TextPanelHeight);
    captionLabel_->setGeometry(0, 0, width(), CaptionHeight);
    buttonsPanel_->move((width() - ButtonsPanelWidth) / 2, CaptionHeight);
}

}  // namespace orvanel
