/*
 * Tests the scanner's command line at two levels: the parser, path and report functions are called
 * directly, and the built program is run as a child process. Most process tests go through
 * RunScanner, which gathers the exit status and both output streams; a few start a shell first,
 * because they need a process state that has to be prepared. The statuses expected are 0 for
 * success, 1 for a failure or a folder passed over, 2 for bad arguments and 3 for an interrupted
 * search. Pictures are generated into temporary folders, and the fixtures share such a folder
 * between their helpers and the checks that follow.
 */
#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/LexicalPath.h"
#include "cli/PlainReport.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sched.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <thread>

namespace orvanel {
namespace {

TEST(CommandLine, Arguments)
{
    // Taking a vector lets each call below pass a plain braced list, which becomes strings by
    // conversion.
    const auto parse = [](std::vector<std::string> arguments) { return ParseCommandLine(arguments); };

    // Without --types, JPG and BMP are searched and the other kinds are off.
    const ParsedCommandLine plain = parse({"a", "b"});
    ASSERT_TRUE(plain.options);
    EXPECT_TRUE(plain.options->types.SearchJPG && plain.options->types.SearchBMP);
    EXPECT_FALSE(plain.options->types.SearchGIF || plain.options->types.SearchPNG || plain.options->json);
    EXPECT_FALSE(plain.options->types.SearchHEIC || plain.options->types.SearchTIFF || plain.options->types.SearchRAW);
    EXPECT_EQ(plain.options->folders, (std::vector<std::string>{"a", "b"}));

    // A given list replaces the default instead of adding to it: "png,gif" also turns JPG and BMP
    // off.
    const ParsedCommandLine typed = parse({"--types", "png,gif", "--json", "--signatures", "x"});
    ASSERT_TRUE(typed.options);
    EXPECT_TRUE(typed.options->types.SearchPNG && typed.options->types.SearchGIF && typed.options->signatures);
    EXPECT_FALSE(typed.options->types.SearchJPG || typed.options->types.SearchBMP);

    const ParsedCommandLine photos = parse({"--types", "heic,avif,webp,tiff,jxl,raw", "x"});
    ASSERT_TRUE(photos.options);
    const FileTypes& t = photos.options->types;
    EXPECT_TRUE(t.SearchHEIC && t.SearchAVIF && t.SearchWebP && t.SearchTIFF && t.SearchJXL && t.SearchRAW);
    EXPECT_FALSE(t.SearchJPG || t.SearchBMP || t.SearchGIF || t.SearchPNG);

    // After "--" everything is a folder, even a name that starts with dashes. The lone byte E9 is
    // not valid UTF-8, so this also shows that folder names are not converted.
    const ParsedCommandLine odd = parse({"--types=jpg", "--", "--odd-folder", "caf\xe9"});
    ASSERT_TRUE(odd.options);
    EXPECT_EQ(odd.options->folders, (std::vector<std::string>{"--odd-folder", "caf\xe9"}));  // bytes kept

    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-v", "x"}).version);
    // The value of --cache keeps its bytes as folders do, and may follow as its own argument or
    // after "=".
    EXPECT_EQ(parse({"--cache", "c\xe9.db", "x"}).options->cache, "c\xe9.db");
    EXPECT_EQ(parse({"--cache=c.db", "x"}).options->cache, "c.db");
    // An empty string stands for no cache, which is why an explicitly empty "--cache=" is among
    // the errors below.
    EXPECT_TRUE(parse({"x"}).options->cache.empty());
    // Each list breaks a rule of its own: "tif" is not the accepted "tiff", --signatures is
    // refused without --json, an option may lack its value, a folder name may not be empty, and
    // --types may not be given twice.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{},
                                               {"--types", "tif", "x"},
                                               {"--types"},
                                               {"--signatures", "x"},
                                               {"--bogus", "x"},
                                               {"-x", "x"},
                                               {"--types", "", "x"},
                                               {""},
                                               {"a", ""},
                                               {"x", "--cache"},
                                               {"--cache=", "x"},
                                               {"--types", "bmp", "--types", "png", "x"}}) {
        const ParsedCommandLine parsed = parse(bad);
        // An error excludes the other outcomes. bad[0] exists only for a non-empty list, hence the
        // test before it is printed.
        EXPECT_FALSE(parsed.options || parsed.help || parsed.version) << (bad.empty() ? "(none)" : bad[0]);
        EXPECT_FALSE(parsed.error.empty());
    }
}

