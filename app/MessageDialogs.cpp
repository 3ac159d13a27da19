#include "app/MessageDialogs.h"

#include <QMessageBox>

namespace orvanel {

QString MessageForDisplay(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return shown;
}

void ShowMessageDialog(QWidget* parent, MessageKind kind, const QString& text)
{
    const bool error = kind == MessageKind::Error;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    error ? QObject::tr("Error") : QObject::tr("Information"), MessageForDisplay(text), QMessageBox::Ok,
                    parent);
    box.exec();
}

bool AskQuestionDialog(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), MessageForDisplay(question),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter and Escape both keep things as they are: the questions ask before
    // something that cannot be undone.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace orvanel
