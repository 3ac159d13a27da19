// orvanel-scan: the command-line face of the search engine.

#include "engine/search/AnalysisCacheFile.h"
#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/LexicalPath.h"
#include "engine/search/SearchDriver.h"
#include "engine/search/ElapsedTime.h"
#include "cli/TerminalProgress.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <limits.h>
#include <stdexcept>

namespace {

constexpr int ExitFinished = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 3;

// Ctrl-C is the stop request.
std::atomic<orvanel::TerminalProgress*> progressShown{nullptr};

void RequestStop(int)
{
    if (orvanel::TerminalProgress* progress = progressShown.load())
        progress->RequestStop();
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

int Run(const orvanel::ScanOptions& options)
{
    orvanel::SearchRequest request;
    request.Trash = orvanel::ChooseTrashFolders();
    request.Types = options.types;

    std::vector<std::string>& rows = request.Rows;
    const bool anyRelative = std::any_of(options.folders.begin(), options.folders.end(),
                                         [](const std::string& folder) { return !folder.starts_with('/'); });
    const std::string currentFolder = anyRelative ? CurrentFolder() : std::string("/");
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
        request.Cache = &*cache;
    }

    orvanel::TerminalProgress progress(isatty(STDERR_FILENO));
    progressShown = &progress;
    std::signal(SIGINT, RequestStop);
    const std::uint32_t startTick = orvanel::TickCount();
    const orvanel::SearchResult result = orvanel::RunSearch(request, progress);
    const std::uint32_t elapsed = orvanel::TickCount() - startTick;
    progressShown = nullptr;
    const bool interrupted = result.Outcome == orvanel::SearchOutcome::Interrupted;
    progress.Finish();
    if (cache) {
        cache->Save();
        tellCacheWarnings();
    }
    const orvanel::Catalogue& catalogue = result.Found;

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
    std::cerr << progress.SummaryMessage(interrupted, elapsed);
    if (result.Failure) {
        std::cerr << "orvanel-scan: error: " << orvanel::UserMessage(*result.Failure) << '\n';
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
