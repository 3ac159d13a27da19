#pragma once
// The clean-up's sentences for the user.

#include "engine/cleanup/CleanupRun.h"
#include "engine/cleanup/CleanupUndo.h"

#include <QString>

#include <cstdint>

namespace orvanel {

// "N files, X MB will be moved to the Trash", or to `folder` when one is given.
QString PlanSummaryText(int files, std::int64_t bytes, const QString& folder = {});

// "Reading the pictures' sizes: N of M…", while the plan waits for them.
QString ReadingPixelSizesText(int done, int total);

// "Moved N files (X MB)." and, when some were skipped, each with its reason.
QString CleanupSummaryText(const CleanupReport& report);

// "Put back N files." and each file that could not be put back, with why.
QString UndoSummaryText(const UndoReport& report);

}  // namespace orvanel
