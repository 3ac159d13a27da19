/*
 * Builds a fixed-size dialog without a layout: a picture on the left, five labels in a column
 * beside it and a button below. Two of the labels are clickable and hand a URL to the desktop,
 * while the button accepts the dialog.
 */
#include "dialogs/AboutUnit.h"

#include "dialogs/ClickableLabel.h"
#include "dialogs/FormFonts.h"
#include "dialogs/FormPlacement.h"
#include "dialogs/ProductInfo.h"
#include "dialogs/SvgPictures.h"

#include <QDesktopServices>
#include <QPushButton>

namespace orvanel {
namespace {

// Returns the concrete label type, so that the caller can connect the clicked signal of a
// ClickableLabel. The form owns the label as its parent. The left edge of 128 clears the picture,
// which ends at 32 + 64 = 96.
template <typename Label> Label* MakeLabel(QWidget* form, const char* name, const QString& text, int top)
{
    auto* label = new Label(text, form);
    label->setObjectName(QString::fromLatin1(name));
    label->move(128, top);
    return label;
}

void StyleAsLink(QLabel& label)
{
    label.setFont(LinkFont(11));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(39, 89, 173));
    label.setPalette(palette);
    label.setCursor(Qt::PointingHandCursor);
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About %1").arg(QString::fromLatin1(ProductName)));
    setFont(TahomaFont(11));
    setFixedSize(454, 232);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(32, 24, 64, 64);
    Image1->setPixmap(SvgPixmap(QStringLiteral(":/orvanel/product.svg"), 64));

    Label1 = MakeLabel<QLabel>(this, "Label1", QString::fromLatin1(ProductName), 24);
    Version = MakeLabel<QLabel>(this, "Version", QString::fromLatin1(ProductVersionText), 51);
    Label2 = MakeLabel<QLabel>(this, "Label2", QString::fromUtf8(MakerNotice), 78);
    SiteLabel = MakeLabel<ClickableLabel>(this, "SiteLabel", QString::fromLatin1(ProductWebHost), 105);
    Label3 = MakeLabel<ClickableLabel>(this, "Label3", SupportMailText(), 132);
    StyleAsLink(*SiteLabel);
    StyleAsLink(*Label3);
    // Sized by hand because no layout does it, and only after StyleAsLink has changed the font.
    // For the two links the size also bounds the area in which a click counts.
    for (QLabel* label : {Label1, Version, Label2, static_cast<QLabel*>(SiteLabel), static_cast<QLabel*>(Label3)})
        label->adjustSize();

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(148, 173, 137, 33);
    // Return presses this button, except while a link label has the focus and takes the key
    // itself.
    OKButton->setDefault(true);

    connect(SiteLabel, &ClickableLabel::clicked, this, &TAboutForm::SiteLabelClick);
    connect(Label3, &ClickableLabel::clicked, this, &TAboutForm::Label3Click);
    connect(OKButton, &QPushButton::clicked, this, &TAboutForm::OKButtonClick);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Done at each show rather than in the constructor, so the place is worked out again when the
    // dialog is reopened.
    CentreOnOwner(*this);
    QDialog::showEvent(event);
}

void TAboutForm::SiteLabelClick()
{
    QDesktopServices::openUrl(ProductWebPageUrl());
}

void TAboutForm::Label3Click()
{
    QDesktopServices::openUrl(QUrl(SupportMailText()));
}

void TAboutForm::OKButtonClick()
{
    accept();
}

}  // namespace orvanel
