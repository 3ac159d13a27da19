#pragma once
// TSettingsForm: the Settings dialog, which chooses the picture types a search
// looks for. It keeps no state of its own: the check boxes are loaded from the
// window's file types each time it is shown, and only OK stores them back.
//
// Threading: GUI thread only; shown only while no search runs.

#include "engine/scanning/FileTypes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace orvanel {

class TSettingsForm : public QDialog {
    Q_OBJECT

public:
    TSettingsForm(FileTypes& fileTypes, QWidget* parent = nullptr);

    void OKButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    FileTypes& fileTypes_;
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
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace orvanel
