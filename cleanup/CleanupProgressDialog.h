#pragma once
// The progress of a clean-up run: files and bytes moved so far, and Cancel,
// which stops the run after the file being moved.
//
// Threading: GUI thread only.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvanel {

class CleanupProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit CleanupProgressDialog(QWidget* parent = nullptr);

    void ShowProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);

signals:
    void CancelRequested();

protected:
    void reject() override;  // Escape and the window's close button cancel too

private:
    QProgressBar* files_;
    QProgressBar* bytes_;
    QLabel* counts_;
    QPushButton* cancel_;
};

}  // namespace orvanel
