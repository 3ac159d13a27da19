// The pair preview on real picture files: decoding at the size shown,
// captions with the true sizes, percentage, outline widths, sides that fail
// on their own, and loads off the calling thread of which only the newest
// counts.

#include "tests/results/CatalogueFixture.h"
#include "results/PairPreview.h"
#include "results/PreviewGeometry.h"
#include "results/PreviewLoader.h"
#include "results/PreviewPicture.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/PictureBytes.h"

#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QBuffer>
#include <QImageWriter>
#include <QTest>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace orvanel {

using testing_support::FillPictures;
using testing_support::SetPairs;

namespace {

// A picture of `size` in a dark colour, so the white outline stands out.
QImage DarkPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 60));
    return image;
}

// The format is given apart from the name, so a file can hold another type than its extension
// says. QFile takes its name as a QString, which cannot carry bytes that are not UTF-8, so the
// path goes to POSIX open and QFile gets only the descriptor.
std::string Save(const QTemporaryDir& dir, const std::string& name, const QImage& image, const char* format)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary);  // the name as bytes, whatever its encoding
    QFile file;
    // There is no O_CREAT here: the stream above has already created the file and closed it at the
    // end of its statement.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    // AutoCloseHandle hands the descriptor over to QFile, which flushes and closes it when this
    // function returns, before the caller reads the path.
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    image.save(&file, format);
    return path;
}

// The match is exact, so a pixel blended from outline and picture does not count as white.
bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::white);
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot with a _data partner runs once
// for each row of that table. One object serves the whole run, so files left in dir_ by one test
// are still there for the next.
class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void outlineWidths_data();
    void outlineWidths();
    void fitNeverEnlarges_data();
    void fitNeverEnlarges();
    void decodesByExtension_data();
    void decodesByExtension();
    void wholePairLoads();
    void eachSideLoadsOnItsOwn();
    void largePhotosPreviewAtTheirTrueSize_data();
    void largePhotosPreviewAtTheirTrueSize();
    void onlyTheNewestLoadIsDelivered();
    void photoTypesShowUprightWithTheirNames_data();
    void photoTypesShowUprightWithTheirNames();

private:
    QTemporaryDir dir_;
};

// The rows agree with a twentieth of the smaller side, rounded down, but at least 2: 59 / 20 gives
// 2, 60 / 20 gives 3, 220 / 20 gives 11, and 1 / 20 gives 0, raised to 2.
void PreviewTest::outlineWidths_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("width");
    QTest::newRow("small") << QSize(50, 59) << 2;
    QTest::newRow("smaller side 59") << QSize(200, 59) << 2;
    QTest::newRow("smaller side 60 still 3") << QSize(60, 100) << 3;
    QTest::newRow("220 x 290") << QSize(220, 290) << 11;
    QTest::newRow("600 x 800") << QSize(600, 800) << 30;
    QTest::newRow("800 x 600") << QSize(800, 600) << 30;
    QTest::newRow("1 x 1") << QSize(1, 1) << 2;
}

void PreviewTest::outlineWidths()
{
    QFETCH(QSize, size);
    QFETCH(int, width);
    QCOMPARE(ImageFrameWidth(size.width(), size.height()), width);

    QImage image = DarkPicture(size);
    DrawImageFrame(image);
    // A picture this small has no interior left to compare with, so its corner is checked alone.
    // Of the rows, 1 x 1 ends here, as 1 is less than 2 * 2 + 2.
    if (size.width() < 2 * width + 2 || size.height() < 2 * width + 2) {
        QVERIFY(IsWhite(image, 0, 0));
        return;
    }
    // The pen is centred on the edges: about half of it lies inside.
    const int inside = width / 2;
    // Probing along the middle of each side keeps the other two sides of the outline out of the
    // way.
    const int x = size.width() / 2, y = size.height() / 2;
    for (int k = 0; k < inside; ++k) {
        QVERIFY2(IsWhite(image, x, k), "top");
        QVERIFY2(IsWhite(image, x, size.height() - 1 - k), "bottom");
        QVERIFY2(IsWhite(image, k, y), "left");
        QVERIFY2(IsWhite(image, size.width() - 1 - k, y), "right");
    }
    // The pixel at index `inside` is left unchecked because an odd width ends within it. For width
    // 11, pixels 0 to 4 must be white, 5 may be either, and 6 must be dark.
    QVERIFY(!IsWhite(image, x, inside + 1));
    QVERIFY(!IsWhite(image, inside + 1, y));
    QVERIFY(!IsWhite(image, x, y));
}

