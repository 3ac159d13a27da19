#pragma once
// The product's name, version and its two addresses on the net. The web host
// and the support mail address are settings of the build: change them here only.
// The version and the desktop's application id come from the build
// (CMakeLists.txt).

#include <QString>
#include <QUrl>

namespace orvanel {

inline constexpr const char* ProductName = "Orvanel";
inline constexpr const char* ProductVersion = ORVANEL_VERSION;
inline constexpr const char* ProductVersionText = "Version " ORVANEL_VERSION;
// Names the desktop entry, the icon in the theme and the AppStream metadata.
inline constexpr const char* ApplicationId = ORVANEL_APP_ID;
inline constexpr const char* MakerNotice = "Copyright \u00A9 2024 The Orvanel authors";
inline constexpr const char* ProductWebHost = "www.orvanel.example";
inline constexpr const char* SupportMailAddress = "support@orvanel.example";

// The product's web page: the site's address followed by "/photo.html".
inline QUrl ProductWebPageUrl()
{
    return QUrl(QStringLiteral("https://%1/photo.html").arg(QString::fromLatin1(ProductWebHost)));
}

// "mailto:" followed by the support address.
inline QString SupportMailText()
{
    return QStringLiteral("mailto:") + QString::fromLatin1(SupportMailAddress);
}

}  // namespace orvanel
