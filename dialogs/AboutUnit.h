#pragma once
// TAboutForm: the About dialog with the product's name, version, maker's notice
// and links to the web page and the support mail address.
//
// Threading: GUI thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvanel {

class ClickableLabel;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    void SiteLabelClick();
    void Label3Click();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Version;
    QLabel* Label2;
    ClickableLabel* SiteLabel;
    ClickableLabel* Label3;
    QPushButton* OKButton;
};

}  // namespace orvanel
