/*
 * Turns a picture file into its one-eighth-scale size and signature, sorting load failures into
 * those that rule the picture out and those that say nothing about it.
 */
#include "engine/signature/PictureAnalysis.h"

#include "engine/picture/PictureNormaliser.h"
#include "engine/picture/PictureProcessing.h"
#include "engine/signature/WaveletSignature.h"

#include <new>

namespace orvanel {

std::optional<PictureAnalysis> AnalysePicture(const std::string& path, MemoryBudget* memory, std::stop_token stop)
{
    const auto load = [&path, &stop](MemoryAllowance& allowance) {
        DecodeBudget budget(allowance, stop);
        return LoadEighthScale(path, budget);
    };
    RgbImage eighth;
    try {
        eighth = memory ? memory->Run(load) : load(UnlimitedMemory());
    } catch (const PictureUnavailable&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, so that exhausted memory is not taken for an
        // undecodable picture.
        throw PictureUnavailable("Out of memory");
    } catch (const std::exception&) {  // undecodable or too large: passed over
        return std::nullopt;
    }
    // Both sides must reach the minimum: 5 x 5 goes on, 4 x 200 gives nothing.
    if (eighth.height < MinimumAnalysedSide || eighth.width < MinimumAnalysedSide)
        return std::nullopt;

    const GreyImage grey = ConvertToGrey8(eighth);
    return PictureAnalysis{eighth.height, eighth.width, ComputeSignature(grey, MeanGrey(grey))};
}

}  // namespace orvanel
