/*
 * Shows the program's messages and yes/no questions as modal boxes. Both functions pass their text
 * through MessageForDisplay first and return only once the user has answered.
 */
#include "app/MessageDialogs.h"

#include <QMessageBox>

#include <utility>

namespace orvanel {

// Turns each "\n\r" pair, the line break used in message texts, into a single "\n": "a\n\rb"
// becomes "a\nb".
QString MessageForDisplay(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return shown;
}

void ShowMessageDialog(QWidget* parent, MessageKind kind, const QString& text)
{
    // Any kind other than Error or Warning is shown as Information.
    const auto [icon, title] = kind == MessageKind::Error ? std::pair(QMessageBox::Critical, QObject::tr("Error"))
        : kind == MessageKind::Warning                    ? std::pair(QMessageBox::Warning, QObject::tr("Warning"))
                                       : std::pair(QMessageBox::Information, QObject::tr("Information"));
    QMessageBox box(icon, title, MessageForDisplay(text), QMessageBox::Ok, parent);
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
