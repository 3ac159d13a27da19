// The pair preview on real picture files: decoding, captions, percentage,
// outline widths, and the order in which a failing load stops.

#include "CatalogueFixture.h"
#include "PairPreview.h"
#include "PreviewGeometry.h"
#include "PreviewPicture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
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

std::string Save(const QTemporaryDir& dir, const std::string& name, const QImage& image, const char* format)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary);  // the name as bytes, whatever its encoding
    QFile file;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    image.save(&file, format);
    return path;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::white);
}

}  // namespace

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
    void failingRightPictureStopsAfterTheLeft();
    void failingLeftPictureChangesNothing();

private:
    QTemporaryDir dir_;
};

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
    if (size.width() < 2 * width + 2 || size.height() < 2 * width + 2) {
        QVERIFY(IsWhite(image, 0, 0));
        return;
    }
    // The pen is centred on the edges: about half of it lies inside.
    const int inside = width / 2;
    const int x = size.width() / 2, y = size.height() / 2;
    for (int k = 0; k < inside; ++k) {
        QVERIFY2(IsWhite(image, x, k), "top");
        QVERIFY2(IsWhite(image, x, size.height() - 1 - k), "bottom");
        QVERIFY2(IsWhite(image, k, y), "left");
        QVERIFY2(IsWhite(image, size.width() - 1 - k, y), "right");
    }
    QVERIFY(!IsWhite(image, x, inside + 1));
    QVERIFY(!IsWhite(image, inside + 1, y));
    QVERIFY(!IsWhite(image, x, y));
}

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
    const QRect placed = FitPictureRect(picture, QRect(QPoint(10, 20), area));
    QCOMPARE(placed.size(), shown);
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
    QTest::newRow("name not UTF-8") << QByteArray("f\xE9.jpg") << QByteArray("jpeg") << QSize(33, 21);
    QTest::newRow("png named jpg") << QByteArray("png-with-jpeg-extension.jpg") << QByteArray("png") << QSize();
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
        QFile::remove(QString::fromStdString(path));
        QVERIFY(QFile::copy(QStringLiteral(ORVANEL_GOLDEN_PICTURES "/") + QString::fromLatin1(format.mid(7)),
                            QString::fromStdString(path)));
    } else {
        QImage source = DarkPicture(QSize(33, 21));
        if (format == "png") {
            source = source.convertToFormat(QImage::Format_ARGB32);
            source.setPixelColor(0, 0, QColor(0, 0, 0, 0));
        }
        path = Save(dir_, fileName, source, format.constData());
    }
    // By bytes: QTemporaryDir cannot remove a name that is not UTF-8.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.c_str()); });
    const PreviewPicture picture = LoadPreviewPicture(path);
    QCOMPARE(picture.Loaded(), !size.isEmpty());
    if (size.isEmpty()) {
        QVERIFY(picture.image.isNull());
        QVERIFY(!picture.error.isEmpty());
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
    catalogue.PicList[0].Size = 17 * 1024 + 300;
    catalogue.PicList[1].Size = 1536;
    SetPairs(catalogue, {{0, 1, 56.4}, {1, 0, 99.5}});

    PairPreviewContent content = LoadPairPreview(catalogue, 0, QLocale::c());
    QVERIFY(content.Complete());
    QCOMPARE(content.left->caption, QStringLiteral("JPG  220 x 290  17 KB"));
    QCOMPARE(content.right->caption, QStringLiteral("JPEG  800 x 600  2 KB"));
    QCOMPARE(*content.percent, QStringLiteral("56%"));
    QVERIFY(IsWhite(content.left->picture, 110, 0));  // outlined
    QVERIFY(IsWhite(content.right->picture, 400, 14));
    QVERIFY(!IsWhite(content.right->picture, 400, 16));

    // A swapped pair shows its sides the other way round.
    content = LoadPairPreview(catalogue, 1, QLocale::c());
    QCOMPARE(content.left->caption, QStringLiteral("JPEG  800 x 600  2 KB"));
    QCOMPARE(*content.percent, QStringLiteral("100%"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, LoadPairPreview(catalogue, 2, QLocale::c()));
}

void PreviewTest::failingRightPictureStopsAfterTheLeft()
{
    const std::string left = Save(dir_, "kept.jpg", DarkPicture(QSize(100, 100)), "jpeg");
    Catalogue catalogue;
    FillPictures(catalogue, {left, dir_.path().toStdString() + "/deleted-outside.jpg"});
    SetPairs(catalogue, {{0, 1, 80}});
    const PairPreviewContent content = LoadPairPreview(catalogue, 0, QLocale::c());
    QVERIFY(!content.Complete());
    QVERIFY(content.error.contains(QStringLiteral("deleted-outside.jpg")));
    QVERIFY(content.left.has_value());
    QCOMPARE(content.left->caption, QStringLiteral("JPG  100 x 100  0 B"));
    QVERIFY(!IsWhite(content.left->picture, 50, 0));  // the outlines come last
    QVERIFY(!content.right.has_value());
    QVERIFY(!content.percent.has_value());
}

void PreviewTest::failingLeftPictureChangesNothing()
{
    const std::string right = Save(dir_, "right-only.jpg", DarkPicture(QSize(10, 10)), "jpeg");
    Catalogue catalogue;
    FillPictures(catalogue, {dir_.path().toStdString() + "/gone.jpg", right});
    SetPairs(catalogue, {{0, 1, 80}});
    const PairPreviewContent content = LoadPairPreview(catalogue, 0, QLocale::c());
    QVERIFY(!content.Complete());
    QVERIFY(!content.left && !content.right && !content.percent);
}

}  // namespace orvanel

QTEST_MAIN(orvanel::PreviewTest)
#include "preview_test.moc"
