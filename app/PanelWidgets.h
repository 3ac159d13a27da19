#pragma once
// Plain building blocks of the main window: coloured panels that report their
// resizes, a picture box that shows a picture centred and scaled down to fit,
// never enlarged beyond its natural size, and that the mouse or the keyboard
// (Tab, then Return, Enter or Space) can press, and the window's flat icon
// buttons and named labels.
//
// Threading: GUI thread only.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QToolButton;

namespace orvanel {

// The colour of the window's coloured panels; their texts are white.
inline const QColor PanelColour(96, 106, 133);

// The side of the window's flat icon buttons, in pixels.
inline constexpr int SpeedButtonSide = 36;

// A flat button with the SVG icon `glyph` at `left`, `top`; `hint` is its
// tool tip and its accessible name. Return and Enter press it.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QString& hint, const char* glyph, int left,
                             int top);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);

class Panel : public QWidget {
    Q_OBJECT

public:
    // A panel in `PanelColour` with white text when `coloured`, else plain.
    Panel(QWidget* parent, const QString& name, bool coloured);

signals:
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class PictureBox : public QWidget {
    Q_OBJECT

public:
    // `margin` pixels stay free on each side of the picture.
    PictureBox(QWidget* parent, const QString& name, int margin);

    // `picture` may be a copy decoded smaller than the picture itself, whose
    // size is `naturalSize` (by default the copy's own size): the box shows it
    // as large as the picture would be, never larger.
    void SetPicture(const QImage& picture, QSize naturalSize = {});
    void ClearPicture();
    const QImage& Picture() const { return picture_; }
    QSize NaturalSize() const { return naturalSize_; }
    // The room for a picture, in device pixels.
    QSize PictureRoom() const;

signals:
    void clicked();
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect PictureRect() const;

    QImage picture_;
    QSize naturalSize_;
    QPixmap shown_;  // the picture at its shown size, made again when that changes
    int margin_;
};

}  // namespace orvanel
