#pragma once
// A label that reports a left-button click, for the link texts of the forms.
// It takes the focus with Tab, and Return, Enter or Space click it.
//
// Threading: GUI thread only.

#include <QLabel>

namespace orvanel {

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    ClickableLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvanel
