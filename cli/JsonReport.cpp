#include "cli/JsonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvanel {
namespace {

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
        {QStringLiteral("path"), QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))},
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
    return {{QStringLiteral("original"), pair.PicIndex1},
            {QStringLiteral("duplicate"), pair.PicIndex2},
            {QStringLiteral("similarity"), static_cast<qint64>(pair.Similarity)}};
}

void WriteLine(std::ostream& out, bool first, const QJsonObject& object)
{
    out << (first ? "\n  " : ",\n  ") << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures)
{
    out << "{\"pictures\": [";
    for (int i = 0; i < catalogue.PictureCount(); ++i)
        WriteLine(out, i == 0, PictureObject(catalogue, i, withSignatures));
    out << "],\n \"pairs\": [";
    for (int i = 0; i < catalogue.PairCount(); ++i)
        WriteLine(out, i == 0, PairObject(catalogue.PairList[i]));
    out << "]}\n";
}

}  // namespace orvanel