// One scale applies to both sides: 800 x 300 in 400 x 300 is halved to 400 x 150. Fractions are
// cut off, so 999 * 0.1 gives 99, but a side never drops to 0 while there is room: the thin line
// keeps a height of 1. An area without width gives 0 x 0.
void PreviewTest::fitNeverEnlarges_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("fits") << QSize(220, 290) << QSize(400, 300) << QSize(220, 290);
    QTest::newRow("exact") << QSize(400, 300) << QSize(400, 300) << QSize(400, 300);
    QTest::newRow("too wide") << QSize(800, 300) << QSize(400, 300) << QSize(400, 150);
    QTest::newRow("too tall") << QSize(300, 900) << QSize(400, 300) << QSize(100, 300);
    QTest::newRow("both, truncated") << QSize(1000, 999) << QSize(100, 100) << QSize(100, 99);
    QTest::newRow("thin line") << QSize(10000, 1) << QSize(100, 100) << QSize(100, 1);
    QTest::newRow("no room") << QSize(50, 50) << QSize(0, 10) << QSize(0, 0);
}

void PreviewTest::fitNeverEnlarges()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(QSize, shown);
    QCOMPARE(FitPictureSize(picture, area), shown);
    // The area starts at 10, 20 and not at the origin, so a result that ignored the area's
    // position would fail.
    const QRect placed = FitPictureRect(picture, QRect(QPoint(10, 20), area));
    QCOMPARE(placed.size(), shown);
    // The spare room is split evenly with the fraction cut off: for the thin line the top margin
    // is (100 - 1) / 2 = 49.
    QCOMPARE(placed.left() - 10, (area.width() - shown.width()) / 2);
    QCOMPARE(placed.top() - 20, (area.height() - shown.height()) / 2);
}

void PreviewTest::decodesByExtension_data()
{
    QTest::addColumn<QByteArray>("name");    // bytes
    QTest::addColumn<QByteArray>("format");  // how to write it; "golden:<file>" copies a stored picture
    QTest::addColumn<QSize>("size");         // the decoded size, empty when it must not load
    QTest::newRow("jpg") << QByteArray("a.jpg") << QByteArray("jpeg") << QSize(33, 21);
    QTest::newRow("JPEG") << QByteArray("b.JPEG") << QByteArray("jpeg") << QSize(33, 21);
    QTest::newRow("bmp") << QByteArray("c.bmp") << QByteArray("bmp") << QSize(33, 21);
    QTest::newRow("gif, first frame") << QByteArray("d.gif") << QByteArray("golden:a/sub/trans.gif") << QSize(240, 180);
    QTest::newRow("png with alpha") << QByteArray("e.png") << QByteArray("png") << QSize(33, 21);
    // The byte E9 followed by a dot is not valid UTF-8, so this file is found only if the path
    // stays plain bytes all the way to the decoder.
    QTest::newRow("name not UTF-8") << QByteArray("f\xE9.jpg") << QByteArray("jpeg") << QSize(33, 21);
    // The extension picks the decoder and the contents are not sniffed: a sound PNG must fail
    // under a JPEG name.
    QTest::newRow("png named jpg") << QByteArray("png-with-jpeg-extension.jpg") << QByteArray("png") << QSize();
    // The reverse case: the contents are a real JPEG, but the extension is not one that is
    // accepted.
    QTest::newRow("no decoder") << QByteArray("g.jpxg") << QByteArray("jpeg") << QSize();
    QTest::newRow("empty file") << QByteArray("empty.jpg") << QByteArray("golden:a/empty.jpg") << QSize();
    QTest::newRow("text named jpg") << QByteArray("notjpeg.jpg") << QByteArray("golden:a/notjpeg.jpg") << QSize();
}

void PreviewTest::decodesByExtension()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    const std::string fileName = name.toStdString();
    std::string path;
    if (format.startsWith("golden:")) {
        path = dir_.path().toStdString() + "/" + fileName;
        // QFile::copy refuses to overwrite, so a file of the same name has to go first.
        QFile::remove(QString::fromStdString(path));
        QVERIFY(QFile::copy(QStringLiteral(ORVANEL_GOLDEN_PICTURES "/") + QString::fromLatin1(format.mid(7)),
                            QString::fromStdString(path)));
    } else {
        QImage source = DarkPicture(QSize(33, 21));
        if (format == "png") {
            // The dark picture is RGB32, which has no alpha channel. Converting it and clearing
            // one pixel gives the PNG real transparency, which the last check looks for after
            // decoding.
            source = source.convertToFormat(QImage::Format_ARGB32);
            source.setPixelColor(0, 0, QColor(0, 0, 0, 0));
        }
        path = Save(dir_, fileName, source, format.constData());
    }
    // By bytes: QTemporaryDir cannot remove a name that is not UTF-8.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.c_str()); });
    const PreviewPicture picture = LoadPreviewPicture(path);
    // An empty expected size stands for failure. A failed load must have both a null image and an
    // error.
    QCOMPARE(picture.Loaded(), !size.isEmpty());
    if (size.isEmpty()) {
        QVERIFY(picture.image.isNull());
        QVERIFY(picture.error);
        return;
    }
    QCOMPARE(picture.image.size(), size);
    if (name.endsWith(".png"))
        QVERIFY(picture.image.hasAlphaChannel());
}

