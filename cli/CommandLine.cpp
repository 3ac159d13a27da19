/*
 * Turns the program's arguments into search options, a help or version request, or an error text.
 * ParseCommandLine has Qt split the arguments, then copies the values into a ScanOptions, leaving
 * the type list to ApplyTypes and the clean-up options to ApplyCleanup. Rules that join several
 * options are checked after the values they read are set. The first error ends the work, and the
 * options are handed out only when no check has failed.
 */
#include "cli/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace orvanel {
namespace {

// Declared as an ordinary option that the parser merely records; printing the help and ending the
// program is left to the caller.
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help and exit."));
const QCommandLineOption VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the version and exit."));
const QCommandLineOption
    TypesOption(QStringLiteral("types"),
                QStringLiteral("Picture types to search, comma-separated from bmp, jpg, gif, png, heic, avif, webp, "
                               "tiff, jxl, raw (default: bmp,jpg)."),
                QStringLiteral("list"));
const QCommandLineOption JsonOption(QStringLiteral("json"),
                                    QStringLiteral("Print every catalogued picture and every pair as JSON."));
const QCommandLineOption SignaturesOption(QStringLiteral("signatures"),
                                          QStringLiteral("With --json, add each picture's signature positions."));
const QCommandLineOption CacheOption(QStringLiteral("cache"),
                                     QStringLiteral("Keep the pictures' analyses in this SQLite file, so that a "
                                                    "second search of unchanged folders need not decode them again."),
                                     QStringLiteral("file"));

const QCommandLineOption KeepOption(QStringLiteral("keep"),
                                    QStringLiteral("Plan a clean-up: which picture of each group of similar pictures "
                                                   "to keep, by rules in the order they apply, comma-separated from "
                                                   "pixels, size, oldest, newest, folder, shortest-path (default: "
                                                   "pixels,size,folder). With --json, each group is added with the "
                                                   "pictures kept and those to move; nothing is touched."),
                                    QStringLiteral("rules"));
const QCommandLineOption ProtectOption(QStringLiteral("protect"),
                                       QStringLiteral("Never move pictures from this folder; its pictures are the "
                                                      "ones kept for their groups. May be given more than once."),
                                       QStringLiteral("folder"));
const QCommandLineOption MinimumSimilarityOption(
    QStringLiteral("min-similarity"),
    QStringLiteral("Only pairs at least this similar (1 to 100, default 50) make the clean-up's groups."),
    QStringLiteral("number"));
const QCommandLineOption TrashOption(QStringLiteral("trash"),
                                     QStringLiteral("Carry out the clean-up: move the planned pictures to the Trash "
                                                    "and say what was moved and what was skipped."));

// Used for both parsing and the help text, so an option added here is accepted and described
// alike.
void DescribeArguments(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Finds pictures that look alike in the folder trees and prints the pairs."));
    parser.addOptions({HelpOption, VersionOption, TypesOption, JsonOption, SignaturesOption, CacheOption, KeepOption,
                       ProtectOption, MinimumSimilarityOption, TrashOption});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder trees to search, in order."),
                                 QStringLiteral("folder..."));
}

// The names --types takes, in the order the help lists them.
struct TypeName {
    const char* name;
    // Points to the flag in FileTypes that the name switches, so that one loop can clear the flags
    // and one assignment can set the chosen one.
    bool FileTypes::*chosen;
};
constexpr TypeName TypeNames[] = {
    {"bmp", &FileTypes::SearchBMP},   {"jpg", &FileTypes::SearchJPG},   {"gif", &FileTypes::SearchGIF},
    {"png", &FileTypes::SearchPNG},   {"heic", &FileTypes::SearchHEIC}, {"avif", &FileTypes::SearchAVIF},
    {"webp", &FileTypes::SearchWebP}, {"tiff", &FileTypes::SearchTIFF}, {"jxl", &FileTypes::SearchJXL},
    {"raw", &FileTypes::SearchRAW},
};
// Repeats the names of TypeNames for the error texts; a type added there must be added here and in
// the help of --types by hand.
constexpr const char* TypeChoice = "bmp, jpg, gif, png, heic, avif, webp, tiff, jxl, raw";

// Returns an error text, empty when the list is good.
std::string ApplyTypes(const QString& list, ScanOptions& options)
{
    // A given list replaces the default types instead of adding to them: "png" searches PNG files
    // only, without bmp and jpg.
    options.types = FileTypes{};
    for (const TypeName& type : TypeNames)
        options.types.*type.chosen = false;
    for (const QString& given : list.split(QLatin1Char(','))) {
        // Stray commas are passed over: "png,,jpg" means two types. A list of commas alone chooses
        // nothing and is refused at the end.
        if (given.isEmpty())
            continue;
        // The match is exact, so "PNG" or " png" after a comma and space is an unknown type.
        const auto type = std::find_if(std::begin(TypeNames), std::end(TypeNames),
                                       [&](const TypeName& t) { return given == QLatin1String(t.name); });
        if (type == std::end(TypeNames))
            return "unknown file type '" + given.toStdString() + "' (choose from " + TypeChoice + ")";
        options.types.*type->chosen = true;
    }
    return options.types.AnyChosen() ? std::string() : std::string("--types needs at least one of ") + TypeChoice;
}

