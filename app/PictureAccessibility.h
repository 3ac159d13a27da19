#pragma once
// How the accessibility bus sees a PictureBox: an image (role Graphic, which
// AT-SPI calls "image") with its accessible name and description, and a
// press action that opens the picture as a click does.
//
// Threading: GUI thread only.

namespace orvanel {

// Makes every PictureBox answer as an image from now on; calling it again
// does nothing.
void InstallPictureAccessibility();

}  // namespace orvanel
