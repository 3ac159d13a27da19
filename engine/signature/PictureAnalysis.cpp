#include "engine/signature/PictureAnalysis.h"

#include "engine/picture/PictureNormaliser.h"
#include "engine/picture/PictureProcessing.h"
#include "engine/signature/WaveletSignature.h"

namespace orvanel {

std::optional<PictureAnalysis> AnalysePicture(const std::string& path, MemoryBudget* budget)
{
    RgbImage eighth;
    try {
        eighth = budget ? budget->Run([&path](MemoryAllowance& memory) { return LoadEighthScale(path, memory); })
                        : LoadEighthScale(path);
    } catch (const std::exception&) {  // unreadable, undecodable or too large: passed over
        return std::nullopt;
    }
    if (eighth.height < MinimumAnalysedSide || eighth.width < MinimumAnalysedSide)
        return std::nullopt;

    const GreyImage grey = ConvertToGrey8(eighth);
    return PictureAnalysis{eighth.height, eighth.width, ComputeSignature(grey, MeanGrey(grey))};
}

}  // namespace orvanel
