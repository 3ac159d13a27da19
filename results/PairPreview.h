#pragma once
// What showing one pair of the results puts into the preview: both pictures
// decoded at full size from disk, their captions, the similarity text and the
// white outlines.
//
// Threading: any thread; it reads the catalogue, so the caller keeps the
// catalogue unchanged while it runs.

#include "Catalogue.h"

#include <QImage>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvanel {

struct PreviewSideContent {
    QImage picture;   // decoded at full size; outlined once the whole pair loaded
    QString caption;  // "JPG  220 x 290  17 KB"
};

// The steps run left picture, right picture, percentage, outlines, and stop at
// a picture that fails to load. The preview applies what is set and keeps
// showing what it showed for the rest: a failed left picture changes nothing,
// a failed right one changes only the left side (without an outline).
struct PairPreviewContent {
    std::optional<PreviewSideContent> left;
    std::optional<PreviewSideContent> right;  // set only when both loaded
    std::optional<QString> percent;           // "56%", set only when both loaded
    QString error;                            // why a picture failed to load; empty when none did

    bool Complete() const { return error.isEmpty(); }
};

// Loads the pair at `row` of `PairList`: its `PicIndex1` on the left, its
// `PicIndex2` on the right. Sizes take the decimal separator and the
// percentage the thousands separator of `locale`. Throws std::out_of_range
// for a row that holds no pair.
PairPreviewContent LoadPairPreview(const Catalogue& catalogue, int row, const QLocale& locale = QLocale::system());

// The caption of one catalogued picture decoded at `width` x `height`.
QString PreviewCaptionText(const TPicInfo& picture, int width, int height, const QLocale& locale);

}  // namespace orvanel
