#include "dialogs/SettingsUnit.h"

#include "dialogs/FormFonts.h"
#include "dialogs/FormPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace orvanel {
namespace {

QCheckBox* MakeCheckBox(QWidget* group, const char* name, const QString& caption, int top)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(24, top, 97, 17);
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
}

void TSettingsForm::OKButtonClick()
{
    fileTypes_.SearchJPG = JPGCheckBox->isChecked();
    fileTypes_.SearchBMP = BMPCheckBox->isChecked();
    fileTypes_.SearchGIF = GIFCheckBox->isChecked();
    fileTypes_.SearchPNG = PNGCheckBox->isChecked();
    accept();
}

void TSettingsForm::CancelButtonClick()
{
    reject();
}

}  // namespace orvanel
