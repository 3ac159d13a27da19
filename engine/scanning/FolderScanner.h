#pragma once
// The folder scanner: walks one listed folder tree depth-first and catalogues
// every picture of the chosen types.

#include "engine/catalogue/Catalogue.h"
#include "engine/scanning/FileTypes.h"
#include "engine/catalogue/SearchObserver.h"
#include "engine/scanning/TrashFolders.h"

#include <string>

namespace orvanel {

// Appends the pictures of `folder` and everything below it to `catalogue`, in
// this order in every folder: the files of each chosen mask ("*.bmp", "*.jp*g",
// "*.gif", "*.png"), then each subfolder; a folder goes into `PathList` with
// its first picture. Trash folders are passed over. Returns early when the
// observer asks for a stop.
void ScanFolder(Catalogue& catalogue, const std::string& folder, const FileTypes& types, const TrashFolders& trash,
                SearchObserver& observer);

}  // namespace orvanel
