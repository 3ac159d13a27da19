#pragma once
// The texts of the pair preview: the caption line under each picture and the
// similarity between them.

#include "engine/picture/PictureFile.h"  // PictureTypeText

#include <cstdint>
#include <string>

namespace orvanel {

// "JPG  220 x 290  17 KB", "HEIC  4032 x 3024  2 MB": type, two blanks, the decoded width " x " height,
// two blanks, the catalogued file size.
std::string PreviewCaption(const std::string& fileName, int width, int height, std::int64_t fileSize,
                           const std::string& decimalSeparator);

// "56%": the similarity as a whole number in the "#,##0" pattern, then "%".
std::string SimilarityPercentText(double similarity, const std::string& groupSeparator);

}  // namespace orvanel
