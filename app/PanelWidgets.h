#pragma once
// Plain building blocks of the main window: coloured panels that report their
// resizes, and a picture box that shows a picture centred and scaled down to
// fit, never enlarged, and that the mouse or the keyboard (Tab, then Return,
// Enter or Space) can press.
//
// Threading: GUI thread only.

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace orvanel {

// The colour of the window's coloured panels; their texts are white.
inline const QColor PanelColour(96, 106, 133);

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

    void SetPicture(const QImage& picture);
    void ClearPicture();
    const QImage& Picture() const { return picture_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
    QPixmap shown_;  // the picture at its shown size, made again when that changes
    int margin_;
};

}  // namespace orvanel
