#include "AnalysisPass.h"

#include "AnalysisWorkers.h"
#include "PictureAnalysis.h"
#include "ProcessorCount.h"
#include "SimilarityMatcher.h"

namespace orvanel {

void AnalysePictures(Catalogue& catalogue, SearchObserver& observer, int& picturesReached)
{
    const int total = catalogue.PictureCount();
    SimilarityMatcher matcher;
    matcher.Reserve(total);
    // The pictures are analysed ahead on every processor; everything the pass
    // shows or records still happens here, in catalogue order.
    AnalysisWorkers workers(catalogue, UsableProcessorCount());
    for (int i = 0; i < total; ++i) {
        if (observer.IsCanceled())
            return;
        picturesReached = i + 1;
        const std::optional<PictureAnalysis> analysis = workers.Take(i);
        if (!analysis)
            continue;

        TPicInfo& picture = catalogue.PicList[i];
        picture.Height = analysis->Height;
        picture.Width = analysis->Width;
        picture.Signature = analysis->Signature;
        picture.CCVStage = TCCVStage::Full;

        if (const std::optional<Match> match = matcher.FindNearest(picture.Signature, picture.Height, picture.Width)) {
            catalogue.PairList.push_back({match->earlierIndex, i, SimilarityFromSharedEntries(match->sharedEntries)});
            observer.PairsFound(catalogue.PairCount());
        }
        matcher.Add(i, picture.Signature, picture.Height, picture.Width);
        observer.PicturesCounted(i + 1, total);
    }
    observer.PicturesCounted(picturesReached, total);
}

}  // namespace orvanel
