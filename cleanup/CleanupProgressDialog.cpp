/*
 * Shows a running clean-up as two bars and a line of counts, which ShowProgress overwrites from
 * the totals it is given. Cancel, Escape and the close button meet in reject, which asks for a
 * stop and leaves the dialog open; closing it is up to its owner once the run has ended.
 */
#include "cleanup/CleanupProgressDialog.h"

#include "engine/cleanup/CleanupRun.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {

namespace {

// Bytes in the bar's int range: kibibytes are fine enough for a bar.
int Kibibytes(qint64 bytes)
{
    // Rounds down, so 1023 bytes give 0. An int of kibibytes reaches almost 2 TiB, one of bytes
    // only 2 GiB.
    return static_cast<int>(bytes / 1024);
}

}  // namespace

CleanupProgressDialog::CleanupProgressDialog(QWidget* parent)
    : QDialog(parent), files_(new QProgressBar(this)), bytes_(new QProgressBar(this)), counts_(new QLabel(this)),
      cancel_(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Cleaning Up"));
    setWindowModality(Qt::WindowModal);
    files_->setAccessibleName(tr("Files moved"));
    bytes_->setAccessibleName(tr("Bytes moved"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Moving the files..."), this));
    layout->addWidget(files_);
    layout->addWidget(bytes_);
    layout->addWidget(counts_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &CleanupProgressDialog::reject);
    setMinimumWidth(420);
    ShowProgress(0, 0, 0, 0);
}

void CleanupProgressDialog::ShowProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal)
{
    // A QProgressBar with the range 0 to 0 shows a busy animation, so an empty total is raised to
    // 1 and the bar stands at zero.
    files_->setRange(0, std::max(filesTotal, 1));
    files_->setValue(filesDone);
    bytes_->setRange(0, std::max(Kibibytes(bytesTotal), 1));
    bytes_->setValue(Kibibytes(bytesDone));
    counts_->setText(
        tr("%1 of %2 files, %3 of %4")
            .arg(filesDone)
            .arg(filesTotal)
            .arg(QString::fromStdString(MegabytesText(bytesDone)), QString::fromStdString(MegabytesText(bytesTotal))));
}

// Does not call QDialog::reject, which would hide the dialog while a file is still being moved.
// Escape can lead here again after the button is disabled, so CancelRequested may come more than
// once.
void CleanupProgressDialog::reject()
{
    cancel_->setEnabled(false);
    cancel_->setText(tr("Stopping..."));
    emit CancelRequested();
}

}  // namespace orvanel
