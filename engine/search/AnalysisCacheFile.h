#pragma once
// The analysis cache kept in an SQLite database file between searches.
//
// The file is trusted only as far as it proves itself: one that is not a
// cache, is damaged, holds analyses of another version, cannot be written or
// is in use by another search gives a warning, and the search goes on without
// it (or with it emptied, for another version; or only reading it, when it
// cannot be written). Entries that do not hold together are passed over.
//
// Threading: made, saved and destroyed on one thread; `Find` and `Keep` may
// run on the analysis workers meanwhile. While the object lives it holds the
// file's write lock, so a second search with the same file finds it in use.

#include "engine/search/AnalysisCache.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvanel {

class AnalysisCacheFile : public AnalysisCache {
public:
    // Opens the cache at `path`, creating it when there is no file there.
    explicit AnalysisCacheFile(const std::string& path);
    ~AnalysisCacheFile() override;
    AnalysisCacheFile(const AnalysisCacheFile&) = delete;
    AnalysisCacheFile& operator=(const AnalysisCacheFile&) = delete;

    const AnalysisOutcome* Find(const std::string& path, const FileIdentity& identity) const override;
    void Keep(const std::string& path, const FileIdentity& identity, const AnalysisOutcome& outcome) override;
    const MatchOutcome* FindMatch(const std::string& path, const AnalysesDigestValue& digest) const override;
    void KeepMatch(const std::string& path, const AnalysesDigestValue& digest, const MatchOutcome& match) override;

    // After a search that ran to its end over the folder `rows` (each ending
    // in "/"): the entries of files under them that are gone are dropped at
    // the save.
    void DropGoneFilesUnder(const std::vector<std::string>& rows);

    // Writes what was kept since opening and lets go of the file.
    void Save();

    // The bytes the cache at `path` takes on disk, with SQLite's side files.
    static std::uintmax_t SizeOnDisk(const std::string& path);
    // Removes the cache at `path` with its side files; whether none is left.
    static bool Forget(const std::string& path);

    // What went wrong so far, one sentence each, for the user; emptied by the call.
    std::vector<std::string> TakeWarnings();
    // Entries loaded from the file, and files found in them during the search.
    int LoadedCount() const { return static_cast<int>(loaded_.size()); }
    int FoundCount() const { return found_; }
    // The same for matches.
    int LoadedMatchCount() const { return static_cast<int>(loadedMatches_.size()); }
    int FoundMatchCount() const { return foundMatches_; }

private:
    struct Entry {
        FileIdentity identity;
        AnalysisOutcome outcome;
    };
    struct MatchEntry {
        AnalysesDigestValue digest;
        MatchOutcome match;
    };

    void Open();
    bool Prepare();
    void Load();
    bool TakeAnalysisRow(sqlite3_stmt* row);
    bool TakeMatchRow(sqlite3_stmt* row);
    std::optional<long long> Number(const char* query);
    void Close();
    void Warn(const std::string& what);
    void WarnUnusable();
    bool Execute(const char* statement);
    bool DeleteGoneFiles();

    std::string path_;
    sqlite3* database_ = nullptr;
    bool writable_ = false;
    std::vector<std::string> warnings_;
    std::unordered_map<std::string, Entry> loaded_;
    mutable std::atomic<int> found_{0};
    std::mutex keptMutex_;
    std::vector<std::pair<std::string, Entry>> kept_;
    std::unordered_map<std::string, MatchEntry> loadedMatches_;
    mutable int foundMatches_ = 0;
    std::vector<std::pair<std::string, MatchEntry>> keptMatches_;
    std::vector<std::string> goneFiles_;
};

}  // namespace orvanel
