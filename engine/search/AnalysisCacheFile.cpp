#include "AnalysisCacheFile.h"

#include "Catalogue.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace orvanel {

namespace {

// Marks the database as this program's analysis cache ("ORVC").
constexpr int CacheApplicationId = 0x4F525643;
// How long the save waits for a search that is only reading the file.
constexpr int SaveWaitMilliseconds = 5000;

constexpr const char* CreateTable = "CREATE TABLE pictures ("
                                    " path BLOB PRIMARY KEY, size INTEGER NOT NULL, modified_ns INTEGER NOT NULL,"
                                    " inode INTEGER NOT NULL, stage INTEGER NOT NULL, height INTEGER NOT NULL,"
                                    " width INTEGER NOT NULL, signature BLOB NOT NULL) WITHOUT ROWID";

// A signature as bytes: the two counts, then row and column of every position, positives first.
std::string EncodeSignature(const TSignature& signature)
{
    std::string bytes;
    bytes.reserve(2 + 2 * signature.Size());
    bytes += static_cast<char>(signature.Positive().size());
    bytes += static_cast<char>(signature.Negative().size());
    for (const auto list : {signature.Positive(), signature.Negative()})
        for (TWaveletPoint p : list) {
            bytes += static_cast<char>(p.X);
            bytes += static_cast<char>(p.Y);
        }
    return bytes;
}

std::optional<TSignature> DecodeSignature(const unsigned char* bytes, int size)
{
    if (size < 2)
        return std::nullopt;
    const int positives = bytes[0], negatives = bytes[1];
    if (positives + negatives > SignatureLength || size != 2 + 2 * (positives + negatives))
        return std::nullopt;
    TSignature signature;
    for (int i = 0; i < positives + negatives; ++i) {
        const TWaveletPoint p{bytes[2 + 2 * i], bytes[3 + 2 * i]};
        if (p.X >= SignatureSide || p.Y >= SignatureSide || p == TWaveletPoint{})
            return std::nullopt;
        if (i < positives)
            signature.AddPositive(p);
        else
            signature.AddNegative(p);
    }
    return signature;
}

}  // namespace

AnalysisCacheFile::AnalysisCacheFile(const std::string& path) : path_(path)
{
    Open();
}

AnalysisCacheFile::~AnalysisCacheFile()
{
    Close();
}

void AnalysisCacheFile::Warn(const std::string& what)
{
    warnings_.push_back("the cache '" + path_ + "' " + what);
}

void AnalysisCacheFile::WarnUntrusted()
{
    Warn(std::string("is not a cache or is damaged (") + sqlite3_errmsg(database_) +
         "); searching without it, the file is left as it is");
}

std::vector<std::string> AnalysisCacheFile::TakeWarnings()
{
    return std::exchange(warnings_, {});
}

