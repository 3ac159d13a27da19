#pragma once
// The catalogue and the pairs of a search as one JSON document: one picture or
// one pair per line, each written by Qt's JSON writer. Paths are bytes; those
// that are not UTF-8 show U+FFFD in place of each bad sequence.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupPlan.h"
#include "engine/cleanup/CleanupRun.h"

#include <ostream>

namespace orvanel {

// A clean-up to add to the report: its plan, and what a run of it did.
struct CleanupJson {
    const CleanupPlan* plan = nullptr;
    const CleanupReport* report = nullptr;  // none when nothing was moved
};

// With a clean-up, the document also holds "groups" (each with the pictures
// "kept" and those to "move", by index), "pairsLeftOut", and after a run
// "moved" and "skipped" (each with its "reason").
void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures,
                     const CleanupJson& cleanup = {});

}  // namespace orvanel
