#pragma once
// TSettingsForm: the Settings dialog, which chooses the picture types a search
// looks for and whether the window keeps its analyses in a cache. It keeps no
// state of its own: the check boxes are loaded from the window's choices each
// time it is shown, and only OK stores them back. The button that forgets the
// cache acts at once.
//
// Threading: GUI thread only; shown only while no search runs.

#include "dialogs/CacheChoice.h"
#include "engine/scanning/FileTypes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace orvanel {

class TSettingsForm : public QDialog {
    Q_OBJECT

public:
    TSettingsForm(FileTypes& fileTypes, CacheChoice& cache, QWidget* parent = nullptr);

    void OKButtonClick();
    void CancelButtonClick();
    void ForgetCacheButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowCacheSize();

    FileTypes& fileTypes_;
    CacheChoice& cache_;
    QGroupBox* GroupBox1;
    QCheckBox* BMPCheckBox;
    QCheckBox* JPGCheckBox;
    QCheckBox* GIFCheckBox;
    QCheckBox* PNGCheckBox;
    // Today's photo types, in two further columns beside the four of old.
    QCheckBox* HEICCheckBox;
    QCheckBox* AVIFCheckBox;
    QCheckBox* WebPCheckBox;
    QCheckBox* TIFFCheckBox;
    QCheckBox* JXLCheckBox;
    QCheckBox* RAWCheckBox;
    QGroupBox* CacheGroupBox;
    QCheckBox* CacheCheckBox;
    QPushButton* ForgetCacheButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace orvanel
