#include "MessageDialogs.h"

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
                    error ? QObject::tr("Error") : QObject::tr("Information"), MessageForDisplay(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace orvanel
