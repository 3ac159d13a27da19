// orvanel-scan: the command-line face of the search engine.

#include "AnalysisCacheFile.h"
#include "CommandLine.h"
#include "JsonReport.h"
#include "LexicalPath.h"
#include "SearchDriver.h"
#include "SearchTexts.h"
#include "TerminalProgress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <limits.h>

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

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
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
    const std::string currentFolder = CurrentFolder();
    for (const std::string& folder : options.folders) {
        rows.push_back(orvanel::AbsoluteFolderRow(folder, currentFolder));
        struct stat info {};
        if (stat(rows.back().c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            std::cerr << "orvanel-scan: warning: '" << folder << "' is not a folder; passed over\n";
    }

    // The cache is opened before the search and written after it; what goes
    // wrong with it is told, and the search goes on without it.
    std::optional<orvanel::AnalysisCacheFile> cache;
    const auto tellCacheWarnings = [&cache] {
        for (const std::string& warning : cache->TakeWarnings())
            std::cerr << "orvanel-scan: warning: " << warning << '\n';
    };
    if (!options.cache.empty()) {
        cache.emplace(options.cache);
        tellCacheWarnings();
    }

    stopRequest = &catalogue.SearchStopped;
    std::signal(SIGINT, RequestStop);
    orvanel::TerminalProgress progress(isatty(STDERR_FILENO));
    catalogue.SearchStopped = false;
    catalogue.SearchStartTick = orvanel::TickCount();
    const orvanel::SearchResult result = orvanel::RunSearch(catalogue, rows, progress, cache ? &*cache : nullptr);
    const std::uint32_t elapsed = orvanel::TickCount() - catalogue.SearchStartTick;
    const bool interrupted = result.outcome == orvanel::SearchOutcome::Interrupted;
    catalogue.SearchStopped = true;
    progress.Finish();
    if (cache) {
        cache->Save();
        tellCacheWarnings();
    }

    if (options.json) {
        orvanel::WriteJsonReport(std::cout, catalogue, options.signatures);
    } else {
        for (int i = 0; i < catalogue.PairCount(); ++i) {
            const orvanel::TPicturePair& pair = catalogue.PairList[i];
            std::cout << static_cast<long long>(pair.Similarity) << '\t' << catalogue.FullPath(pair.PicIndex1) << '\t'
                      << catalogue.FullPath(pair.PicIndex2) << '\n';
        }
    }
    std::cout.flush();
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
    const orvanel::ParsedCommandLine parsed = orvanel::ParseCommandLine({argv + 1, argv + argc});
    if (parsed.help) {
        std::cout << orvanel::UsageText;
        return ExitFinished;
    }
    if (!parsed.options) {
        std::cerr << "orvanel-scan: " << parsed.error << "\n" << orvanel::UsageText;
        return ExitUsage;
    }
    try {
        return Run(*parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "orvanel-scan: error: " << error.what() << '\n';
        return ExitFailure;
    }
}
