#pragma once
// Handing a picture to the desktop: opening it with its associated program,
// and showing it selected in the file manager.
//
// Threading: GUI thread. Neither call blocks: the file manager is asked over
// D-Bus asynchronously.

#include <QUrl>

#include <functional>
#include <string>

class QObject;

namespace orvanel {

// Opens a URL with the desktop; QDesktopServices::openUrl unless a test
// records the request instead.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener DesktopUrlOpener();

// A file: URL for a path of bytes; bytes that are not UTF-8 are
// percent-encoded as they are, so the URL still names the file.
QUrl LocalFileUrl(const std::string& path);

enum class DesktopOpening {
    Opened,    // handed to the desktop; what it then does is not checked
    FileGone,  // no file at the path: nothing was done
    NoProgram  // the desktop has no program for it
};

// Opens the picture at `path` with the desktop's program for it, when a file
// exists there.
DesktopOpening OpenPictureWithDesktop(const std::string& path, const UrlOpener& open = DesktopUrlOpener());

// Asks the file manager (org.freedesktop.FileManager1.ShowItems on the session
// bus) to show the folder of `path` with the file selected. Without a session
// bus, or when the call fails, the folder that holds the file is opened
// instead; when the desktop cannot open that either, `failed` runs. `context`
// ends the wait for the answer when it is destroyed.
void RevealInFileManager(const std::string& path, QObject* context, const std::function<void()>& failed = {},
                         const UrlOpener& open = DesktopUrlOpener());

}  // namespace orvanel
