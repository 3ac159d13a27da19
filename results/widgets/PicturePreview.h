#pragma once
// One side of the pair preview: the picture, centred and scaled down to fit
// (never enlarged), above a text panel with its caption line and the move,
// browse and delete buttons. The labels under the buttons turn white while
// the mouse is over their button and grey again when it leaves.
//
// The widget only shows what it is given and reports clicks; loading a pair
// (LoadPairPreview) and acting on a click are the window's business.
//
// Threading: GUI thread only.

#include "PairPreview.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;

namespace orvanel {

class PicturePreview : public QWidget {
    Q_OBJECT

public:
    // The picture keeps this many pixels free on each side.
    static constexpr int PictureMargin = 5;
    static constexpr int TextPanelHeight = 74;

    explicit PicturePreview(QWidget* parent = nullptr);

    // Picture and caption of one side of a loaded pair.
    void setContent(const PreviewSideContent& content);

    void setPicture(const QImage& picture);
    void clearPicture();
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn, in this widget's coordinates (empty without one).
    QRect pictureRect() const;

    void setCaption(const QString& caption);
    QString caption() const;

    // Whether a click on the picture is reported (off while a search runs).
    void setPictureEnabled(bool enabled);
    // Whether the three buttons work.
    void setActionsEnabled(bool enabled);

    QToolButton* moveButton() const { return moveButton_; }
    QToolButton* browseButton() const { return browseButton_; }
    QToolButton* deleteButton() const { return deleteButton_; }
    QLabel* moveLabel() const { return moveLabel_; }
    QLabel* browseLabel() const { return browseLabel_; }
    QLabel* deleteLabel() const { return deleteLabel_; }

signals:
    void pictureClicked();
    void moveClicked();
    void browseClicked();
    void deleteClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(QWidget* panel, int left, const QString& hint, const QIcon& icon, const QString& caption,
                           QLabel*& label);
    QRect pictureArea() const;
    void placeTextPanel();

    QImage picture_;
    QPixmap scaled_;  // the picture at its shown size, made again when that changes
    bool pictureEnabled_ = true;
    QWidget* textPanel_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    QWidget* buttonsPanel_ = nullptr;
    QToolButton* moveButton_ = nullptr;
    QToolButton* browseButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QLabel* moveLabel_ = nullptr;
    QLabel* browseLabel_ = nullptr;
    QLabel* deleteLabel_ = nullptr;
};

}  // namespace orvanel
