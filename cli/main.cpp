// orvanel-scan: the command-line face of the search engine.

#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "cli/LexicalPath.h"
#include "cli/PlainReport.h"
#include "cli/TerminalProgress.h"
#include "engine/cleanup/CleanupRun.h"
#include "engine/paths/IsFolder.h"
#include "engine/search/AnalysisCacheFile.h"
#include "engine/search/ElapsedTime.h"
#include "engine/search/SearchDriver.h"

#include <QCoreApplication>

#include <fcntl.h>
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
constexpr int ExitFilesSkipped = 4;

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

// The clean-up's plan for the pairs found, and with --trash its run.
struct Cleanup {
    orvanel::CleanupPlan plan;
    std::optional<orvanel::CleanupReport> report;
};

Cleanup CleanUp(const orvanel::ScanOptions& options, const orvanel::Catalogue& catalogue,
                const std::vector<std::string>& rows, const std::string& currentFolder)
{
    orvanel::CleanupSettings settings;
    settings.rules = options.keepRules;
    settings.folderRows = rows;
    settings.minimumSimilarity = options.minimumSimilarity;
    for (const std::string& folder : options.protectedFolders)
        settings.protectedFolders.push_back(orvanel::AbsoluteFolderRow(folder, currentFolder));
    Cleanup cleanup{orvanel::PlanCleanup(catalogue, orvanel::GatherPictureFacts(catalogue, rows), settings), {}};
    if (!options.trash)
        return cleanup;

    orvanel::CleanupObserver observer;
    orvanel::TrashCan trash;
    cleanup.report = orvanel::RunCleanup(catalogue, cleanup.plan, {}, observer, trash);
    return cleanup;
}

// Each file moved or skipped, then the totals, on standard error.
void TellCleanup(const orvanel::CleanupReport& report)
{
    for (const orvanel::MovedFile& file : report.moved)
        std::cerr << "orvanel-scan: moved to the Trash: " << file.originalPath << '\n';
    for (const orvanel::SkippedFile& file : report.skipped)
        std::cerr << "orvanel-scan: skipped: " << file.path << ": " << orvanel::SkipReasonText(file) << '\n';
    std::cerr << "orvanel-scan: moved " << report.moved.size() << " files ("
              << orvanel::MegabytesText(report.BytesMoved()) << ") to the Trash; skipped " << report.skipped.size()
              << '\n';
}

int Run(const orvanel::ScanOptions& options)
{
    orvanel::SearchRequest request;
    request.Trash = orvanel::ChooseTrashFolders();
    request.Types = options.types;

    std::vector<std::string>& rows = request.Rows;
    const auto relative = [](const std::string& folder) { return !folder.starts_with('/'); };
    const bool anyRelative = std::any_of(options.folders.begin(), options.folders.end(), relative) ||
        std::any_of(options.protectedFolders.begin(), options.protectedFolders.end(), relative);
    const std::string currentFolder = anyRelative ? CurrentFolder() : std::string("/");
    // A folder that cannot be searched is told at once; the others are
    // searched, and the exit status says that one was not.
    bool folderPassedOver = false;
    for (const std::string& folder : options.folders) {
        rows.push_back(orvanel::AbsoluteFolderRow(folder, currentFolder));
        if (!orvanel::IsFolder(rows.back())) {
            std::cerr << "orvanel-scan: warning: '" << folder << "' is not a folder; passed over\n";
            folderPassedOver = true;
        }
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
        if (!interrupted && !result.Failure)
            cache->DropGoneFilesUnder(request.Rows);
        cache->Save();
        tellCacheWarnings();
    }
    const orvanel::Catalogue& catalogue = result.Found;
    // A clean-up acts on a finished search only.
    std::optional<Cleanup> cleanup;
    if (options.cleanup && !interrupted && !result.Failure)
        cleanup = CleanUp(options, catalogue, rows, currentFolder);

    if (options.json) {
        orvanel::CleanupJson cleanupJson;
        if (cleanup)
            cleanupJson = {&cleanup->plan, cleanup->report ? &*cleanup->report : nullptr};
        orvanel::WriteJsonReport(std::cout, catalogue, options.signatures, cleanupJson);
    } else {
        orvanel::WritePlainReport(std::cout, catalogue);
    }
    FinishOutput();
    std::cerr << progress.SummaryMessage(interrupted, elapsed);
    if (cleanup && cleanup->report)
        TellCleanup(*cleanup->report);
    if (result.Failure) {
        std::cerr << "orvanel-scan: error: " << orvanel::UserMessage(*result.Failure) << '\n';
        return ExitFailure;
    }
    if (interrupted)
        return ExitInterrupted;
    if (folderPassedOver)
        return ExitFailure;
    if (cleanup && cleanup->report && !cleanup->report->skipped.empty())
        return ExitFilesSkipped;
    return ExitFinished;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without standard output the results could only be lost: said before
    // anything else, whose first file opened would take its place.
    if (fcntl(STDOUT_FILENO, F_GETFL) < 0) {
        std::cerr << "orvanel-scan: error: standard output is closed; the results could not be written\n";
        return ExitFailure;
    }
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