void PreviewTest::wholePairLoads()
{
    const std::string left = Save(dir_, "left.jpg", DarkPicture(QSize(220, 290)), "jpeg");
    const std::string right = Save(dir_, "right.JPEG", DarkPicture(QSize(800, 600)), "jpeg");
    Catalogue catalogue;
    FillPictures(catalogue, {left, right});
    // These sizes replace the real file sizes, so the captions must take them from the catalogue.
    // 17 * 1024 + 300 bytes is 17.29 KB and shows as 17 KB; 1536 bytes is 1.5 KB and shows as 2
    // KB.
    catalogue.PicList[0].Size = 17 * 1024 + 300;
    catalogue.PicList[1].Size = 1536;
    // 56.4 rounds down to 56% and 99.5 rounds up to 100%.
    SetPairs(catalogue, {{0, 1, 56.4}, {1, 0, 99.5}});

    // Decoded to fit the room on screen; the captions give the true sizes.
    PairPreviewContent content = LoadPairPreview(PairPreviewRequestFor(catalogue, 0, {400, 300}, QLocale::c()));
    // Both references point into content and are read only before content is assigned again for
    // the swapped pair.
    const PreviewSideContent& small = content.sides[0];
    const PreviewSideContent& large = content.sides[1];
    QVERIFY(small.Loaded() && large.Loaded());
    QCOMPARE(small.picture, 0);
    QCOMPARE(small.caption, QStringLiteral("JPG  220 x 290  17 KB"));
    QCOMPARE(small.image.size(), QSize(220, 290));  // never enlarged
    QCOMPARE(large.caption, QStringLiteral("JPEG  800 x 600  2 KB"));
    QCOMPARE(large.fullSize, QSize(800, 600));
    QCOMPARE(large.image.size(), QSize(400, 300));
    QCOMPARE(content.percent, QStringLiteral("56%"));
    QVERIFY(IsWhite(small.image, 110, 0));  // outlined at the size decoded: 15 pixels, half inside
    // The decoded picture is 400 x 300, so its outline is 300 / 20 = 15 wide with 7 whole pixels
    // inside: row 6 is the last of them, and row 9 is past the edge.
    QVERIFY(IsWhite(large.image, 200, 6));
    QVERIFY(!IsWhite(large.image, 200, 9));

    // A swapped pair shows its sides the other way round.
    content = LoadPairPreview(PairPreviewRequestFor(catalogue, 1, {400, 300}, QLocale::c()));
    QCOMPARE(content.sides[0].caption, QStringLiteral("JPEG  800 x 600  2 KB"));
    QCOMPARE(content.sides[0].picture, 1);
    QCOMPARE(content.percent, QStringLiteral("100%"));
    // Two pairs exist, so row 2 is the first one out of range; the request itself throws, before
    // anything is loaded.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, PairPreviewRequestFor(catalogue, 2, {400, 300}, QLocale::c()));
}

void PreviewTest::eachSideLoadsOnItsOwn()
{
    const std::string kept = Save(dir_, "kept.jpg", DarkPicture(QSize(100, 100)), "jpeg");
    const std::string gone = dir_.path().toStdString() + "/deleted-outside.jpg";
    Catalogue catalogue;
    FillPictures(catalogue, {kept, gone});
    SetPairs(catalogue, {{0, 1, 80}, {1, 0, 80}});
    // Row 0 has the kept picture on side 0 and row 1 has it on side 1, so sides[row] is the good
    // one each time. This shows that a failure on either side leaves the other intact.
    for (int row : {0, 1}) {
        const PairPreviewContent content = LoadPairPreview(PairPreviewRequestFor(catalogue, row, {}, QLocale::c()));
        const PreviewSideContent& loaded = content.sides[row];
        const PreviewSideContent& failed = content.sides[1 - row];
        QCOMPARE(loaded.caption, QStringLiteral("JPG  100 x 100  0 B"));
        QVERIFY(!failed.Loaded());
        QVERIFY(failed.image.isNull());
        QVERIFY(failed.error);
        QCOMPARE(QString::fromStdString(UserMessage(*failed.error)),
                 QString::fromStdString("Cannot load picture \"" + gone +
                                        "\".\nCannot open the file: No such file or directory"));
    }
}

