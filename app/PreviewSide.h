#pragma once
// One side of the pair preview: the picture, its caption (type, size in
// pixels, file size) and the move, browse and delete buttons under it. The
// window holds two, indexed by `PairSide`, and reacts to their signals.
//
// Threading: GUI thread only.

#include "app/PanelWidgets.h"
#include "results/PictureActionFlow.h"

#include <QImage>
#include <QString>

#include <array>

class QLabel;
class QToolButton;

namespace orvanel {

class PreviewSide : public Panel {
    Q_OBJECT

public:
    // Without a parent; the window places it in its central panel.
    explicit PreviewSide(PairSide side);

    // Shows `picture`, a copy of a picture of `naturalSize`, with `caption`;
    // `catalogued` is the catalogue's picture it is, -1 for none.
    void Show(const QImage& picture, QSize naturalSize, const QString& caption, int catalogued);
    // No picture, "No Image", no catalogued picture.
    void ShowNoImage();
    // The catalogue's picture shown, -1 when the side shows none of them.
    int ShownPicture() const { return shownPicture_; }

    // The two sides trade their pictures (and which catalogued pictures they
    // are), with their captions too when `withCaptions`.
    void SwapWith(PreviewSide& other, bool withCaptions);

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Decoded smaller than the side now has room for.
    bool WantsSharperPicture() const;
    // The room for a picture, in device pixels.
    QSize PictureRoom() const;

    // The picture (pressing it opens the file), then the move, browse and
    // delete buttons, in tab order.
    QWidget* PictureControl() const;
    std::array<QToolButton*, 3> FileButtons() const { return {move_, browse_, delete_}; }
    void SetFileButtonsEnabled(bool enabled);

signals:
    void PicturePressed();
    void MovePressed();
    void BrowsePressed();
    void DeletePressed();
    // The room for the picture changed.
    void PictureRoomChanged();

private:
    PictureBox* picture_ = nullptr;
    QLabel* caption_ = nullptr;
    QToolButton* move_ = nullptr;
    QToolButton* browse_ = nullptr;
    QToolButton* delete_ = nullptr;
    int shownPicture_ = -1;
};

}  // namespace orvanel
