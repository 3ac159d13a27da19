/*
 * Builds the forms' fonts by family name, first registering Tahoma from known files if the font
 * database lacks it. LinkFont starts from TahomaFont, so both go through that registration.
 */
#include "dialogs/FormFonts.h"

#include <QFile>
#include <QFontDatabase>

namespace orvanel {
namespace {

// Wine's font package ships Tahoma outside fontconfig's search path;
// registering it with the application makes it usable by name.
constexpr const char* BundledFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

void RegisterSystemFontsOnce()
{
    // The initialiser of the static runs on the first call alone, so later calls neither search
    // the database nor register a file twice.
    static const bool registered = [] {
        const QStringList known = QFontDatabase::families();
        if (known.contains(QStringLiteral("Tahoma")))
            return true;
        for (const char* file : BundledFontFiles) {
            // A file that does not exist is passed over; if no Tahoma results, the style hint in
            // TahomaFont guides the substitute.
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return true;
    }();
    (void)registered;
}

}  // namespace

QFont TahomaFont(int pixelHeight)
{
    RegisterSystemFontsOnce();
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont LinkFont(int pixelHeight)
{
    QFont font = TahomaFont(pixelHeight);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

}  // namespace orvanel
