#pragma once
// Fonts of the program's forms. The forms are designed for Tahoma; where the
// system lacks it, the desktop's sans-serif stands in at the same pixel height.
//
// Threading: GUI thread only (needs the application's font database).

#include <QFont>

namespace orvanel {

// Tahoma (or the sans-serif fallback) at `pixelHeight`.
QFont TahomaFont(int pixelHeight);

// The link font of the About dialog: MS Sans Serif, else Tahoma, else sans-serif.
QFont LinkFont(int pixelHeight);

}  // namespace orvanel
