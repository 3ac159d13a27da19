/*
 * Derives a set of panel colours from a palette. PanelColoursFor picks background and text by the
 * lightness of the window colour, then Muted searches for the faintest text that ContrastRatio
 * still accepts. The search measures the rounded colours that Blend returns, so the colour handed
 * out has itself been tested, not just an ideal one.
 */
#include "app/PanelColours.h"

#include <algorithm>
#include <cmath>

namespace orvanel {
namespace {

const QColor LightStyleSlate(96, 106, 133);
// How much of the slate tints a dark style's window colour.
constexpr double DarkStyleTint = 0.35;

double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// `from` moved toward `to` by `share` (0 to 1).
QColor Blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// `text` moved toward `background` as far as the contrast allows.
QColor Muted(const QColor& text, const QColor& background)
{
    // Bisection: 12 halvings leave the bounds 1/4096 apart. `reachable` moves only to shares that
    // passed; if none does, it stays 0 and the text comes back unchanged.
    double reachable = 0.0;  // keeps the contrast
    double tooFar = 1.0;
    for (int step = 0; step < 12; ++step) {
        const double share = (reachable + tooFar) / 2;
        (ContrastRatio(Blend(text, background, share), background) >= TextContrast ? reachable : tooFar) = share;
    }
    return Blend(text, background, reachable);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PanelColours PanelColoursFor(const QPalette& palette)
{
    PanelColours colours;
    const QColor window = palette.color(QPalette::Window);
    if (window.lightness() >= 128) {
        colours.background = LightStyleSlate;
        colours.text = Qt::white;
    } else {
        // A window of 40, 40, 40 becomes 60, 63, 73: red is 40 + 56 * 0.35 = 59.6, rounded.
        colours.background = Blend(window, LightStyleSlate, DarkStyleTint);
        colours.text = palette.color(QPalette::WindowText);
    }
    colours.mutedText = Muted(colours.text, colours.background);
    return colours;
}

}  // namespace orvanel