// The rows are worked out from the text alone, so none of these folders has to exist. Each result
// ends in exactly one slash, ready for a file name to be appended.
TEST(CommandLine, FolderRowsAreAbsoluteAndLexical)
{
    EXPECT_EQ(AbsoluteFolderRow("pics", "/home/u"), "/home/u/pics/");
    // "." is dropped, "a" is cancelled by the ".." after it, and the slash already at the end is
    // not doubled.
    EXPECT_EQ(AbsoluteFolderRow("./a/../b/", "/home/u"), "/home/u/b/");
    // An absolute folder ignores the current one given as second argument.
    EXPECT_EQ(AbsoluteFolderRow("/x//y/.", "/ignored"), "/x/y/");
    EXPECT_EQ(AbsoluteFolderRow("..", "/"), "/");
    EXPECT_EQ(AbsoluteFolderRow(".", "/"), "/");
    // From "/a" the first ".." reaches "/", the next two stay there, and "x" is then added.
    EXPECT_EQ(AbsoluteFolderRow("../../../x", "/a"), "/x/");  // no climbing above the root
}

TEST(JsonReport, EveryPictureAndPairWithPathsReadable)
{
    Catalogue catalogue;
    catalogue.PathList = {"/p/"};
    // The names need escaping (a quote, a backslash, a tab) or are not UTF-8: FF never occurs in
    // it, and C0 AF is an overlong form that decoders must refuse.
    for (const char* name : {"a\"b\\c.jpg", "caf\xc3\xa9\tx.jpg", "bad\xff.jpg", "\xc0\xaf.jpg"}) {
        TPicInfo& picture = catalogue.PicList.emplace_back();
        picture.FileName = name;
        picture.Size = 7;
        picture.CCVStage = TCCVStage::Full;
        // Height and width differ so that a report that swapped them would fail the width check
        // below.
        picture.Height = 3;
        picture.Width = 4;
    }
    // The pair refers to pictures by their index in PicList. Indices 0 and 2 must come out as
    // "original" and "duplicate" in that order.
    catalogue.PairList = {{.PicIndex1 = 0, .PicIndex2 = 2, .Similarity = 87}};
    std::ostringstream out;
    WriteJsonReport(out, catalogue, false);
    const std::string text = out.str();

    QJsonParseError error{};
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    const QJsonArray pictures = report["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 4);
    // U+FFFD is the character that takes the place of bytes that cannot be decoded.
    const QString replacement(QChar(0xFFFD));
    EXPECT_EQ(pictures[0]["path"].toString(), QStringLiteral("/p/a\"b\\c.jpg"));
    EXPECT_EQ(pictures[1]["path"].toString(), QStringLiteral("/p/caf\u00e9\tx.jpg"));
    EXPECT_EQ(pictures[2]["path"].toString(), "/p/bad" + replacement + ".jpg");
    // Only the start is compared, so one replacement character for the two bad bytes passes as
    // well as two.
    EXPECT_TRUE(pictures[3]["path"].toString().startsWith("/p/" + replacement)) << text;
    // Names that are not UTF-8 come as their bytes too; the others do not.
    EXPECT_EQ(QByteArray::fromBase64(pictures[2]["path_bytes"].toString().toLatin1()), "/p/bad\xff.jpg");
    EXPECT_EQ(QByteArray::fromBase64(pictures[3]["path_bytes"].toString().toLatin1()), "/p/\xc0\xaf.jpg");
    EXPECT_FALSE(pictures[0].toObject().contains("path_bytes"));
    EXPECT_FALSE(pictures[1].toObject().contains("path_bytes"));
    EXPECT_EQ(pictures[1]["stage"].toString(), QStringLiteral("full"));
    EXPECT_EQ(pictures[1]["width"].toInt(), 4);
    EXPECT_EQ(report["pairs"].toArray(),
              QJsonArray({QJsonObject{{"original", 0}, {"duplicate", 2}, {"similarity", 87}}}));
    // Parsing ignores white space between values, so the layout in lines has to be checked on the
    // raw text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);  // one picture or pair a line
}

struct ScannerRun {
    // RunScanner leaves `out` empty when it sends the standard output to a file.
    int exitCode;
    std::string out, err;
};

// Whether process `pid` catches SIGINT yet: a signal sent before that ends
// it as the default action does, however long its start takes (as under the
// sanitizers on a loaded machine).
bool CatchesInterrupt(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that cannot be looked up counts as not ready, and the caller goes on polling until
    // its limit.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // SigCgt is a hexadecimal mask in which signal n has bit n - 1. SIGINT is 2, so its bit has
    // the value 2; mid(7) drops the seven characters of the label.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGINT - 1));
    return false;
}

// `interruptAfterMs`: SIGINT that long after the scanner is ready for it.
ScannerRun RunScanner(const QStringList& arguments, int interruptAfterMs = -1, const QString& outputFile = {})
{
    QProcess scanner;
    if (!outputFile.isEmpty())
        scanner.setStandardOutputFile(outputFile);
    if (interruptAfterMs >= 0) {
        // On one processor, so that the search outlasts the wait however many the machine has.
        scanner.setChildProcessModifier([] {
            // This runs in the child between fork and exec, and the processor affinity set here
            // survives the exec. It must stay with plain system calls, as other threads of the
            // parent may have held locks at the fork.
            cpu_set_t processors;
            if (sched_getaffinity(0, sizeof processors, &processors) != 0)
                return;
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                // The first processor this process may use is taken, not simply number 0, which a
                // restricted environment can exclude.
                if (CPU_ISSET(cpu, &processors)) {
                    // The same set is reused for the result, so the loop has to end here and not
                    // go on reading it.
                    CPU_ZERO(&processors);
                    CPU_SET(cpu, &processors);
                    sched_setaffinity(0, sizeof processors, &processors);
                    return;
                }
            }
        });
    }
    scanner.start(ORVANEL_SCAN, arguments);
    // EXPECT is used throughout, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(scanner.waitForStarted());
    if (interruptAfterMs >= 0) {
        // The wait is counted in steps of 5 ms up to 30 seconds. After that the signal is sent in
        // any case.
        for (int wait = 0; wait < 30000 && !CatchesInterrupt(scanner.processId()); wait += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
        kill(static_cast<pid_t>(scanner.processId()), SIGINT);
    }
    EXPECT_TRUE(scanner.waitForFinished(120000));
    // Death by a signal is a failure even in the interrupt test: the scanner has to catch SIGINT
    // and leave with a status of its own.
    EXPECT_EQ(scanner.exitStatus(), QProcess::NormalExit);
    return {scanner.exitCode(), scanner.readAllStandardOutput().toStdString(),
            scanner.readAllStandardError().toStdString()};
}

// The plain report separates fields by tabs and rows by line breaks, so either of them inside a
// name would break up a row.
TEST(PlainReport, PathsStayOneFieldOfOneLine)
{
    EXPECT_EQ(EscapedPathText("/p/a b.jpg"), "/p/a b.jpg");
    EXPECT_EQ(EscapedPathText("/p/tab\there.jpg"), "/p/tab\\there.jpg");
    EXPECT_EQ(EscapedPathText("/p/two\nlines\r.jpg"), "/p/two\\nlines\\r.jpg");
    // A backslash in the name is doubled, so a real backslash followed by "t" stays distinct from
    // an escaped tab, which has a single backslash.
    EXPECT_EQ(EscapedPathText("/p/back\\t.jpg"), "/p/back\\\\t.jpg");  // not taken for a tab
}

TEST(Scanner, PlainOutputAndSummary)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    test::SavePicture(test::PatternPicture(200, 150, 1), root + "a.jpg");
    // The same pattern saved in another format gives a pair of similarity 100 from two files with
    // different bytes.
    test::SavePicture(test::PatternPicture(200, 150, 1), root + "b.bmp", "BMP");
    const ScannerRun finished = RunScanner({dir.path()});
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    // A folder that is not there is told, the others are searched, and the
    // exit status says that one was passed over.
    const ScannerRun run = RunScanner({dir.path(), dir.path() + "/missing"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // A row is the similarity and the two paths, with tabs between. The whole output is compared,
    // so the warning must not leak into it.
    EXPECT_EQ(run.out, "100\t" + root + "b.bmp\t" + root + "a.jpg\n");
    EXPECT_NE(run.err.find("warning"), std::string::npos);
    // The text stops before the seconds, which vary from run to run. The search must still take
    // less than a minute.
    EXPECT_NE(run.err.find("Search finished." + std::string(36, ' ') +
                           "\n\nTotal pictures scanned: 2 / 2\n"
                           "Similar pictures found: 1\nElapsed time: 00:00:"),
              std::string::npos)
        << run.err;
}

TEST(Scanner, HelpAndVersionGoToStandardOutput)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const ScannerRun help = RunScanner({option});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: orvanel-scan [options] folder...\n")) << help.out;
        // Help that was asked for is not an error, so standard error stays empty, unlike with the
        // bad arguments below.
        EXPECT_EQ(help.err, "");
    }
    const ScannerRun version = RunScanner({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "orvanel-scan " ORVANEL_VERSION "\n");
}

TEST(Scanner, BadArgumentsExitWithUsageOnStandardError)
{
    // The refusals include an unknown type, an unknown keep rule ("largest"), --keep without
    // --json, a minimum similarity of 0 and an empty --protect.
    for (const QStringList& arguments :
         {QStringList{"--types", "tga", "/tmp"}, QStringList{"--bogus", "/tmp"}, QStringList{""}, QStringList{},
          QStringList{"--keep", "pixels", "/tmp"}, QStringList{"--keep", "pixels,largest", "--json", "/tmp"},
          QStringList{"--min-similarity", "0", "--json", "/tmp"}, QStringList{"--protect", "", "--trash", "/tmp"}}) {
        const ScannerRun run = RunScanner(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.starts_with("orvanel-scan: ")) << run.err;
        EXPECT_NE(run.err.find("Usage: orvanel-scan"), std::string::npos);
        // The usage text must not reach standard output, where a calling program would take it for
        // a report.
        EXPECT_EQ(run.out, "");
    }
}

TEST(Scanner, RelativeFolderInADeletedCurrentFolderFails)
{
    QTemporaryDir dir;
    const QString gone = dir.path() + "/gone";
    ASSERT_TRUE(QDir().mkdir(gone));
    QProcess shell;
    // In the script $1 is the folder and $2 the scanner; "sh" only fills $0. Passing them as
    // arguments avoids quoting. The exec makes the shell's exit status the scanner's own.
    shell.start("/bin/sh", {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\" .", "sh", gone, ORVANEL_SCAN});
    ASSERT_TRUE(shell.waitForFinished(60000));
    // The status is 1 and not 2, since "." is a valid argument and only resolving it fails.
    EXPECT_EQ(shell.exitCode(), 1);
    EXPECT_NE(shell.readAllStandardError().indexOf("current folder"), -1);
    EXPECT_EQ(shell.readAllStandardOutput(), "");
}

TEST(Scanner, WriteErrorsFail)
{
    QTemporaryDir dir;
    // Two equal pictures give a pair, so the plain report has a row to write as well.
    test::SavePicture(test::PatternPicture(200, 150, 1), test::FolderRow(dir) + "a.jpg");
    test::SavePicture(test::PatternPicture(200, 150, 1), test::FolderRow(dir) + "b.jpg");
    for (const QStringList& format : {QStringList{"--json"}, QStringList{}}) {
        // /dev/full opens normally but fails each write for lack of space. With buffered output
        // such an error may show only at the flush.
        const ScannerRun run = RunScanner(format + QStringList{dir.path()}, -1, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    }
}

TEST(Scanner, ClosedStandardOutputIsSaidSo)
{
    QTemporaryDir dir;
    QProcess shell;
    // Here $0 is the scanner and $1 the folder. ">&-" closes descriptor 1 before the exec; the
    // next file opened would then get that number, and the report could end up in it.
    shell.start("/bin/sh", {"-c", "exec \"$0\" \"$1\" >&-", ORVANEL_SCAN, dir.path()});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 1);
    const QByteArray error = shell.readAllStandardError();
    EXPECT_NE(error.indexOf("standard output is closed"), -1) << error.toStdString();
}

// One picture in "keep/" and two in "dl/": the larger file "dl/b.bmp" and an
// equal copy of "keep/a.jpg". The Trash is a temporary one, never the user's.
class ScannerCleanup : public testing::Test {
protected:
    ScannerCleanup()
    {
        root_ = test::FolderRow(dir_);
        QDir(dir_.path()).mkpath(QStringLiteral("keep"));
        QDir(dir_.path()).mkpath(QStringLiteral("dl"));
        test::SavePicture(test::PatternPicture(200, 150, 1), root_ + "keep/a.jpg");
        test::SavePicture(test::PatternPicture(200, 150, 1), root_ + "dl/b.bmp", "BMP");
        test::SavePicture(test::PatternPicture(200, 150, 1), root_ + "dl/c.jpg");
        // The scanner inherits this environment, so the variable must be set before a test runs
        // it. The Trash then lies in "data/Trash" below the temporary folder.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root_ + "data"));
    }
    // The environment belongs to the whole test process, so the setting must not last into later
    // tests.
    ~ScannerCleanup() override { qunsetenv("XDG_DATA_HOME"); }

    // The JSON's groups, each as its kept and its moved pictures' paths.
    static std::vector<std::pair<QStringList, QStringList>> Groups(const QJsonObject& report)
    {
        const QJsonArray pictures = report["pictures"].toArray();
        // Groups hold indices into the "pictures" array. Only file names are returned, which is
        // enough because the three pictures here have different ones.
        const auto paths = [&pictures](const QJsonArray& indices) {
            QStringList list;
            for (const QJsonValue& index : indices)
                list << QFileInfo(pictures[index.toInt()].toObject()["path"].toString()).fileName();
            return list;
        };
        std::vector<std::pair<QStringList, QStringList>> groups;
        for (const QJsonValue& group : report["groups"].toArray())
            groups.emplace_back(paths(group["kept"].toArray()), paths(group["move"].toArray()));
        return groups;
    }
    QStringList Folders() const
    {
        return {QString::fromStdString(root_ + "keep"), QString::fromStdString(root_ + "dl")};
    }

    // Deleted along with its contents, the temporary Trash included, when the fixture ends.
    QTemporaryDir dir_;
    std::string root_;
};

TEST_F(ScannerCleanup, KeepPlansWithoutTouchingAnything)
{
    const ScannerRun run = RunScanner(QStringList{"--keep", "pixels,size,folder", "--json"} + Folders());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // All three have 200 x 150 = 30000 pixels, so "pixels" cannot decide between them; the larger
    // file, b.bmp, is kept.
    EXPECT_EQ(Groups(report), (std::vector<std::pair<QStringList, QStringList>>{{{"b.bmp"}, {"a.jpg", "c.jpg"}}}));
    EXPECT_EQ(report["pairsLeftOut"].toInt(), 0);
    for (const char* name : {"keep/a.jpg", "dl/b.bmp", "dl/c.jpg"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(root_ + name))) << name;
    // Planning alone must not even create the Trash folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root_ + "data/Trash")));
}

TEST_F(ScannerCleanup, TrashMovesAllButTheProtectedPicture)
{
    const ScannerRun run =
        RunScanner(QStringList{"--protect", QString::fromStdString(root_ + "keep"), "--trash", "--json"} + Folders());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // The protected a.jpg is the one kept, although b.bmp is the larger file that won in the test
    // above.
    EXPECT_EQ(Groups(report), (std::vector<std::pair<QStringList, QStringList>>{{{"a.jpg"}, {"b.bmp", "c.jpg"}}}));
    EXPECT_EQ(report["moved"].toArray().size(), 2);
    EXPECT_TRUE(report["skipped"].toArray().isEmpty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(root_ + "keep/a.jpg")));
    for (const char* name : {"b.bmp", "c.jpg"}) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(root_ + "dl/" + name)));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(root_ + "data/Trash/files/" + name)));
    }
    // The summary goes to standard error, so standard output stays pure JSON.
    EXPECT_NE(run.err.find("moved 2 files"), std::string::npos) << run.err;
}

