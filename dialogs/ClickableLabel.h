#pragma once
// A label that reports a left-button click, for the link texts of the forms.
//
// Threading: GUI thread only.

#include <QLabel>

namespace orvanel {

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace orvanel
