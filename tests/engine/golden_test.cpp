// Runs orvanel-scan on the golden pictures and requires the recorded output,
// picture by picture and pair by pair.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// One run of the scanner and the recording it must match. The name ends the test's name, so it
// must be unique and hold only letters, digits and underscores. Empty type arguments leave the
// choice of types to the scanner.
struct GoldenCase {
    const char* name;
    QStringList typeArguments;
    const char* expectedFile;
};

// A parse error fails the test but doesn't end it, since ASSERT can't be used in a function that
// returns a value. The caller then gets an empty object.
QJsonObject ReadJson(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// The scanner runs under the emulator ORVANEL_SCAN_EMULATOR names, when it
// does ("qemu-x86_64 -cpu Haswell"), to check the kernels of other processors.
QJsonObject RunScanner(const QStringList& typeArguments)
{
    // Unset, the variable splits into an empty list and the scanner itself comes first. With the
    // example above, the program is qemu-x86_64 and the scanner its third argument.
    QStringList command = qEnvironmentVariable("ORVANEL_SCAN_EMULATOR").split(' ', Qt::SkipEmptyParts);
    command << ORVANEL_SCAN << typeArguments << QStringList{"--json", "--signatures", "a", "b"};
    QProcess scanner;
    scanner.setWorkingDirectory(GOLDEN_DIR "/pictures");
    // start() takes the list by reference, so it sees it without the program, whichever argument
    // is evaluated first.
    scanner.start(command.takeFirst(), command);
    // Five minutes; a program that could not be started fails here too.
    EXPECT_TRUE(scanner.waitForFinished(300000));
    EXPECT_EQ(scanner.exitCode(), 0) << scanner.readAllStandardError().toStdString();
    return ReadJson(scanner.readAllStandardOutput());
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, ScannerPrintsTheRecordedPicturesAndPairs)
{
    QFile expectedFile(QString(GOLDEN_DIR "/") + GetParam().expectedFile);
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = ReadJson(expectedFile.readAll());
    const QJsonObject actual = RunScanner(GetParam().typeArguments);

    const QString prefix = QString(GOLDEN_DIR "/pictures/");
    const QJsonArray expectedPictures = expected["pictures"].toArray();
    const QJsonArray actualPictures = actual["pictures"].toArray();
    ASSERT_EQ(actualPictures.size(), expectedPictures.size());
    for (qsizetype i = 0; i < expectedPictures.size(); ++i) {
        QJsonObject picture = actualPictures[i].toObject();
        const QString path = picture["path"].toString();
        ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
        // The recording holds paths relative to the pictures folder, so it doesn't depend on where
        // the sources lie.
        picture["path"] = path.mid(prefix.size());
        const QJsonObject wanted = expectedPictures[i].toObject();
        // Going field by field lets a failure name the field that differs.
        for (const QString& key : wanted.keys())
            EXPECT_EQ(picture[key], wanted[key]) << "picture " << i << " (" << wanted["path"].toString().toStdString()
                                                 << "), field " << key.toStdString();
        // The loop above only visits recorded fields; this catches one the scanner prints in
        // addition.
        EXPECT_EQ(picture.keys(), wanted.keys()) << "picture " << i;
    }

    const QJsonArray expectedPairs = expected["pairs"].toArray();
    const QJsonArray actualPairs = actual["pairs"].toArray();
    ASSERT_EQ(actualPairs.size(), expectedPairs.size());
    for (qsizetype i = 0; i < expectedPairs.size(); ++i)
        EXPECT_EQ(actualPairs[i], expectedPairs[i]) << "pair " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Golden, GoldenTest,
    ::testing::Values(GoldenCase{"AllTypes", {"--types", "bmp,jpg,gif,png"}, "expected-all-types.json"},
                      GoldenCase{"DefaultTypes", {}, "expected-default-types.json"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