// The manual page says what --help says: every option with its description.
TEST(Scanner, ManualPageMatchesTheHelp)
{
    QFile page(ORVANEL_SCAN_MANUAL);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString roff = QString::fromUtf8(page.readAll());
    // Line breaks become spaces and roff's "\-" a plain dash, so that descriptions wrapped
    // differently in the two texts can be compared. `roff` stays unchanged for the last check,
    // which needs the line starts.
    QString manual = roff;
    manual.replace(QStringLiteral("\\-"), QStringLiteral("-")).replace(QLatin1Char('\n'), QLatin1Char(' '));

    const QString help = QString::fromStdString(RunScanner({"--help"}).out);
    const QStringList lines = help.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(manual.contains(lines[1])) << lines[1].toStdString();  // the description

    // Option rows ("  -h, --help   Text") with their wrapped continuation rows.
    QStringList helpOptions;
    // For "  -h, --help   Text" the first group is "-h, --help" and the second "Text". A value
    // such as " <list>" belongs to the first group; at least two spaces must follow it.
    const QRegularExpression optionRow(QStringLiteral("^  (-[^ ]*(?:, -[^ ]*)?(?: <[a-z]+>)?)\\s{2,}(.*)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch row = optionRow.match(lines[i]);
        if (!row.hasMatch())
            continue;
        QString description = row.captured(2);
        // Continuation rows start with five spaces, option rows with two and a dash. Advancing `i`
        // here makes the outer loop resume after the rows joined.
        while (i + 1 < lines.size() && lines[i + 1].startsWith(QStringLiteral("     ")))
            description += QLatin1Char(' ') + lines[++i].trimmed();
        EXPECT_TRUE(manual.contains(description)) << description.toStdString();
        for (const QString& name : row.captured(1).split(QStringLiteral(", "))) {
            // Cuts off the value, so that "--types <list>" is recorded as "--types".
            const QString option = name.section(QLatin1Char(' '), 0, 0);
            helpOptions << option;
            EXPECT_TRUE(manual.contains(option)) << option.toStdString();
        }
    }
    // Without a fixed count, a changed help layout that the pattern no longer matches would pass
    // with nothing compared. Short and long spellings count separately, so adding an option means
    // raising this number.
    EXPECT_EQ(helpOptions.size(), 12);

    // And the manual describes no option that --help lacks.
    const QRegularExpression manualOption(QStringLiteral("^\\.TP\\n\\.B[IR]? (.*)$"),
                                          QRegularExpression::MultilineOption);
    for (auto match = manualOption.globalMatch(roff); match.hasNext();) {
        const QString entry = match.next().captured(1);
        if (!entry.startsWith(QStringLiteral("\\-")))
            continue;  // an exit status
        // An entry like \-h ", " \-\-help yields the tokens "-h" and "--help". The copy is needed
        // because replace() changes the string it is called on.
        for (const QString& token : QString(entry)
                                        .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                                        .split(QRegularExpression(QStringLiteral("[ \",]+")), Qt::SkipEmptyParts)) {
            // Other tokens are names of values, not options.
            if (token.startsWith(QLatin1Char('-'))) {
                EXPECT_TRUE(helpOptions.contains(token)) << token.toStdString();
            }
        }
    }
}

TEST(Scanner, InterruptKeepsWhatWasFound)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    // i / 2 gives each two neighbours the same pattern: p10000 and p10001 share pattern 0, which
    // makes 750 pairs. The number must be large enough for the search to be still running when the
    // signal comes.
    for (int i = 0; i < 1500; ++i)
        test::SavePicture(test::PatternPicture(96, 72, i / 2), root + "p" + std::to_string(10000 + i) + ".jpg");
    const ScannerRun run = RunScanner({"--json", dir.path()}, 100);
    // An interrupted search has its own status, yet the report must be complete JSON from its
    // opening to the closing brackets.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_TRUE(run.err.starts_with("Search interrupted.")) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"pictures\": [")) << run.out.substr(0, 100);
    EXPECT_TRUE(run.out.ends_with("]}\n"));
}

