#include "FormFonts.h"

#include <QFile>
#include <QFontDatabase>

namespace orvanel {
namespace {

// Wine's font package ships Tahoma and MS Sans Serif outside fontconfig's search
// path; registering them with the application makes them usable by name.
constexpr const char* BundledFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

void RegisterSystemFontsOnce()
{
    static const bool registered = [] {
        const QStringList known = QFontDatabase::families();
        if (known.contains(QStringLiteral("Tahoma")) && known.contains(QStringLiteral("MS Sans Serif")))
            return true;
        for (const char* file : BundledFontFiles) {
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return true;
    }();
    (void)registered;
}

QFont FontOf(const QStringList& families, int pixelHeight)
{
    RegisterSystemFontsOnce();
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

QFont TahomaFont(int pixelHeight)
{
    return FontOf({QStringLiteral("Tahoma")}, pixelHeight);
}

QFont LinkFont(int pixelHeight)
{
    return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma")}, pixelHeight);
}

}  // namespace orvanel
