#include "PairPreview.h"

#include "PreviewGeometry.h"
#include "PreviewPicture.h"
#include "PreviewTexts.h"

#include <stdexcept>
#include <string>

namespace orvanel {

QString PreviewCaptionText(const TPicInfo& picture, int width, int height, const QLocale& locale)
{
    return QString::fromStdString(
        PreviewCaption(picture.FileName, width, height, picture.Size, locale.decimalPoint().toStdString()));
}

PairPreviewContent LoadPairPreview(const Catalogue& catalogue, int row, const QLocale& locale)
{
    if (row < 0 || static_cast<std::size_t>(row) >= catalogue.PairList.size())
        throw std::out_of_range("no pair at row " + std::to_string(row));
    const TPicturePair& pair = catalogue.PairList[row];

    PairPreviewContent content;
    PreviewSideContent sides[2];
    const int pictures[2] = {pair.PicIndex1, pair.PicIndex2};
    for (int side = 0; side < 2; ++side) {
        const TPicInfo& info = catalogue.PicList.at(pictures[side]);
        PreviewPicture loaded = LoadPreviewPicture(catalogue.FullPath(info));
        if (!loaded.Loaded()) {
            if (side == 1)
                content.left = std::move(sides[0]);
            content.error = loaded.error;
            return content;
        }
        sides[side].caption = PreviewCaptionText(info, loaded.image.width(), loaded.image.height(), locale);
        sides[side].picture = std::move(loaded.image);
    }
    content.percent =
        QString::fromStdString(SimilarityPercentText(pair.Similarity, locale.groupSeparator().toStdString()));
    for (PreviewSideContent& side : sides)
        DrawImageFrame(side.picture);
    content.left = std::move(sides[0]);
    content.right = std::move(sides[1]);
    return content;
}

}  // namespace orvanel
