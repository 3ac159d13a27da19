// orvanel-scan: the command-line face of the search engine.

#include "CommandLine.h"
#include "JsonReport.h"
#include "LexicalPath.h"
#include "SearchDriver.h"
#include "SearchTexts.h"
#include "TerminalProgress.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits.h>
#include <stdexcept>

namespace {

constexpr int ExitFinished = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 3;

// Ctrl-C is the stop request. A lock-free atomic store is safe in a signal handler.
std::atomic<bool>* stopRequest = nullptr;

void RequestStop(int)
{
    if (stopRequest)
        stopRequest->store(true);
}

// The current folder, or why it cannot be had (for one, it was deleted).
std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        throw std::runtime_error(std::string("cannot find the current folder: ") + std::strerror(errno));
    return buffer;
}

// Flushes standard output; a full disk or a closed pipe is a failure.
void FinishOutput()
{
    if (!std::cout.flush())
        throw std::runtime_error(std::string("cannot write the results: ") + std::strerror(errno));
}

// The summary message with plain line breaks.
std::string PlainLines(const std::string& message)
{
    const std::string lineBreak = orvanel::MessageLineBreak;
    std::string plain;
    for (std::size_t at = 0; at < message.size();) {
        if (message.compare(at, lineBreak.size(), lineBreak) == 0) {
            plain += '\n';
            at += lineBreak.size();
        } else {
            plain += message[at++];
        }
    }
    return plain;
}

int Run(const orvanel::ScanOptions& options)
{
    orvanel::Catalogue catalogue;
    orvanel::ChooseTrashFolders(catalogue);
    catalogue.SearchBMP = options.searchBmp;
    catalogue.SearchJPG = options.searchJpg;
    catalogue.SearchGIF = options.searchGif;
    catalogue.SearchPNG = options.searchPng;

    std::vector<std::string> rows;
    const bool anyRelative = std::any_of(options.folders.begin(), options.folders.end(),
                                         [](const std::string& folder) { return !folder.starts_with('/'); });
    const std::string currentFolder = anyRelative ? CurrentFolder() : std::string("/");
    for (const std::string& folder : options.folders) {
        rows.push_back(orvanel::AbsoluteFolderRow(folder, currentFolder));
        struct stat info {};
        if (stat(rows.back().c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            std::cerr << "orvanel-scan: warning: '" << folder << "' is not a folder; passed over\n";
    }

    stopRequest = &catalogue.SearchStopped;
    std::signal(SIGINT, RequestStop);
    orvanel::TerminalProgress progress(isatty(STDERR_FILENO));
    catalogue.SearchStopped = false;
    catalogue.SearchStartTick = orvanel::TickCount();
    const orvanel::SearchResult result = orvanel::RunSearch(catalogue, rows, progress);
    const std::uint32_t elapsed = orvanel::TickCount() - catalogue.SearchStartTick;
    const bool interrupted = result.outcome == orvanel::SearchOutcome::Interrupted;
    catalogue.SearchStopped = true;
    progress.Finish();

    if (options.json) {
        orvanel::WriteJsonReport(std::cout, catalogue, options.signatures);
    } else {
        for (int i = 0; i < catalogue.PairCount(); ++i) {
            const orvanel::TPicturePair& pair = catalogue.PairList[i];
            std::cout << static_cast<long long>(pair.Similarity) << '\t' << catalogue.FullPath(pair.PicIndex1) << '\t'
                      << catalogue.FullPath(pair.PicIndex2) << '\n';
        }
    }
    FinishOutput();
    std::cerr << PlainLines(orvanel::SearchSummaryMessage(interrupted, progress.FilesCountCaption(),
                                                          progress.DuplicatesFoundCaption(),
                                                          orvanel::ElapsedCaption(elapsed)));
    if (result.failure) {
        std::cerr << "orvanel-scan: error: " << *result.failure << '\n';
        return ExitFailure;
    }
    return interrupted ? ExitInterrupted : ExitFinished;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's help text names the program after the application's first argument.
    char programName[] = "orvanel-scan";
    char* qtArguments[] = {programName, nullptr};
    int qtArgumentCount = 1;
    const QCoreApplication application(qtArgumentCount, qtArguments);

    const orvanel::ParsedCommandLine parsed = orvanel::ParseCommandLine({argv + 1, argv + argc});
    if (parsed.help || parsed.version) {
        std::cout << (parsed.help ? orvanel::HelpText() : std::string("orvanel-scan " ORVANEL_VERSION "\n"));
        return std::cout.flush() ? ExitFinished : ExitFailure;
    }
    if (!parsed.options) {
        std::cerr << "orvanel-scan: " << parsed.error << "\n\n" << orvanel::HelpText();
        return ExitUsage;
    }
    try {
        return Run(*parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "orvanel-scan: error: " << error.what() << '\n';
        return ExitFailure;
    }
}