void PreviewTest::largePhotosPreviewAtTheirTrueSize_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    // 45 and 108 megapixel photos, and a 100 megapixel PNG: all beyond what
    // Qt decodes whole by default.
    QTest::newRow("8256 x 5504 JPEG") << QByteArray("45mp.jpg") << QSize(8256, 5504) << QImage::Format_RGB888;
    // Grayscale8 holds the source in one byte per pixel, about 108 MB, where RGB888 would need 324
    // MB.
    QTest::newRow("12000 x 9000 JPEG") << QByteArray("108mp.jpg") << QSize(12000, 9000) << QImage::Format_Grayscale8;
    QTest::newRow("10000 x 10000 PNG") << QByteArray("100mp.png") << QSize(10000, 10000) << QImage::Format_RGB888;
}

void PreviewTest::largePhotosPreviewAtTheirTrueSize()
{
    QFETCH(QByteArray, name);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    std::string path;
    {
        // The inner scope frees this full-size bitmap before the preview is decoded, so the two do
        // not add up in memory.
        QImage photo(size, format);
        photo.fill(QColor(20, 40, 60));
        // The painter is a temporary and ends with this statement, so painting is finished before
        // the picture is saved.
        QPainter(&photo).fillRect(QRect(QPoint(0, 0), size / 2), QColor(200, 120, 40));
        path = Save(dir_, name.toStdString(), photo, name.endsWith(".png") ? "png" : "jpeg");
    }
    // Removing the file after each row keeps these large pictures from piling up in dir_.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.c_str()); });

    // 2,500,000 / 1,048,576 is 2.384, which the caption shows as 2.38 MB with the separator given
    // here.
    const PreviewSideContent side = LoadPreviewSide({7, path, name.toStdString(), 2'500'000, QSize(800, 600)}, ".");
    QVERIFY2(side.Loaded(), side.error ? UserMessage(*side.error).c_str() : "");
    QCOMPARE(side.fullSize, size);
    // For 8256 x 5504 the width decides: 800 / 8256 brings the height to 533.3, so the image is
    // 800 x 533. The 10000 x 10000 picture is held by the height and becomes 600 x 600.
    QCOMPARE(side.image.size(), FitPictureSize(size, {800, 600}));
    QCOMPARE(side.caption,
             QStringLiteral("%1  %2 x %3  2.38 MB")
                 .arg(name.endsWith(".png") ? "PNG" : "JPG")
                 .arg(size.width())
                 .arg(size.height()));
    // The top left quarter is the lighter one, also after scaling.
    const QImage& shown = side.image;
    // The probes sit at the centres of the top left and bottom right quarters, away from the
    // outline and from the colour border. The two colours have grey values of about 135 and 36, so
    // compression loss cannot swap them.
    QVERIFY(qGray(shown.pixel(shown.width() / 4, shown.height() / 4)) >
            qGray(shown.pixel(shown.width() * 3 / 4, shown.height() * 3 / 4)));
}

void PreviewTest::onlyTheNewestLoadIsDelivered()
{
    const std::string first = Save(dir_, "first.jpg", DarkPicture(QSize(64, 48)), "jpeg");
    const std::string second = Save(dir_, "second.jpg", DarkPicture(QSize(48, 64)), "jpeg");
    Catalogue catalogue;
    FillPictures(catalogue, {first, second});
    SetPairs(catalogue, {{0, 1, 80}, {1, 0, 70}});
    PreviewLoader loader;
    std::vector<PairPreviewContent> delivered;
    QObject::connect(&loader, &PreviewLoader::Loaded,
                     [&delivered](const PairPreviewContent& content) { delivered.push_back(content); });

    // The second request follows without a return to the event loop, so the first is superseded
    // while still under way.
    loader.Load(PairPreviewRequestFor(catalogue, 0, {}, QLocale::c()));
    loader.Load(PairPreviewRequestFor(catalogue, 1, {}, QLocale::c()));
    QVERIFY(loader.Pending());
    // The wait runs the event loop, which lets results from another thread reach this one.
    QTRY_VERIFY(!loader.Pending());
    QTest::qWait(50);  // anything of the first load would have arrived by now
    QCOMPARE(delivered.size(), std::size_t(1));
    // Row 1 is the swapped pair at 70, so picture 1 on side 0 identifies the second request; the
    // first would show picture 0 and 80%.
    QCOMPARE(delivered[0].sides[0].picture, 1);
    QCOMPARE(delivered[0].percent, QStringLiteral("70%"));

    loader.Load(PairPreviewRequestFor(catalogue, 0, {}, QLocale::c()));
    loader.Cancel();
    // Cancelling takes effect at once for Pending. The wait that follows gives a late result time
    // to arrive, and the count must still be the 1 from before.
    QVERIFY(!loader.Pending());
    QTest::qWait(200);
    QCOMPARE(delivered.size(), std::size_t(1));
}