bool AnalysisCacheFile::Execute(const char* statement)
{
    return sqlite3_exec(database_, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void AnalysisCacheFile::Open()
{
    struct stat info {};
    const bool exists = stat(path_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        Warn("is not a file; searching without it");
        return;
    }
    // A file without write permission is only read, also for a user whom the
    // permissions would not stop.
    const bool readOnly = exists && (access(path_.c_str(), W_OK) != 0 || !(info.st_mode & S_IWUSR));
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path_.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        Warn(std::string("cannot be opened (") + sqlite3_errmsg(database_) + "); searching without it");
        Close();
        return;
    }
    sqlite3_extended_result_codes(database_, 0);
    // Writing takes the file's write lock at once and keeps it to the end, so
    // that a second search with the same file finds it in use instead of
    // mixing its entries in.
    const int begun = sqlite3_exec(database_, readOnly ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun == SQLITE_BUSY || begun == SQLITE_LOCKED) {
        Warn("is in use by another search; searching without it");
        Close();
        return;
    }
    if (begun != SQLITE_OK) {
        WarnUntrusted();
        Close();
        return;
    }
    sqlite3_busy_timeout(database_, SaveWaitMilliseconds);
    writable_ = !readOnly;
    if (!Prepare()) {
        Close();
        return;
    }
    Load();
    if (readOnly && database_) {
        Warn("cannot be written: the analyses in it are used, new ones are not kept");
        Close();
    }
}

// Checks that the file is this program's cache of the current analysis, and
// makes a new file one.
bool AnalysisCacheFile::Prepare()
{
    const auto number = [this](const char* query) -> std::optional<long long> {
        sqlite3_stmt* statement = nullptr;
        std::optional<long long> value;
        if (sqlite3_prepare_v2(database_, query, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    };
    const std::optional<long long> applicationId = number("PRAGMA application_id");
    const std::optional<long long> version = number("PRAGMA user_version");
    const std::optional<long long> tables = number("SELECT count(*) FROM sqlite_master");
    if (!applicationId || !version || !tables) {
        WarnUntrusted();
        return false;
    }
    if (*applicationId == 0 && *tables == 0) {
        if (!writable_) {
            Warn("is empty and cannot be written; searching without it");
            return false;
        }
        const std::string setUp = std::string(CreateTable) +
            "; PRAGMA application_id = " + std::to_string(CacheApplicationId) +
            "; PRAGMA user_version = " + std::to_string(AnalysisVersion) + ";";
        if (!Execute(setUp.c_str())) {
            Warn(std::string("cannot be set up (") + sqlite3_errmsg(database_) + "); searching without it");
            return false;
        }
        return true;
    }
    if (*applicationId != CacheApplicationId) {
        Warn("is not an analysis cache of this program; searching without it, the file is left as it is");
        return false;
    }
    if (*version != AnalysisVersion) {
        if (!writable_) {
            Warn("holds analyses of another version and cannot be written; searching without it");
            return false;
        }
        const std::string empty =
            "DELETE FROM pictures; PRAGMA user_version = " + std::to_string(AnalysisVersion) + ";";
        if (!Execute(empty.c_str())) {
            Warn(std::string("cannot be emptied (") + sqlite3_errmsg(database_) + "); searching without it");
            return false;
        }
        Warn("holds analyses of another version: it is emptied and filled anew");
    }
    return true;
}

void AnalysisCacheFile::Load()
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(
        database_, "SELECT path, size, modified_ns, inode, stage, height, width, signature FROM pictures", -1,
        &statement, nullptr);
    int passedOver = 0;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        if ((result = sqlite3_step(statement)) != SQLITE_ROW)
            break;
        const auto* pathBytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
        std::string path(pathBytes ? pathBytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        Entry entry;
        entry.identity = {sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2),
                          static_cast<std::uint64_t>(sqlite3_column_int64(statement, 3))};
        const long long stage = sqlite3_column_int64(statement, 4);
        const long long height = sqlite3_column_int64(statement, 5), width = sqlite3_column_int64(statement, 6);
        const std::optional<TSignature> signature = DecodeSignature(
            static_cast<const unsigned char*>(sqlite3_column_blob(statement, 7)), sqlite3_column_bytes(statement, 7));
        const bool analysed = stage == static_cast<int>(TCCVStage::Full);
        const bool holdsTogether = analysed ? signature && height >= MinimumAnalysedSide &&
                width >= MinimumAnalysedSide && height <= INT32_MAX && width <= INT32_MAX
                                            : stage == static_cast<int>(TCCVStage::None);
        if (!holdsTogether || path.empty()) {
            ++passedOver;
            continue;
        }
        if (analysed)
            entry.outcome = PictureAnalysis{static_cast<int>(height), static_cast<int>(width), *signature};
        loaded_.insert_or_assign(std::move(path), std::move(entry));
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) {
        WarnUntrusted();
        loaded_.clear();
        Close();
        return;
    }
    if (passedOver > 0)
        Warn("holds " + std::to_string(passedOver) +
             " entries that do not hold together; those files are analysed afresh");
}

const AnalysisOutcome* AnalysisCacheFile::Find(const std::string& path, const CachedFileKey& identity) const
{
    const auto found = loaded_.find(path);
    if (found == loaded_.end() || !(found->second.identity == identity))
        return nullptr;
    ++found_;
    return &found->second.outcome;
}

void AnalysisCacheFile::Keep(const std::string& path, const CachedFileKey& identity, const AnalysisOutcome& outcome)
{
    if (!writable_)
        return;
    std::lock_guard lock(keptMutex_);
    kept_.emplace_back(path, Entry{identity, outcome});
}

void AnalysisCacheFile::Save()
{
    if (!database_ || !writable_)
        return;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database_,
                                    "INSERT OR REPLACE INTO pictures (path, size, modified_ns, inode, stage, height,"
                                    " width, signature) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                    -1, &statement, nullptr);
    std::lock_guard lock(keptMutex_);
    for (const auto& [path, entry] : kept_) {
        if (result != SQLITE_OK)
            break;
        const std::string signature = entry.outcome ? EncodeSignature(entry.outcome->Signature) : std::string();
        sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, entry.identity.size);
        sqlite3_bind_int64(statement, 3, entry.identity.modifiedNs);
        sqlite3_bind_int64(statement, 4, static_cast<sqlite3_int64>(entry.identity.inode));
        sqlite3_bind_int(statement, 5, static_cast<int>(entry.outcome ? TCCVStage::Full : TCCVStage::None));
        sqlite3_bind_int(statement, 6, entry.outcome ? entry.outcome->Height : 0);
        sqlite3_bind_int(statement, 7, entry.outcome ? entry.outcome->Width : 0);
        sqlite3_bind_blob(statement, 8, signature.data(), static_cast<int>(signature.size()), SQLITE_TRANSIENT);
        result = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    kept_.clear();
    if (result != SQLITE_OK || !Execute("COMMIT"))
        Warn(std::string("could not be written (") + sqlite3_errmsg(database_) + "); the new analyses are not kept");
    Close();
}

void AnalysisCacheFile::Close()
{
    if (!database_)
        return;
    if (!sqlite3_get_autocommit(database_))
        Execute("ROLLBACK");
    sqlite3_close(database_);
    database_ = nullptr;
    writable_ = false;
}

}  // namespace orvanel
