#pragma once
// Sizes of the pair preview: how a picture fits its area and how wide its
// white outline is drawn.

#include <QRect>
#include <QSize>

class QImage;

namespace orvanel {

// The size at which a picture of `picture` pixels is shown in `area`: its own
// size when it fits, otherwise scaled down with its aspect ratio kept (sides
// truncated, at least 1 pixel). A picture is never enlarged.
QSize FitPictureSize(QSize picture, QSize area);

// Where that size lies when centred in `area`.
QRect FitPictureRect(QSize picture, const QRect& area);

// Pen width of the outline: a twentieth of the smaller side, remainder
// dropped, and never below 2. A 220 x 290 picture gets 11, 600 x 800 gets 30.
int ImageFrameWidth(int width, int height);

// Draws the outline on `image` itself: a white solid line of ImageFrameWidth
// around (0, 0), (width, 0), (width, height), (0, height), centred on the
// edges, so about half of it falls inside the picture.
void DrawImageFrame(QImage& image);

}  // namespace orvanel
