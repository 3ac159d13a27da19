#include "AnalysisPass.h"

#include "AnalysisWorkers.h"
#include "BlockMatching.h"
#include "PictureAnalysis.h"
#include "ProcessorCount.h"

namespace orvanel {

void AnalysePictures(Catalogue& catalogue, SearchObserver& observer, int& picturesReached, AnalysisCache* cache)
{
    const int total = catalogue.PictureCount();
    const int processors = UsableProcessorCount();
    // The pictures are analysed ahead on every processor and matched a block
    // at a time on every processor; everything the pass shows or records
    // still happens here, in catalogue order.
    AnalysisWorkers workers(catalogue, processors, cache);
    BlockMatching matching(catalogue, observer, processors);
    try {
        for (int i = 0; i < total; ++i) {
            if (observer.IsCanceled()) {
                matching.Finish();
                return;
            }
            picturesReached = i + 1;
            const std::optional<PictureAnalysis> analysis = workers.Take(i);
            if (!analysis)
                continue;

            TPicInfo& picture = catalogue.PicList[i];
            picture.Height = analysis->Height;
            picture.Width = analysis->Width;
            picture.Signature = analysis->Signature;
            picture.CCVStage = TCCVStage::Full;
            matching.Add(i);
        }
    } catch (...) {
        // The pictures analysed before the failure keep their pairs.
        matching.Finish();
        throw;
    }
    matching.Finish();
    observer.PicturesCounted(picturesReached, total);
}

}  // namespace orvanel
