#include "results/PreviewTexts.h"

#include "results/FileSizeText.h"
#include "results/NumberText.h"

namespace orvanel {

std::string PreviewCaption(const std::string& fileName, int width, int height, std::int64_t fileSize,
                           const std::string& decimalSeparator)
{
    // The later photo types go by their names ("HEIC", "WebP"), the first four
    // by their extensions ("JPG", "JPEG").
    const std::string typeName = PictureTypeName(PictureTypeOf(fileName));
    return (typeName.empty() ? PictureTypeText(fileName) : typeName) + "  " + std::to_string(width) + " x " +
        std::to_string(height) + "  " + FormatFileSize(fileSize, decimalSeparator);
}

std::string SimilarityPercentText(double similarity, const std::string& groupSeparator)
{
    return FormatWholeNumber(similarity, groupSeparator) + "%";
}

}  // namespace orvanel