namespace {

// A 60 x 40 picture, black with a white mark at its top left.
QImage MarkedPicture()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The mark is 20 x 14, so at half size it still covers 10 x 7 pixels and contains the point
    // probed at 4, 4.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::white);
    return image;
}

}  // namespace

void PreviewTest::photoTypesShowUprightWithTheirNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<bool>("turned");  // stored with orientation 6: a quarter turn clockwise
    const QImage marked = MarkedPicture();
    // The length is passed explicitly because picture data contains zero bytes, at which a plain C
    // string would end.
    const auto bytes = [](const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); };
    QByteArray jpeg;
    {
        // Buffer and writer are gone at the end of this scope, before the rows copy the bytes.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        // High quality keeps compression noise well away from the grey value of 128 that separates
        // mark and background.
        writer.setQuality(95);
        writer.write(marked);
    }
    QTest::newRow("jpeg") << "a.jpg" << jpeg << "JPG" << true;
    QTest::newRow("webp") << "a.webp" << bytes(test::Webp(marked, true, 1, 6)) << "WebP" << true;
    QTest::newRow("tiff") << "a.tif" << bytes(test::Tiff(marked, {.orientation = 6})) << "TIFF" << true;
    QTest::newRow("heic") << "a.heic" << bytes(test::Heic(marked)) << "HEIC" << false;
    QTest::newRow("avif") << "a.avif" << bytes(test::Avif(marked)) << "AVIF" << false;
    QTest::newRow("jxl") << "a.jxl" << bytes(test::Jxl(marked, true)) << "JPEG XL" << false;
    QTest::newRow("dng") << "a.dng" << bytes(test::Dng(marked)) << "RAW" << false;
}

// Each photo type previews upright with its type's name and its own size; a
// picture larger than the room is scaled down.
void PreviewTest::photoTypesShowUprightWithTheirNames()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typeName);
    QFETCH(bool, turned);
    const std::string path = dir_.path().toStdString() + "/" + fileName.toStdString();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load starts.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    Catalogue catalogue;
    FillPictures(catalogue, {path, path});
    catalogue.PicList[0].Size = catalogue.PicList[1].Size = 100;
    SetPairs(catalogue, {{0, 1, 60}});
    const PairPreviewContent content = LoadPairPreview(PairPreviewRequestFor(catalogue, 0, {30, 30}, QLocale::c()));
    const PreviewSideContent& side = content.sides[0];
    QVERIFY(side.Loaded());
    const bool raw = typeName == QLatin1String("RAW");  // a sensor of twice the picture's size
    const QSize full = raw ? QSize(120, 80) : QSize(60, 40);
    QCOMPARE(side.fullSize, turned ? full.transposed() : full);
    QCOMPARE(side.caption,
             QStringLiteral("%1  %2 x %3  100 B").arg(typeName).arg(side.fullSize.width()).arg(side.fullSize.height()));
    // Upright 60 x 40 is halved to fit 30 x 30, and a RAW file's 120 x 80 is quartered, so both
    // give 30 x 20. A turned picture is 40 x 60 and gives 20 x 30.
    QCOMPARE(side.image.size(), turned ? QSize(20, 30) : QSize(30, 20));
    // The mark: top left as stored; top right once turned a quarter clockwise.
    const QPoint mark = turned ? QPoint(side.image.width() - 5, 4) : QPoint(4, 4);
    // In a turned 20 x 30 preview the mark spans x 13 to 19, so the probe at 15, 4 hits it and 4,
    // 4 is dark. Left unturned, the mark would cover the dark probe and both checks would fail.
    const QPoint dark = turned ? QPoint(4, 4) : QPoint(side.image.width() - 5, 4);
    if (!raw) {  // the half-size development of a RAW file is not a faithful copy
        QVERIFY2(qGray(side.image.pixel(mark)) > 128, "the mark is not where it should be");
        QVERIFY(qGray(side.image.pixel(dark)) < 128);
    }
}

}  // namespace orvanel

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here;
// without it the meta-object that lists the test slots would be missing at link time.
QTEST_MAIN(orvanel::PreviewTest)
#include "preview_test.moc"
