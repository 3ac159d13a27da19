#include "AnalysisPass.h"

#include "AnalysisWorkers.h"
#include "PictureAnalysis.h"
#include "ProcessorCount.h"
#include "SearchTexts.h"
#include "SimilarityMatcher.h"

namespace orvanel {

void AnalysePictures(Catalogue& catalogue, SearchObserver& observer)
{
    SimilarityMatcher matcher;
    matcher.Reserve(catalogue.PicCapacity);
    // The pictures are analysed ahead on every processor; everything the pass
    // shows or records still happens here, in catalogue order.
    AnalysisWorkers workers(catalogue, UsableProcessorCount());
    for (int i = 0; i < catalogue.PicCapacity; ++i) {
        observer.Yield();
        if (catalogue.SearchStopped)
            return;
        catalogue.LastPicIndex = i;
        const std::optional<PictureAnalysis> analysis = workers.Take(i);
        if (!analysis)
            continue;

        TPicInfo& picture = catalogue.PicList[i];
        picture.Height = analysis->Height;
        picture.Width = analysis->Width;
        picture.Signature = analysis->Signature;
        picture.CCVStage = TCCVStage::Full;

        if (const std::optional<Match> match = matcher.FindNearest(picture.Signature, picture.Height, picture.Width)) {
            catalogue.AppendPair(match->earlierIndex, i, SimilarityFromSharedEntries(match->sharedEntries));
            observer.DuplicatesFoundChanged(DuplicatesFoundCaption(catalogue.PairCount()));
        }
        matcher.Add(i, picture.Signature, picture.Height, picture.Width);
        observer.FilesCountChanged(AnalysisCountCaption(i + 1, catalogue.PicCapacity));
    }
    observer.FilesCountChanged(AnalysisCountCaption(catalogue.LastPicIndex + 1, catalogue.PicCapacity));
}

}  // namespace orvanel
