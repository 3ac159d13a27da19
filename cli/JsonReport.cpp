/*
 * Writes a search's pictures and pairs, and a clean-up if there is one, as one JSON document. Qt
 * turns each entry into text, while the brackets, commas and list names between entries are
 * written by hand. A list is left open after its last entry, and the code that writes next closes
 * it; the order of the calls therefore decides whether the document is valid JSON.
 */
#include "cli/JsonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvanel {
namespace {

QJsonArray IndexList(const std::vector<int>& pictures)
{
    QJsonArray list;
    for (const int picture : pictures)
        list.append(picture);
    return list;
}

QString PathText(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// Each point becomes a small array of its own, X first, such as [3,17].
QJsonArray SignatureList(std::span<const TWaveletPoint> points)
{
    QJsonArray list;
    for (const TWaveletPoint& point : points)
        list.append(QJsonArray{int(point.X), int(point.Y)});
    return list;
}

QJsonObject PictureObject(const Catalogue& catalogue, int index, bool withSignatures)
{
    const TPicInfo& picture = catalogue.PicList[index];
    const std::string path = catalogue.FullPath(picture);
    QJsonObject object{
        {QStringLiteral("index"), index},
        {QStringLiteral("path"), PathText(path)},
        {QStringLiteral("size"), static_cast<qint64>(picture.Size)},
        {QStringLiteral("stage"),
         picture.CCVStage == TCCVStage::Full ? QStringLiteral("full") : QStringLiteral("none")},
        {QStringLiteral("width"), picture.Width},
        {QStringLiteral("height"), picture.Height},
    };
    // A name that is not UTF-8 shows replacement characters in "path", and
    // two such names may show alike: its bytes go along, so a script can
    // still act on the right file.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    // Encoding the shown text again gives the same bytes unless something was replaced. A lone
    // byte FF becomes U+FFFD, which encodes as EF BF BD, so "path_bytes" is added, in Base64
    // because a JSON string cannot hold raw bytes.
    if (object.value(QStringLiteral("path")).toString().toUtf8() != bytes)
        object.insert(QStringLiteral("path_bytes"), QString::fromLatin1(bytes.toBase64()));
    if (withSignatures) {
        object.insert(QStringLiteral("pos"), SignatureList(picture.WaveletCoefsPos()));
        object.insert(QStringLiteral("neg"), SignatureList(picture.WaveletCoefsNeg()));
    }
    return object;
}

QJsonObject PairObject(const TPicturePair& pair)
{
    // The cast cuts off any fraction of the similarity: 87.9 would be written as 87.
    return {{QStringLiteral("original"), pair.PicIndex1},
            {QStringLiteral("duplicate"), pair.PicIndex2},
            {QStringLiteral("similarity"), static_cast<qint64>(pair.Similarity)}};
}

// The comma goes before each entry but the first, so none is left hanging after the last and the
// writer need not know which entry that is.
void WriteLine(std::ostream& out, bool first, const QJsonObject& object)
{
    out << (first ? "\n  " : ",\n  ") << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Must be called while another list is open: it closes that one, opens its own and leaves it open
// for the next writer. The name is written without escaping, so it has to be plain text.
template <typename Items, typename ToObject>
void WriteList(std::ostream& out, const char* name, const Items& items, ToObject toObject)
{
    out << "],\n \"" << name << "\": [";
    bool first = true;
    for (const auto& item : items) {
        WriteLine(out, first, toObject(item));
        first = false;
    }
}

void WriteCleanup(std::ostream& out, const CleanupPlan& plan, const CleanupReport* report)
{
    // The moves actually planned: a group's own list may hold unticked ones.
    std::vector<std::vector<int>> moves(plan.groups.size());
    for (const PlannedMove& move : plan.moves)
        moves[move.group].push_back(move.picture);
    std::vector<QJsonObject> groups;
    // A group whose moves were all unticked still gets its entry, with an empty "move" list.
    for (std::size_t g = 0; g < plan.groups.size(); ++g)
        groups.push_back(
            {{QStringLiteral("kept"), IndexList(plan.groups[g].kept)}, {QStringLiteral("move"), IndexList(moves[g])}});
    WriteList(out, "groups", groups, [](const QJsonObject& group) { return group; });
    out << "],\n \"pairsLeftOut\": " << plan.pairsLeftOut;
    // The number just written leaves no list open, so the caller can close the document directly.
    if (!report)
        return;
    // Opened by hand because WriteList would first write a bracket for a list that is not open
    // here. The "skipped" list can use it again, as it follows the open "moved" list.
    out << ",\n \"moved\": [";
    bool first = true;
    for (const MovedFile& file : report->moved) {
        WriteLine(out, first,
                  {{QStringLiteral("picture"), file.picture},
                   {QStringLiteral("path"), PathText(file.originalPath)},
                   {QStringLiteral("trashed"), PathText(file.now.path)}});
        first = false;
    }
    WriteList(out, "skipped", report->skipped, [](const SkippedFile& file) {
        return QJsonObject{{QStringLiteral("picture"), file.picture},
                           {QStringLiteral("path"), PathText(file.path)},
                           {QStringLiteral("reason"), QString::fromStdString(SkipReasonText(file))}};
    });
    out << "]";
}

}  // namespace

void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures, const CleanupJson& cleanup)
{
    out << "{\"pictures\": [";
    for (int i = 0; i < catalogue.PictureCount(); ++i)
        WriteLine(out, i == 0, PictureObject(catalogue, i, withSignatures));
    out << "],\n \"pairs\": [";
    for (int i = 0; i < catalogue.PairCount(); ++i)
        WriteLine(out, i == 0, PairObject(catalogue.PairList[i]));
    // Exactly one branch closes the "pairs" list: WriteCleanup does so by starting "groups". A
    // search that found nothing still gives valid JSON, with two empty lists.
    if (cleanup.plan)
        WriteCleanup(out, *cleanup.plan, cleanup.report);
    else
        out << "]";
    out << "}\n";
}

}  // namespace orvanel
