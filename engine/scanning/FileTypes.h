#pragma once
// The picture types a search looks for, as the Settings dialog chooses them.
// Header only: the dialog uses it without linking the engine.

namespace orvanel {

struct FileTypes {
    bool SearchJPG = true;
    bool SearchBMP = true;
    bool SearchGIF = false;
    bool SearchPNG = false;
    // Today's photo types, searched only on request.
    bool SearchHEIC = false;
    bool SearchAVIF = false;
    bool SearchWebP = false;
    bool SearchTIFF = false;
    bool SearchJXL = false;
    bool SearchRAW = false;

    bool AnyChosen() const
    {
        return SearchJPG || SearchBMP || SearchGIF || SearchPNG || SearchHEIC || SearchAVIF || SearchWebP ||
            SearchTIFF || SearchJXL || SearchRAW;
    }
};

}  // namespace orvanel
