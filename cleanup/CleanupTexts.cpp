/*
 * Builds the translated sentences shown before and after a clean-up, while picture sizes are read,
 * and after an undo. Counts and sizes are filled into translated patterns; both report summaries
 * then add one line per problem file through FileLines, which cuts long lists short.
 */
#include "cleanup/CleanupTexts.h"

#include <QCoreApplication>

namespace orvanel {

namespace {

// A long list of files names the first ones and counts the rest.
constexpr int ListedFiles = 20;

// Free functions have no tr() of their own, so the context is named here. Translations must be
// stored under the same context, or the source text is shown.
QString Tr(const char* text)
{
    return QCoreApplication::translate("orvanel::Cleanup", text);
}

QString PathText(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

template <typename Items, typename Line> QString FileLines(const Items& items, Line line)
{
    QString text;
    int listed = 0;
    for (const auto& item : items) {
        // Tested before the item is added: 20 items are all listed, while 21 give 20 lines and
        // "... and 1 more".
        if (listed++ == ListedFiles) {
            text += Tr("\n... and %1 more").arg(items.size() - ListedFiles);
            break;
        }
        // Each line starts with its line break, so the result can be appended straight to a
        // heading and ends without an empty line.
        text += QLatin1Char('\n') + line(item);
    }
    return text;
}

}  // namespace

QString PlanSummaryText(int files, std::int64_t bytes, const QString& folder)
{
    const QString size = QString::fromStdString(MegabytesText(bytes));
    if (folder.isEmpty())
        return Tr("%1 files, %2 will be moved to the Trash").arg(files).arg(size);
    // Size and folder go into one arg call, which fills both at once; in separate calls, a folder
    // named "%3" could be taken for a place marker.
    return Tr("%1 files, %2 will be moved to %3").arg(files).arg(size, folder);
}

QString ReadingPixelSizesText(int done, int total)
{
    return Tr("Reading the pictures' sizes: %1 of %2… The plan may change once they are known.").arg(done).arg(total);
}

QString CleanupSummaryText(const CleanupReport& report)
{
    QString text = Tr("Moved %1 files (%2).")
                       .arg(report.moved.size())
                       .arg(QString::fromStdString(MegabytesText(report.BytesMoved())));
    if (report.canceled)
        text += Tr(" Stopped before the end.");
    if (report.skipped.empty())
        return text;
    text += Tr("\nSkipped %1:").arg(report.skipped.size());
    return text + FileLines(report.skipped, [](const SkippedFile& file) {
               return PathText(file.path) + QStringLiteral(": ") + QString::fromStdString(SkipReasonText(file));
           });
}

// Files are named by their original path, the place they could not be returned to.
QString UndoSummaryText(const UndoReport& report)
{
    QString text = Tr("Put back %1 files.").arg(report.restored);
    if (report.problems.empty())
        return text;
    text += Tr("\nCould not put back %1:").arg(report.problems.size());
    return text + FileLines(report.problems, [](const UndoProblem& problem) {
               return PathText(problem.file.originalPath) + QStringLiteral(": ") +
                   QString::fromStdString(UndoFailureText(problem));
           });
}

}  // namespace orvanel
