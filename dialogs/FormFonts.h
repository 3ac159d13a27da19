#pragma once
// Fonts of the program's forms. The forms are designed for Tahoma; where the
// system lacks it, the desktop's sans-serif stands in at the same pixel height.
//
// Threading: GUI thread only (needs the application's font database).

#include <QFont>

namespace orvanel {

// Tahoma (or the sans-serif fallback) at `pixelHeight`.
QFont TahomaFont(int pixelHeight);

// The link font of the About dialog: Tahoma bold and underlined. (The forms'
// design names MS Sans Serif, but the one Linux has is a bitmap font: its
// text looks pixelated when scaled and has no true bold.)
QFont LinkFont(int pixelHeight);

}  // namespace orvanel
