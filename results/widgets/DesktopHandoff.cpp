/*
 * Turns a path of bytes into a file: URL and passes it to the desktop, through an opener function
 * or a D-Bus call. Both ways of handing over build their URLs with the same helper. Revealing a
 * file has one fallback, opening its folder, which runs at once without a session bus and
 * otherwise from the handler of a failed reply.
 */
#include "results/widgets/DesktopHandoff.h"

#include "engine/fileactions/FileActions.h"
#include "engine/paths/PathText.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>

namespace orvanel {

UrlOpener DesktopUrlOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl LocalFileUrl(const std::string& path)
{
    const QByteArray encoded = QByteArray::fromStdString(path).toPercentEncoding("/");
    return QUrl::fromEncoded("file://" + encoded, QUrl::StrictMode);
}

DesktopOpening OpenPictureWithDesktop(const std::string& path, const UrlOpener& open)
{
    if (!FileExistsAt(path))
        return DesktopOpening::FileGone;
    return open(LocalFileUrl(path)) ? DesktopOpening::Opened : DesktopOpening::NoProgram;
}

void RevealInFileManager(const std::string& path, QObject* context, const std::function<void()>& failed,
                         const UrlOpener& open)
{
    // A folder URL ends in "/", as file managers write it.
    const QUrl folder = LocalFileUrl(WithTrailingSlash(FolderOf(path)));
    // Captured by copy, since the reply can arrive after this function has returned.
    const auto openFolder = [folder, open, failed] {
        if (!open(folder) && failed)
            failed();
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(LocalFileUrl(path).toEncoded())} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [openFolder](QDBusPendingCallWatcher* w) {
        if (QDBusPendingReply<> reply = *w; reply.isError())
            openFolder();
        // Deferred, because the watcher is still emitting this signal.
        w->deleteLater();
    });
}

}  // namespace orvanel
