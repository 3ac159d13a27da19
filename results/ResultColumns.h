#pragma once
// The columns of the result list and how wide they are.

#include <utility>

namespace orvanel {

// Column indexes, which are also the sort keys.
enum ResultColumn : int { OriginalImageColumn = 0, DuplicateImageColumn = 1, SimilarityColumn = 2 };
inline constexpr int ResultColumnCount = 3;
inline constexpr const char* ResultColumnCaptions[ResultColumnCount] = {"Original Image", "Duplicate Image",
                                                                        "Similarity"};

// The two path columns size themselves within these bounds.
inline constexpr int PathColumnMinimumWidth = 100;
inline constexpr int PathColumnMaximumWidth = 800;
// "Similarity" starts at this width and the user may resize it within bounds.
inline constexpr int SimilarityColumnWidth = 80;
inline constexpr int SimilarityColumnMinimumWidth = 50;
inline constexpr int SimilarityColumnMaximumWidth = 100;

// Widths of "Original Image" and "Duplicate Image": they share equally what
// `clientWidth` leaves beside the similarity column, the first taking the odd
// pixel, each kept within the path-column bounds.
std::pair<int, int> PathColumnWidths(int clientWidth, int similarityWidth);

}  // namespace orvanel
