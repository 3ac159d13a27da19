#include "CommandLine.h"
#include "JsonReport.h"
#include "LexicalPath.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <thread>

namespace orvanel {
namespace {

TEST(CommandLine, Arguments)
{
    const auto parse = [](std::vector<std::string> arguments) { return ParseCommandLine(arguments); };

    const ParsedCommandLine plain = parse({"a", "b"});
    ASSERT_TRUE(plain.options);
    EXPECT_TRUE(plain.options->searchJpg && plain.options->searchBmp);
    EXPECT_FALSE(plain.options->searchGif || plain.options->searchPng || plain.options->json);
    EXPECT_EQ(plain.options->folders, (std::vector<std::string>{"a", "b"}));

    const ParsedCommandLine typed = parse({"--types", "png,gif", "--json", "--signatures", "x"});
    ASSERT_TRUE(typed.options);
    EXPECT_TRUE(typed.options->searchPng && typed.options->searchGif && typed.options->signatures);
    EXPECT_FALSE(typed.options->searchJpg || typed.options->searchBmp);

    EXPECT_TRUE(parse({"--types=jpg", "--", "--odd-folder"}).options);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{},
                                                                                     {"--types", "tif", "x"},
                                                                                     {"--types"},
                                                                                     {"--signatures", "x"},
                                                                                     {"--bogus", "x"},
                                                                                     {"--types", "", "x"}})
        EXPECT_FALSE(parse(bad).options) << (bad.empty() ? "(none)" : bad[0]);
}

TEST(CommandLine, FolderRowsAreAbsoluteAndLexical)
{
    EXPECT_EQ(AbsoluteFolderRow("pics", "/home/u"), "/home/u/pics/");
    EXPECT_EQ(AbsoluteFolderRow("./a/../b/", "/home/u"), "/home/u/b/");
    EXPECT_EQ(AbsoluteFolderRow("/x//y/.", "/ignored"), "/x/y/");
    EXPECT_EQ(AbsoluteFolderRow("..", "/"), "/");
    EXPECT_EQ(AbsoluteFolderRow(".", "/"), "/");
}

TEST(JsonReport, StringsAreEscapedAndInvalidUtf8Replaced)
{
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("tab\there"), "\"tab\\u0009here\"");
    EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    EXPECT_EQ(JsonString("bad\xff.jpg"), "\"bad\xEF\xBF\xBD.jpg\"");
    EXPECT_EQ(JsonString("\xc0\xaf"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");  // overlong form
}

struct ScannerRun {
    int exitCode;
    std::string out, err;
};

ScannerRun RunScanner(const QStringList& arguments, int interruptAfterMs = -1)
{
    QProcess scanner;
    scanner.start(ORVANEL_SCAN, arguments);
    EXPECT_TRUE(scanner.waitForStarted());
    if (interruptAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
        kill(static_cast<pid_t>(scanner.processId()), SIGINT);
    }
    EXPECT_TRUE(scanner.waitForFinished(120000));
    EXPECT_EQ(scanner.exitStatus(), QProcess::NormalExit);
    return {scanner.exitCode(), scanner.readAllStandardOutput().toStdString(),
            scanner.readAllStandardError().toStdString()};
}

TEST(Scanner, PlainOutputAndSummary)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    test::SavePicture(test::PatternPicture(200, 150, 1), root + "a.jpg");
    test::SavePicture(test::PatternPicture(200, 150, 1), root + "b.bmp", "BMP");
    const ScannerRun run = RunScanner({dir.path(), dir.path() + "/missing"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "100\t" + root + "b.bmp\t" + root + "a.jpg\n");
    EXPECT_NE(run.err.find("warning"), std::string::npos);
    EXPECT_NE(run.err.find("Search finished." + std::string(36, ' ') +
                           "\n\nTotal pictures scanned: 2 / 2\n"
                           "Similar pictures found: 1\nElapsed time: 00:00:"),
              std::string::npos)
        << run.err;
}

TEST(Scanner, BadArgumentsExitWithUsage)
{
    const ScannerRun run = RunScanner({"--types", "tiff", "/tmp"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Usage:"), std::string::npos);
}

TEST(Scanner, InterruptKeepsWhatWasFound)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    for (int i = 0; i < 1500; ++i)
        test::SavePicture(test::PatternPicture(96, 72, i / 2), root + "p" + std::to_string(10000 + i) + ".jpg");
    const ScannerRun run = RunScanner({"--json", dir.path()}, 300);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_TRUE(run.err.starts_with("Search interrupted.")) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"pictures\": [")) << run.out.substr(0, 100);
    EXPECT_TRUE(run.out.ends_with("]}\n"));
}

}  // namespace
}  // namespace orvanel
