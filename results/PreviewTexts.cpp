#include "PreviewTexts.h"

#include "FileSizeText.h"
#include "NumberText.h"

namespace orvanel {

std::string PictureTypeText(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string type = fileName.substr(dot + 1);
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return type;
}

std::string PreviewCaption(const std::string& fileName, int width, int height, std::int64_t fileSize,
                           const std::string& decimalSeparator)
{
    return PictureTypeText(fileName) + "  " + std::to_string(width) + " x " + std::to_string(height) + "  " +
        FormatFileSize(fileSize, decimalSeparator);
}

std::string SimilarityPercentText(double similarity, const std::string& groupSeparator)
{
    return FormatWholeNumber(similarity, groupSeparator) + "%";
}

}  // namespace orvanel
