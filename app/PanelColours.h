#pragma once
// The colours of the window's coloured panels, taken from the palette of the
// style in use. In a light style the panels are the window's slate (red 96,
// green 106, blue 133) with white text; in a dark style they are a slate
// tone of the style's own window colour with its own text colour, so they
// darken with the rest. Muted texts (the captions under the file buttons)
// are as close to the panel as they can be while keeping a contrast of
// 4.5:1, the least that WCAG asks of text.
//
// Threading: any thread (plain computations).

#include <QColor>
#include <QPalette>

namespace orvanel {

struct PanelColours {
    QColor background;
    QColor text;
    QColor mutedText;
};

// The least contrast a text keeps against its background.
inline constexpr double TextContrast = 4.5;

PanelColours PanelColoursFor(const QPalette& palette);

// The contrast ratio of two colours as WCAG 2 defines it, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace orvanel
