#pragma once
// Analysis of one picture file: load, normalise, signature.
//
// Threading: a pure function of the file; it shares no buffer with any other
// call, so any number of threads may analyse pictures at once.

#include "engine/picture/MemoryBudget.h"
#include "engine/picture/PictureTypes.h"
#include "engine/signature/Signature.h"

#include <optional>
#include <stop_token>
#include <string>

namespace orvanel {

struct PictureAnalysis {
    int Height = 0;  // one-eighth-scale size
    int Width = 0;
    TSignature Signature;
};

// The version of the analysis: raised whenever a change to decoding, the grey
// picture or the signature could give any file another outcome, so that
// analyses kept from an older version are not taken for current ones.
inline constexpr int AnalysisVersion = 1;

// Pictures whose one-eighth-scale size is below this in either direction are
// too small to analyse.
inline constexpr int MinimumAnalysedSide = 5;

// The analysis of the picture at `path`, or nothing when it is not a picture
// that can be analysed (not a picture, broken, beyond the size bound or too
// small); such pictures take no part in matching. With a `memory` budget, the
// load holds its memory within it (pictures analysed on several threads); a
// `stop` requested ends the load at once. Throws PictureUnavailable when the
// picture could not be loaded for a reason that is not its content (memory
// ran out, the file could not be read, the load was stopped): that outcome
// says nothing about the file.
std::optional<PictureAnalysis> AnalysePicture(const std::string& path, MemoryBudget* memory = nullptr,
                                              std::stop_token stop = {});

}  // namespace orvanel