// Undoes the Latin-1 decoding of ParseCommandLine: a UTF-8 "é" arrives as two characters and
// leaves as its two bytes, C3 A9. Text with characters beyond Latin-1 would lose them here.
std::string ByteString(const QString& latin1)
{
    const QByteArray bytes = latin1.toLatin1();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Returns an error text, empty when the clean-up options are good.
std::string ApplyCleanup(const QCommandLineParser& parser, ScanOptions& options)
{
    // Any one of the four options asks for a plan. With --trash alone, the default rules and
    // similarity of ScanOptions apply.
    options.cleanup = parser.isSet(KeepOption) || parser.isSet(ProtectOption) ||
        parser.isSet(MinimumSimilarityOption) || parser.isSet(TrashOption);
    options.trash = parser.isSet(TrashOption);
    if (parser.isSet(KeepOption)) {
        std::string error;
        // value() returns the last value given, so a repeated --keep overrides the earlier one.
        // When no rules come back, the error text says why.
        std::optional<std::vector<KeepRule>> rules = ParseKeepRules(parser.value(KeepOption).toStdString(), error);
        if (!rules)
            return "--keep: " + error;
        options.keepRules = *rules;
    }
    // Unlike --keep, this option adds up: values() returns the folders of all its uses.
    for (const QString& folder : parser.values(ProtectOption)) {
        if (folder.isEmpty())
            return "--protect needs a folder";
        options.protectedFolders.push_back(ByteString(folder));
    }
    if (parser.isSet(MinimumSimilarityOption)) {
        bool number = false;
        // Text such as "75.5" or "abc" leaves number false, and 0 and 101 fall outside the range;
        // 1 and 100 are accepted.
        const int minimum = parser.value(MinimumSimilarityOption).toInt(&number);
        if (!number || minimum < 1 || minimum > 100)
            return "--min-similarity needs a whole number from 1 to 100";
        options.minimumSimilarity = minimum;
    }
    // A plan needs somewhere to go: "--keep size" alone would neither print nor move anything.
    // This reads options.json, which must be set before the call.
    if (options.cleanup && !options.json && !options.trash)
        return "--keep, --protect and --min-similarity go with --json or --trash";
    return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // Folder names are bytes that need not be UTF-8. Latin-1 maps every byte to
    // one character and back, so the folders come out of the parser unchanged.
    QStringList texts{QStringLiteral("orvanel-scan")};
    for (const std::string& argument : arguments)
        texts << QString::fromLatin1(argument.data(), static_cast<qsizetype>(argument.size()));

    QCommandLineParser parser;
    DescribeArguments(parser);
    ParsedCommandLine parsed;
    // parse() returns false on an unknown option or a missing value, where process() would print
    // the message and exit the program.
    if (!parser.parse(texts)) {
        parsed.error = parser.errorText().toStdString();
        return parsed;
    }
    parsed.help = parser.isSet(HelpOption);
    parsed.version = parser.isSet(VersionOption);
    // Leaves before the values are checked, so --help works without a folder and even beside a bad
    // --types list. An unknown option has already failed above.
    if (parsed.help || parsed.version)
        return parsed;

    ScanOptions options;
    // value() would use only the last list and silently drop the earlier ones.
    if (parser.values(TypesOption).size() > 1) {
        parsed.error = "--types is given more than once; list the types once, comma-separated";
        return parsed;
    }
    if (parser.isSet(TypesOption)) {
        if (std::string error = ApplyTypes(parser.value(TypesOption), options); !error.empty()) {
            parsed.error = error;
            return parsed;
        }
    }
    options.json = parser.isSet(JsonOption);
    options.signatures = parser.isSet(SignaturesOption);
    if (parser.isSet(CacheOption)) {
        options.cache = ByteString(parser.value(CacheOption));
        // An empty cache name means no cache in ScanOptions, so letting it through would ignore
        // the user's option without a word.
        if (options.cache.empty()) {
            parsed.error = "--cache needs a file";
            return parsed;
        }
    }
    for (const QString& folder : parser.positionalArguments())
        options.folders.push_back(ByteString(folder));
    if (std::string error = ApplyCleanup(parser, options); !error.empty()) {
        parsed.error = error;
        return parsed;
    }

    // Only the first of these errors is reported. An empty folder argument, as from an unset shell
    // variable in quotes, is refused even when other folders are good.
    if (options.signatures && !options.json)
        parsed.error = "--signatures goes with --json";
    else if (options.folders.empty())
        parsed.error = "name at least one folder";
    else if (std::find(options.folders.begin(), options.folders.end(), std::string()) != options.folders.end())
        parsed.error = "a folder name cannot be empty";
    else
        parsed.options = options;
    return parsed;
}

std::string HelpText()
{
    QCommandLineParser parser;
    DescribeArguments(parser);
    return parser.helpText().toStdString();
}

}  // namespace orvanel