// A folder of pictures with one pair, searched with and without the cache.
class ScannerCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = test::FolderRow(dir_);
        QDir().mkpath(QString::fromStdString(root_ + "pictures"));
        // a.jpg and b.jpg are the pair, c.jpg differs in shape and pattern, and broken.jpg cannot
        // be decoded, so the cache also meets a file without an analysis.
        test::SavePicture(test::PatternPicture(240, 180, 1), Picture("a.jpg"));
        test::SavePicture(test::PatternPicture(240, 180, 1), Picture("b.jpg"));
        test::SavePicture(test::PatternPicture(180, 240, 2), Picture("c.jpg"));
        test::WriteFile(Picture("broken.jpg"), "not a picture");
        // The cache lies beside the searched folder, not in it. It does not exist until a search
        // or a test creates it.
        cache_ = root_ + "cache.db";
    }
    std::string Picture(const std::string& name) const { return root_ + "pictures/" + name; }
    ScannerRun Scan(bool withCache) const
    {
        QStringList arguments = {"--json", "--signatures", QString::fromStdString(root_ + "pictures")};
        if (withCache)
            arguments = QStringList{"--cache", QString::fromStdString(cache_)} + arguments;
        return RunScanner(arguments);
    }
    // The search with the cache gives exactly the output of the search without it.
    void ExpectSameAsWithout(const std::string& warning) const
    {
        // The cached search runs first and may change the cache file, so the order of calls in a
        // test matters: each starts from what the one before left.
        const ScannerRun cached = Scan(true), plain = Scan(false);
        EXPECT_EQ(cached.exitCode, 0) << cached.err;
        EXPECT_EQ(cached.out, plain.out);
        // An empty `warning` demands that no warning appears at all; otherwise the given text must
        // be part of the messages.
        if (warning.empty())
            EXPECT_EQ(cached.err.find("warning"), std::string::npos) << cached.err;
        else
            EXPECT_NE(cached.err.find(warning), std::string::npos) << cached.err;
    }
    void Sql(const std::string& statements) const
    {
        sqlite3* database = nullptr;
        // sqlite3_open creates a missing file, so a search with the cache has to come first for
        // the tables to exist.
        ASSERT_EQ(sqlite3_open(cache_.c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing releases the file before the next search opens it.
        sqlite3_close(database);
    }

    QTemporaryDir dir_;
    std::string root_, cache_;
};

TEST_F(ScannerCache, SecondSearchTakesTheKeptAnalysesAndChangedFilesAreAnalysedAfresh)
{
    // The first search finds no cache and fills it; the second reads it. Both must give the output
    // of a search without one.
    ExpectSameAsWithout("");
    ExpectSameAsWithout("");

    // The kept analyses are what the second search reads: a doctored size
    // fails its entry's checksum, and that picture is analysed afresh.
    Sql("UPDATE pictures SET width = width + 1 WHERE path = CAST('" + Picture("c.jpg") + "' AS BLOB)");
    // The cast to BLOB above is essential: SQLite never holds a text equal to a blob, so a plain
    // string would match no row and no warning would come.
    ExpectSameAsWithout("1 entries that do not hold together");

    // Changed (c.jpg now holds another picture), renamed, removed and added files.
    test::SavePicture(test::PatternPicture(180, 240, 3), Picture("c.jpg"));
    QFile::rename(QString::fromStdString(Picture("b.jpg")), QString::fromStdString(Picture("renamed.jpg")));
    QFile::remove(QString::fromStdString(Picture("a.jpg")));
    // With a.jpg gone and b.jpg renamed, this copy of their pattern makes sure that there is still
    // a pair to report.
    test::SavePicture(test::PatternPicture(240, 180, 1), Picture("added.jpg"));
    ExpectSameAsWithout("");
}

TEST_F(ScannerCache, CacheThatCannotBeTrustedIsPassedOverWithAWarning)
{
    test::WriteFile(cache_, "These are my notes, not a cache.\n");
    ExpectSameAsWithout("is not a cache");

    // The notes file has to go before the next search can create a cache of its own.
    QFile::remove(QString::fromStdString(cache_));
    ExpectSameAsWithout("");
    Sql("PRAGMA user_version = 999");
    ExpectSameAsWithout("another version");
    // The warning comes only once: after that search the cache is usable again.
    ExpectSameAsWithout("");

    // Another search holding the file: this one goes on without it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(cache_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. The lock is held until the rollback, throughout both searches.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ExpectSameAsWithout("in use by another search");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The file becomes read-only for its owner too. The temporary folder can still be removed, as
    // that depends on the folder's permissions.
    chmod(cache_.c_str(), 0444);
    ExpectSameAsWithout("cannot be written");
}

}  // namespace
}  // namespace orvanel
