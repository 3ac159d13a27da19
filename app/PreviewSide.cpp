/*
 * Assembles one side of the preview and passes the presses of its parts on as signals of its own.
 * The constructor builds the children, then the connections, then the layouts. Show sets image,
 * caption and catalogue index together, while SwapWith trades image and index between two sides
 * and the captions only on request. A resize of the picture box comes out as PictureRoomChanged,
 * after which WantsSharperPicture tells whether a larger decode would show more detail.
 */
#include "app/PreviewSide.h"

#include "results/PreviewGeometry.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include <tuple>
#include <utility>

namespace orvanel {
namespace {

// The captions under the file buttons: grey, white while the mouse is over
// their button.
const QColor ButtonCaptionGrey(128, 128, 128);
const QColor ButtonCaptionLit(255, 255, 255);

void SetTextColour(QWidget& widget, const QColor& colour)
{
    // Starts from the widget's current palette, so only the WindowText colour changes.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// Lights up a button's caption label while the mouse is over the button.
class CaptionHighlight : public QObject {
public:
    // The button is the parent, so the filter is deleted with it and needs no other owner.
    CaptionHighlight(QToolButton* button, QLabel* caption) : QObject(button), caption_(caption)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            SetTextColour(*caption_, ButtonCaptionLit);
        else if (event->type() == QEvent::Leave)
            SetTextColour(*caption_, ButtonCaptionGrey);
        // The base class returns false, so the button still gets the event for its own hover look.
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* caption_;
};

}  // namespace

PreviewSide::PreviewSide(PairSide side)
    : Panel(nullptr, side == PairSide::Left ? QStringLiteral("ImagePanel1") : QStringLiteral("ImagePanel2"), true)
{
    const bool left = side == PairSide::Left;
    const QString n = left ? QStringLiteral("1") : QStringLiteral("2");
    picture_ = new PictureBox(this, left ? QStringLiteral("LeftImage") : QStringLiteral("RightImage"), 0);
    // Starts disabled, and nothing in this class enables it; an owner can do so through
    // PictureControl.
    picture_->setEnabled(false);
    picture_->setAccessibleName(left ? tr("Left picture") : tr("Right picture"));
    picture_->setAccessibleDescription(left ? tr("The left picture of the selected pair; press it to open it")
                                            : tr("The right picture of the selected pair; press it to open it"));
    auto* textPanel = new Panel(this, QStringLiteral("ImageTextPanel") + n, true);
    // The caption's 22 pixels and the button panel's 52 add up to these 74.
    textPanel->setFixedHeight(74);

    caption_ = MakeLabel(textPanel, QStringLiteral("ImageLabel") + n, QString());
    caption_->setFixedHeight(22);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    caption_->setAccessibleDescription(left ? tr("Type, size in pixels and file size of the left picture")
                                            : tr("Type, size in pixels and file size of the right picture"));

    auto* buttons = new Panel(textPanel, QStringLiteral("ImageButtonsPanel") + n, true);
    buttons->setFixedSize(137, 52);
    move_ = MakeSpeedButton(buttons, QStringLiteral("MoveImageButton") + n, tr("Move file"), "move-file", 9, 0);
    browse_ =
        MakeSpeedButton(buttons, QStringLiteral("BrowseImageButton") + n, tr("Browse file"), "browse-file", 51, 0);
    delete_ =
        MakeSpeedButton(buttons, QStringLiteral("DeleteImageButton") + n, tr("Delete file"), "delete-file", 93, 0);
    // QT_TR_NOOP only marks the words for translation; the tr call in the loop looks them up.
    const std::tuple<QToolButton*, const char*, const char*> buttonCaptions[] = {
        {move_, "MoveImageLabel", QT_TR_NOOP("move")},
        {browse_, "BrowseImageLabel", QT_TR_NOOP("browse")},
        {delete_, "DeleteImageLabel", QT_TR_NOOP("delete")}};
    for (const auto& [button, name, text] : buttonCaptions) {
        QLabel* label = MakeLabel(buttons, QString::fromLatin1(name) + n, tr(text));
        // The label reaches 6 pixels past its button on both sides: for the button at 9 it runs
        // from 3 to 51. Starting at 36 with a height of 16, it ends at 52, the height of the
        // panel.
        label->setGeometry(button->x() - 6, SpeedButtonSide, SpeedButtonSide + 12, 16);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColour(*label, ButtonCaptionGrey);
        new CaptionHighlight(button, label);
    }

    connect(picture_, &PictureBox::clicked, this, &PreviewSide::PicturePressed);
    connect(picture_, &PictureBox::Resized, this, &PreviewSide::PictureRoomChanged);
    connect(move_, &QToolButton::clicked, this, &PreviewSide::MovePressed);
    connect(browse_, &QToolButton::clicked, this, &PreviewSide::BrowsePressed);
    connect(delete_, &QToolButton::clicked, this, &PreviewSide::DeletePressed);

    auto* textLayout = new QVBoxLayout(textPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    textLayout->addWidget(caption_);
    textLayout->addWidget(buttons, 0, Qt::AlignHCenter | Qt::AlignTop);
    textLayout->addStretch(1);

    auto* imageArea = new QHBoxLayout;
    imageArea->setContentsMargins(5, 5, 5, 5);
    imageArea->addWidget(picture_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The text panel's height is fixed, so all extra height goes to the picture.
    layout->addLayout(imageArea, 1);
    layout->addWidget(textPanel);
}

void PreviewSide::Show(const QImage& picture, QSize naturalSize, const QString& caption, int catalogued)
{
    picture_->SetPicture(picture, naturalSize);
    caption_->setText(caption);
    shownPicture_ = catalogued;
}

void PreviewSide::ShowNoImage()
{
    // The invalid size makes the box take the null image's own size, 0 by 0.
    Show(QImage(), {}, tr("No Image"), -1);
}

void PreviewSide::SwapWith(PreviewSide& other, bool withCaptions)
{
    // Kept first, because the next SetPicture replaces them in this side's box. QImage shares its
    // pixel data, so this is cheap.
    const QImage picture = picture_->Picture();
    const QSize naturalSize = picture_->NaturalSize();
    picture_->SetPicture(other.picture_->Picture(), other.picture_->NaturalSize());
    other.picture_->SetPicture(picture, naturalSize);
    // The index travels with the image even when the captions stay, so ShownPicture still matches
    // what is displayed.
    std::swap(shownPicture_, other.shownPicture_);
    if (!withCaptions)
        return;
    const QString caption = caption_->text();
    caption_->setText(other.caption_->text());
    other.caption_->setText(caption);
}

QString PreviewSide::Caption() const
{
    return caption_->text();
}

void PreviewSide::SetCaption(const QString& caption)
{
    caption_->setText(caption);
}

bool PreviewSide::WantsSharperPicture() const
{
    // Both widths are in device pixels. For a 4000 by 3000 picture in a room of 1000 by 750 the
    // fitted width is 1000: a copy decoded 800 wide gives true, one 1000 wide gives false.
    return FitPictureSize(picture_->NaturalSize(), picture_->PictureRoom()).width() > picture_->Picture().width();
}

QSize PreviewSide::PictureRoom() const
{
    return picture_->PictureRoom();
}

QWidget* PreviewSide::PictureControl() const
{
    return picture_;
}

void PreviewSide::SetFileButtonsEnabled(bool enabled)
{
    for (QToolButton* button : FileButtons())
        button->setEnabled(enabled);
}

}  // namespace orvanel
