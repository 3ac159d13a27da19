#include "dialogs/SettingsUnit.h"

#include "dialogs/FormFonts.h"
#include "dialogs/FormPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace orvanel {
namespace {

QCheckBox* MakeCheckBox(QWidget* group, const char* name, const QString& caption, int top, int left = 24)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, 97, 17);
    return box;
}

QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 152, 113, 33);
    return button;
}

}  // namespace

TSettingsForm::TSettingsForm(FileTypes& fileTypes, QWidget* parent) : QDialog(parent), fileTypes_(fileTypes)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(tr("Settings"));
    setFont(TahomaFont(11));
    setFixedSize(458, 199);

    GroupBox1 = new QGroupBox(tr("Search for duplicate photos of the following types"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 442, 129);
    BMPCheckBox = MakeCheckBox(GroupBox1, "BMPCheckBox", tr(" BMP"), 24);
    JPGCheckBox = MakeCheckBox(GroupBox1, "JPGCheckBox", tr(" JPG"), 47);
    GIFCheckBox = MakeCheckBox(GroupBox1, "GIFCheckBox", tr(" GIF"), 70);
    PNGCheckBox = MakeCheckBox(GroupBox1, "PNGCheckBox", tr(" PNG"), 93);
    HEICCheckBox = MakeCheckBox(GroupBox1, "HEICCheckBox", tr(" HEIC"), 24, 136);
    AVIFCheckBox = MakeCheckBox(GroupBox1, "AVIFCheckBox", tr(" AVIF"), 47, 136);
    WebPCheckBox = MakeCheckBox(GroupBox1, "WebPCheckBox", tr(" WebP"), 70, 136);
    TIFFCheckBox = MakeCheckBox(GroupBox1, "TIFFCheckBox", tr(" TIFF"), 24, 248);
    JXLCheckBox = MakeCheckBox(GroupBox1, "JXLCheckBox", tr(" JPEG XL"), 47, 248);
    RAWCheckBox = MakeCheckBox(GroupBox1, "RAWCheckBox", tr(" RAW"), 70, 248);

    OKButton = MakeButton(this, "OKButton", tr("OK"), 112);
    CancelButton = MakeButton(this, "CancelButton", tr("Cancel"), 231);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TSettingsForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSettingsForm::CancelButtonClick);
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    FormShow();
    CentreOnOwner(*this);
    QDialog::showEvent(event);
}

void TSettingsForm::FormShow()
{
    JPGCheckBox->setChecked(fileTypes_.SearchJPG);
    BMPCheckBox->setChecked(fileTypes_.SearchBMP);
    GIFCheckBox->setChecked(fileTypes_.SearchGIF);
    PNGCheckBox->setChecked(fileTypes_.SearchPNG);
    HEICCheckBox->setChecked(fileTypes_.SearchHEIC);
    AVIFCheckBox->setChecked(fileTypes_.SearchAVIF);
    WebPCheckBox->setChecked(fileTypes_.SearchWebP);
    TIFFCheckBox->setChecked(fileTypes_.SearchTIFF);
    JXLCheckBox->setChecked(fileTypes_.SearchJXL);
    RAWCheckBox->setChecked(fileTypes_.SearchRAW);
}

void TSettingsForm::OKButtonClick()
{
    fileTypes_.SearchJPG = JPGCheckBox->isChecked();
    fileTypes_.SearchBMP = BMPCheckBox->isChecked();
    fileTypes_.SearchGIF = GIFCheckBox->isChecked();
    fileTypes_.SearchPNG = PNGCheckBox->isChecked();
    fileTypes_.SearchHEIC = HEICCheckBox->isChecked();
    fileTypes_.SearchAVIF = AVIFCheckBox->isChecked();
    fileTypes_.SearchWebP = WebPCheckBox->isChecked();
    fileTypes_.SearchTIFF = TIFFCheckBox->isChecked();
    fileTypes_.SearchJXL = JXLCheckBox->isChecked();
    fileTypes_.SearchRAW = RAWCheckBox->isChecked();
    accept();
}

void TSettingsForm::CancelButtonClick()
{
    reject();
}

}  // namespace orvanel
