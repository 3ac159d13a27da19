/*
 * Lays out the Settings dialog by fixed coordinates and moves the choices between the check boxes
 * and two structures owned elsewhere. Showing the form runs FormShow, which copies the choices
 * into the boxes, and OKButtonClick copies them back before closing. The cache button works
 * outside that exchange: it calls the callbacks in CacheChoice directly, and ShowCacheSize then
 * refreshes its caption. A new file type needs a line in the constructor, in FormShow and in
 * OKButtonClick.
 */
#include "dialogs/SettingsUnit.h"

#include "dialogs/FormFonts.h"
#include "dialogs/FormPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>

namespace orvanel {
namespace {

// Coordinates are relative to the group. Columns start at 24, 136 and 248, a step of 112 for boxes
// 97 wide, so neighbours do not overlap; the rows are 23 apart.
QCheckBox* MakeCheckBox(QWidget* group, const char* name, const QString& caption, int top, int left = 24)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, 97, 17);
    return box;
}

// The cache's group stands between the file types and the two buttons.
constexpr int CacheGroupTop = 145;
constexpr int CacheGroupHeight = 84;
// 145 + 84 + 7 puts the buttons at 236, so a taller cache group moves them and the form's lower
// edge along.
constexpr int ButtonsTop = CacheGroupTop + CacheGroupHeight + 7;

QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, ButtonsTop, 113, 33);
    return button;
}

}  // namespace

// Both references are kept for the form's lifetime, so the objects behind them must outlive it.
// The widgets made here have Qt parents, which delete them.
TSettingsForm::TSettingsForm(FileTypes& fileTypes, CacheChoice& cache, QWidget* parent)
    : QDialog(parent), fileTypes_(fileTypes), cache_(cache)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(tr("Settings"));
    // Set on the form before the children are made; they inherit it unless given a font of their
    // own.
    setFont(TahomaFont(11));
    // The height is 236 + 47 = 283, which leaves 14 pixels below buttons 33 high.
    setFixedSize(458, ButtonsTop + 47);

    GroupBox1 = new QGroupBox(tr("Search for duplicate photos of the following types"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Ends at 8 + 129 = 137, 8 pixels above the cache group at 145.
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

    CacheGroupBox = new QGroupBox(tr("Cache"), this);
    CacheGroupBox->setObjectName(QStringLiteral("CacheGroupBox"));
    CacheGroupBox->setGeometry(8, CacheGroupTop, 442, CacheGroupHeight);
    CacheCheckBox = new QCheckBox(tr(" Keep the analyses of pictures for the next search"), CacheGroupBox);
    CacheCheckBox->setObjectName(QStringLiteral("CacheCheckBox"));
    CacheCheckBox->setGeometry(24, 24, 400, 17);
    // Made without a caption, because ShowCacheSize sets it each time the form is shown.
    ForgetCacheButton = new QPushButton(CacheGroupBox);
    ForgetCacheButton->setObjectName(QStringLiteral("ForgetCacheButton"));
    ForgetCacheButton->setGeometry(24, 47, 260, 27);
    connect(ForgetCacheButton, &QPushButton::clicked, this, &TSettingsForm::ForgetCacheButtonClick);

    OKButton = MakeButton(this, "OKButton", tr("OK"), 112);
    CancelButton = MakeButton(this, "CancelButton", tr("Cancel"), 231);
    // Return presses OK when no other button has the focus.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TSettingsForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSettingsForm::CancelButtonClick);
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    // Loading on each showing discards ticks left over from a cancelled one, since the same form
    // object can be shown again.
    FormShow();
    // The size was fixed in the constructor, so centring already works with the final one.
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
    CacheCheckBox->setChecked(cache_.Use);
    ShowCacheSize();
}

void TSettingsForm::ShowCacheSize()
{
    // The callback may be unset; the cache then counts as empty and the button is disabled.
    const std::uintmax_t bytes = cache_.SizeOnDisk ? cache_.SizeOnDisk() : 0;
    ForgetCacheButton->setEnabled(bytes > 0);
    // One decimal in units of 1024: 1572864 bytes read as 1.5 MB in an English locale.
    ForgetCacheButton->setText(bytes > 0 ? tr("Forget the cache (%1)")
                                               .arg(locale().formattedDataSize(static_cast<qint64>(bytes), 1,
                                                                               QLocale::DataSizeTraditionalFormat))
                                         : tr("The cache is empty"));
}

void TSettingsForm::ForgetCacheButtonClick()
{
    if (cache_.Forget)
        cache_.Forget();
    // The size is asked for again instead of being taken as zero, so whatever remains on disk
    // still shows and can be forgotten with another click.
    ShowCacheSize();
}

void TSettingsForm::OKButtonClick()
{
    // The choices are stored before accept(), whose signals and result tell the caller that the
    // new values can be read.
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
    cache_.Use = CacheCheckBox->isChecked();
    accept();
}

void TSettingsForm::CancelButtonClick()
{
    // Nothing is written back, so the caller's choices stay as they were. Escape ends in the same
    // reject(), but a cache already forgotten does not return.
    reject();
}

}  // namespace orvanel
