/*
 * Prepares a preview in two steps. PairPreviewRequestFor copies paths, names, sizes and separators
 * out of the catalogue, and LoadPairPreview then works from that request alone. The similarity
 * text is finished in the first step and merely passed along, while each caption has to wait for
 * the second, because it needs the width and height found on loading.
 */
#include "results/PairPreview.h"

#include "results/PreviewGeometry.h"
#include "results/PreviewPicture.h"
#include "results/PreviewTexts.h"

#include <stdexcept>
#include <utility>

namespace orvanel {

PairPreviewRequest PairPreviewRequestFor(const Catalogue& catalogue, int row, QSize bound, const QLocale& locale)
{
    // The negative test must come first: cast to size_t, -1 would turn into a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue.PairList.size())
        throw std::out_of_range("no pair at row " + std::to_string(row));
    const TPicturePair& pair = catalogue.PairList[row];
    PairPreviewRequest request;
    const int pictures[2] = {pair.PicIndex1, pair.PicIndex2};
    for (int side = 0; side < 2; ++side) {
        const TPicInfo& info = catalogue.PicList.at(pictures[side]);
        request.sides[side] = {pictures[side], catalogue.FullPath(info), info.FileName, info.Size, bound};
    }
    request.percent =
        QString::fromStdString(SimilarityPercentText(pair.Similarity, locale.groupSeparator().toStdString()));
    request.decimalSeparator = locale.decimalPoint().toStdString();
    return request;
}

PreviewSideContent LoadPreviewSide(const PreviewSideRequest& side, const std::string& decimalSeparator)
{
    PreviewSideContent content;
    content.picture = side.picture;
    PreviewPicture loaded = LoadPreviewPicture(side.path, side.bound);
    // A side that fails carries its picture index and error, with caption, size and image left
    // empty; LoadPairPreview still goes on to the other side.
    if (!loaded.Loaded()) {
        content.error = loaded.error;
        return content;
    }
    content.fullSize = loaded.fullSize;
    content.caption = QString::fromStdString(PreviewCaption(side.fileName, loaded.fullSize.width(),
                                                            loaded.fullSize.height(), side.fileSize, decimalSeparator));
    content.image = std::move(loaded.image);
    // The outline is drawn last, on the picture as it will be shown, so later scaling does not
    // blur it.
    DrawImageFrame(content.image);
    return content;
}

PairPreviewContent LoadPairPreview(const PairPreviewRequest& request)
{
    PairPreviewContent content;
    for (int side = 0; side < 2; ++side)
        content.sides[side] = LoadPreviewSide(request.sides[side], request.decimalSeparator);
    content.percent = request.percent;
    return content;
}

}  // namespace orvanel
