#pragma once
// The picture types a search looks for, as the Settings dialog chooses them.
// Header only: the dialog uses it without linking the engine.

namespace orvanel {

struct FileTypes {
    bool SearchJPG = true;
    bool SearchBMP = true;
    bool SearchGIF = false;
    bool SearchPNG = false;

    bool AnyChosen() const { return SearchJPG || SearchBMP || SearchGIF || SearchPNG; }
};

}  // namespace orvanel
