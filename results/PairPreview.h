#pragma once
// What showing one pair of the results puts into the preview: both pictures
// decoded at the size they are shown at, their captions, the similarity text
// and the white outlines.
//
// A request is taken from the catalogue on the window's thread; loading it
// touches only the files, so it may run on any thread while the catalogue
// changes.

#include "engine/catalogue/Catalogue.h"
#include "engine/errors/Error.h"

#include <QImage>
#include <QLocale>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

// One side of a pair: the picture to read and where its caption comes from.
struct PreviewSideRequest {
    int picture = -1;  // index into `PicList`
    std::string path;
    std::string fileName;
    std::int64_t fileSize = 0;  // as catalogued, not read again
    QSize bound;                // the picture's room on screen, in device pixels
};

struct PairPreviewRequest {
    std::array<PreviewSideRequest, 2> sides;  // `PicIndex1` on the left, `PicIndex2` on the right
    QString percent;                          // "56%"
    std::string decimalSeparator;
};

struct PreviewSideContent {
    int picture = -1;
    QImage image;                // outlined; null when `error` is set
    QSize fullSize;              // the picture's own size, which the caption gives
    QString caption;             // "JPG  220 x 290  17 KB"
    std::optional<Error> error;  // why the picture did not load
    bool Loaded() const { return !error; }
};

struct PairPreviewContent {
    PreviewSideContent sides[2];
    QString percent;
};

// The request for the pair at `row` of `PairList`, each side decoded to fit
// `bound`. Sizes take the decimal separator and the percentage the thousands
// separator of `locale`. Throws std::out_of_range for a row that holds no pair.
PairPreviewRequest PairPreviewRequestFor(const Catalogue& catalogue, int row, QSize bound,
                                         const QLocale& locale = QLocale::system());

// Decodes one side and builds its caption from the header's width and height,
// so that the caption gives the picture's true size, whatever size it is
// decoded at.
PreviewSideContent LoadPreviewSide(const PreviewSideRequest& side, const std::string& decimalSeparator);

// Both sides, one after the other.
PairPreviewContent LoadPairPreview(const PairPreviewRequest& request);

}  // namespace orvanel
