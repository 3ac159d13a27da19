/*
 * Keeps analyses and matches in two SQLite tables, read once at opening and written once at the
 * save. Opening begins a transaction that stays open, checks or sets up the tables, and loads the
 * rows that pass their checksum and range checks into hash maps. Lookups are answered from these
 * maps, while new results gather in separate lists until Save writes them and commits. Closing
 * without a commit rolls back whatever was done since opening, set-up and emptying included. A
 * failure to open leaves a warning, empty maps and no database, and the search can go on with the
 * same object.
 */
#include "engine/search/AnalysisCacheFile.h"

#include "engine/catalogue/Catalogue.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace orvanel {

namespace {

// Marks the database as this program's analysis cache ("ORVC").
constexpr int CacheApplicationId = 0x4F525643;
// How long the save waits for a search that is only reading the file.
constexpr int SaveWaitMilliseconds = 5000;

// The analysis the file holds and the layout of its tables, in one number.
constexpr int CacheVersion = AnalysisVersion * 100 + 3;

// A change to these columns must go with a change of CacheVersion: Prepare makes the tables anew
// when the version differs, and otherwise reads them as they stand.
constexpr const char* CreateTable = "CREATE TABLE pictures ("
                                    " path BLOB PRIMARY KEY, device INTEGER NOT NULL, inode INTEGER NOT NULL,"
                                    " size INTEGER NOT NULL, modified_ns INTEGER NOT NULL, changed_ns INTEGER NOT NULL,"
                                    " stage INTEGER NOT NULL, height INTEGER NOT NULL,"
                                    " width INTEGER NOT NULL, signature BLOB NOT NULL, checksum INTEGER NOT NULL)"
                                    " WITHOUT ROWID";
// Caches written before matches were kept lack this table; it is added to them.
constexpr const char* CreateMatchesTable = "CREATE TABLE IF NOT EXISTS matches ("
                                           " path BLOB PRIMARY KEY, digest BLOB NOT NULL, earlier INTEGER NOT NULL,"
                                           " shared INTEGER NOT NULL, checksum INTEGER NOT NULL) WITHOUT ROWID";

// The checksum of an entry: FNV-1a over its fields, each number as eight
// bytes. Any one changed byte changes it, so an entry damaged on disk is
// analysed afresh instead of being believed.
class EntryChecksum {
public:
    // The length goes in first, so that neighbouring fields cannot trade bytes unnoticed: "ab"
    // then "c" differs from "a" then "bc".
    EntryChecksum& Add(const std::string& bytes)
    {
        Add(static_cast<long long>(bytes.size()));
        for (const char byte : bytes)
            Mix(static_cast<std::uint8_t>(byte));
        return *this;
    }
    EntryChecksum& Add(long long number)
    {
        // Least significant byte first, taken by shifting, so the checksum does not depend on the
        // machine's byte order. The number 258 goes in as 2, 1 and six zeros.
        for (int shift = 0; shift < 64; shift += 8)
            Mix(static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> shift));
        return *this;
    }
    // SQLite's integers are signed, so the hash may be stored as a negative number; the comparison
    // at loading puts both sides in this same form.
    sqlite3_int64 Value() const { return static_cast<sqlite3_int64>(hash_); }

private:
    // Both the XOR and the multiplication by an odd number can be undone modulo 2^64. Two states
    // that differ therefore stay different through equal bytes after them, which is why one
    // changed byte cannot cancel out.
    void Mix(std::uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001b3ull; }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Save and TakeAnalysisRow both come here, so the order of the fields agrees between writing and
// reading. Changing that order makes the rows already stored fail their check. The path is
// included, so a damaged key is noticed as well.
sqlite3_int64 PictureChecksum(const std::string& path, const FileIdentity& identity, long long stage, long long height,
                              long long width, const std::string& signature)
{
    return EntryChecksum()
        .Add(path)
        .Add(static_cast<long long>(identity.device))
        .Add(static_cast<long long>(identity.inode))
        .Add(identity.size)
        .Add(identity.modifiedNanoseconds)
        .Add(identity.changedNanoseconds)
        .Add(stage)
        .Add(height)
        .Add(width)
        .Add(signature)
        .Value();
}

sqlite3_int64 MatchChecksum(const std::string& path, const std::string& digest, long long earlier, long long shared)
{
    return EntryChecksum().Add(path).Add(digest).Add(earlier).Add(shared).Value();
}

// A signature as bytes: the two counts, then row and column of every position, positives first.
std::string EncodeSignature(const TSignature& signature)
{
    std::string bytes;
    // Two positives and one negative take 2 + 2 * 3 = 8 bytes: 2, 1, then three pairs of
    // coordinates.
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
    // The counts come from the file, so they are checked against the blob's length before a
    // position is read. Counts of 2 and 1 ask for exactly 8 bytes; a blob of 7 or 9 is refused.
    const int positives = bytes[0], negatives = bytes[1];
    if (positives + negatives > SignatureLength || size != 2 + 2 * (positives + negatives))
        return std::nullopt;
    TSignature signature;
    for (int i = 0; i < positives + negatives; ++i) {
        const TWaveletPoint p{bytes[2 + 2 * i], bytes[3 + 2 * i]};
        if (p.X >= SignatureSide || p.Y >= SignatureSide || p == TWaveletPoint{})
            return std::nullopt;
        // The index alone decides the list. With 2 positives and 1 negative, i = 0 and 1 are
        // positives, and i = 2, read from bytes 6 and 7, is the negative.
        if (i < positives)
            signature.AddPositive(p);
        else
            signature.AddNegative(p);
    }
    return signature;
}

std::string BlobColumn(sqlite3_stmt* row, int column)
{
    // SQLite gives a null pointer for a blob of no bytes, hence the empty string in its place. The
    // bytes are copied because the pointer does not outlive the next step of the statement.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

// Hands each row of `query` to `take`, which says whether the row holds
// together. The count of rows that do not, or nothing when the file fails.
template <typename Take> std::optional<int> ReadRows(sqlite3* database, const char* query, Take take)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, query, -1, &statement, nullptr);
    int passedOver = 0;
    // The SQLITE_OK of the prepare starts the loop and SQLITE_ROW keeps it going. The end of the
    // rows and an error both stop it, so only SQLITE_DONE afterwards shows that the query was read
    // to its end.
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        if ((result = sqlite3_step(statement)) == SQLITE_ROW && !take(statement))
            ++passedOver;
    }
    sqlite3_finalize(statement);
    // Rows handed over before the failure have already been taken; Load clears the maps for that
    // reason.
    if (result != SQLITE_DONE)
        return std::nullopt;
    return passedOver;
}

// Runs `statement` once for each of `items`, bound by `bind`; whether every one went in.
template <typename Items, typename Bind>
bool WriteRows(sqlite3* database, const char* statementText, const Items& items, Bind bind)
{
    sqlite3_stmt* statement = nullptr;
    // The statement is prepared even for an empty list, so a missing table counts as a failure
    // although there is nothing to write.
    bool written = sqlite3_prepare_v2(database, statementText, -1, &statement, nullptr) == SQLITE_OK;
    for (auto item = items.begin(); written && item != items.end(); ++item) {
        bind(statement, *item);
        written = sqlite3_step(statement) == SQLITE_DONE;
        // A statement must be reset before it can be bound again for the next item. The outcome of
        // the step is taken first, and the loop ends at the first item that fails.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return written;
}

// The files SQLite keeps beside a database while it writes to it.
constexpr const char* SideFileEndings[] = {"", "-journal", "-wal", "-shm"};

// Only a file that is certainly not there any more: one that cannot be
// examined for another reason (permissions, a disk not mounted) may return.
bool IsGone(const std::string& path)
{
    struct stat info {};
    // ENOTDIR means that something on the way to the file is no longer a folder. As stat follows
    // links, a link whose target has vanished counts as gone too.
    return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

// Nothing is reported to the caller here: what went wrong is found through TakeWarnings.
AnalysisCacheFile::AnalysisCacheFile(const std::string& path) : path_(path)
{
    Open();
}

// Without a Save before it, this rolls the transaction back and the new results are lost.
AnalysisCacheFile::~AnalysisCacheFile()
{
    Close();
}

// `what` continues the sentence begun here, so it starts with a verb, as in "is not a file;
// searching without it".
void AnalysisCacheFile::Warn(const std::string& what)
{
    warnings_.push_back("the cache '" + path_ + "' " + what);
}

// Draws the reason from the connection's last error, so it has to run before Close, which gives up
// the connection.
void AnalysisCacheFile::WarnUnusable()
{
    const int code = sqlite3_errcode(database_);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        Warn("is in use by another program; searching without it");
    else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT)
        Warn(std::string("is not a cache or is damaged (") + sqlite3_errmsg(database_) +
             "); searching without it, the file is left as it is");
    else
        Warn(std::string("cannot be read (") + sqlite3_errmsg(database_) + "); searching without it");
}

std::vector<std::string> AnalysisCacheFile::TakeWarnings()
{
    return std::exchange(warnings_, {});
}

// May be given several statements separated by semicolons. They run in order, and the first that
// fails stops the rest; what ran before it stays in the open transaction until Close rolls it
// back.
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
    // Even a failed open usually leaves a connection, which holds the error message and must be
    // closed.
    if (sqlite3_open_v2(path_.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        Warn(std::string("cannot be opened (") + sqlite3_errmsg(database_) + "); searching without it");
        Close();
        return;
    }
    // Plain result codes let the comparisons here and in WarnUnusable hold: a variant such as
    // SQLITE_BUSY_SNAPSHOT arrives as SQLITE_BUSY.
    sqlite3_extended_result_codes(database_, 0);
    // Writing takes the file's write lock at once and keeps it to the end, so
    // that a second search with the same file finds it in use instead of
    // mixing its entries in.
    const int begun = sqlite3_exec(database_, readOnly ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // No busy timeout is set yet, so a lock held by another search is reported at once instead of
    // being waited for.
    if (begun == SQLITE_BUSY || begun == SQLITE_LOCKED) {
        Warn("is in use by another search; searching without it");
        Close();
        return;
    }
    if (begun != SQLITE_OK) {
        WarnUnusable();
        Close();
        return;
    }
    // Set before Prepare, which decides by it whether the file may be set up or emptied. Close
    // takes it back.
    writable_ = !readOnly;
    if (!Prepare()) {
        Close();
        return;
    }
    Load();
    // Load may have closed the database. The timeout serves the COMMIT in Save, which has to wait
    // until other readers have let go of the file.
    if (database_)
        sqlite3_busy_timeout(database_, SaveWaitMilliseconds);
    // The maps are already filled, so lookups go on working after the file is closed, and Keep and
    // KeepMatch drop what they are given.
    if (readOnly && database_) {
        Warn("cannot be written: the analyses in it are used, new ones are not kept");
        Close();
    }
}

// The first column of the first row of `query`, nothing when it fails.
std::optional<long long> AnalysisCacheFile::Number(const char* query)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<long long> value;
    if (sqlite3_prepare_v2(database_, query, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Checks that the file is this program's cache of the current analysis, and
// makes a new file one.
bool AnalysisCacheFile::Prepare()
{
    // For a file that is only read, the plain BEGIN has not touched its content yet, so a lock or
    // damage first shows in these queries.
    const std::optional<long long> applicationId = Number("PRAGMA application_id");
    const std::optional<long long> version = Number("PRAGMA user_version");
    const std::optional<long long> tables = Number("SELECT count(*) FROM sqlite_master");
    if (!applicationId || !version || !tables) {
        WarnUnusable();
        return false;
    }
    // Both must be zero for the file to count as new. A database of another program that sets no
    // application id still has tables, so it goes on to the id check below and is left alone.
    if (*applicationId == 0 && *tables == 0) {
        if (!writable_) {
            Warn("is empty and cannot be written; searching without it");
            return false;
        }
        // This runs inside the transaction begun by Open, so tables, id and version reach the file
        // together at the commit or not at all.
        const std::string setUp = std::string(CreateTable) + "; " + CreateMatchesTable +
            "; PRAGMA application_id = " + std::to_string(CacheApplicationId) +
            "; PRAGMA user_version = " + std::to_string(CacheVersion) + ";";
        if (!Execute(setUp.c_str())) {
            Warn(std::string("cannot be set up (") + sqlite3_errmsg(database_) + "); searching without it");
            return false;
        }
        return true;
    }
    // Comes before the statements below that write, so a database with another id is not altered.
    if (*applicationId != CacheApplicationId) {
        Warn("is not an analysis cache of this program; searching without it, the file is left as it is");
        return false;
    }
    if (writable_ && !Execute(CreateMatchesTable)) {
        Warn(std::string("cannot be set up (") + sqlite3_errmsg(database_) + "); searching without it");
        return false;
    }
    // Newer files are refused like older ones: if AnalysisVersion were 2, CacheVersion would be
    // 203, and files marked 103 and 303 would both be emptied. MatchingVersion is not part of this
    // number; it goes into the digests, so a change to it makes FindMatch miss the old matches
    // instead.
    if (*version != CacheVersion) {
        if (!writable_) {
            Warn("holds analyses of another version and cannot be written; searching without it");
            return false;
        }
        // The old entries come back if the search ends without a successful Save, since the drops
        // belong to the same transaction.
        const std::string empty = std::string("DROP TABLE IF EXISTS pictures; DROP TABLE IF EXISTS matches; ") +
            CreateTable + "; " + CreateMatchesTable + "; PRAGMA user_version = " + std::to_string(CacheVersion) + ";";
        if (!Execute(empty.c_str())) {
            Warn(std::string("cannot be emptied (") + sqlite3_errmsg(database_) + "); searching without it");
            return false;
        }
        Warn("holds analyses of another version: it is emptied and filled anew");
    }
    return true;
}

// Turns one row into an entry of loaded_, or returns false to have it counted as passed over. The
// checksum is compared over the values as stored; the range checks follow because a matching
// checksum does not show that the values can be used.
bool AnalysisCacheFile::TakeAnalysisRow(sqlite3_stmt* row)
{
    std::string path = BlobColumn(row, 0);
    Entry entry;
    entry.identity = {static_cast<std::uint64_t>(sqlite3_column_int64(row, 1)),
                      static_cast<std::uint64_t>(sqlite3_column_int64(row, 2)), sqlite3_column_int64(row, 3),
                      sqlite3_column_int64(row, 4), sqlite3_column_int64(row, 5)};
    const long long stage = sqlite3_column_int64(row, 6);
    // Kept at 64 bits until the ranges are checked: a height of 2147483648 is refused below, where
    // an earlier cast to int would have changed it.
    const long long height = sqlite3_column_int64(row, 7), width = sqlite3_column_int64(row, 8);
    const std::string signatureBytes = BlobColumn(row, 9);
    if (sqlite3_column_int64(row, 10) != PictureChecksum(path, entry.identity, stage, height, width, signatureBytes))
        return false;
    const std::optional<TSignature> signature = DecodeSignature(
        reinterpret_cast<const unsigned char*>(signatureBytes.data()), static_cast<int>(signatureBytes.size()));
    // A row of stage None is a kept verdict that the picture cannot be analysed. Its outcome stays
    // empty, and Find returns a pointer to that empty outcome, which differs from the null for an
    // unknown file.
    const bool analysed = stage == static_cast<int>(TCCVStage::Full);
    const bool holdsTogether = analysed ? signature && height >= MinimumAnalysedSide && width >= MinimumAnalysedSide &&
            height <= INT32_MAX && width <= INT32_MAX
                                        : stage == static_cast<int>(TCCVStage::None);
    if (!holdsTogether || path.empty())
        return false;
    if (analysed)
        entry.outcome = PictureAnalysis{static_cast<int>(height), static_cast<int>(width), *signature};
    loaded_.insert_or_assign(std::move(path), entry);
    return true;
}

// A match row holds the earlier picture's catalogue index and the entries the
// two share, or -1 and 0 for a picture without a match.
bool AnalysisCacheFile::TakeMatchRow(sqlite3_stmt* row)
{
    std::string path = BlobColumn(row, 0);
    const std::string digest = BlobColumn(row, 1);
    const long long earlier = sqlite3_column_int64(row, 2), shared = sqlite3_column_int64(row, 3);
    if (sqlite3_column_int64(row, 4) != MatchChecksum(path, digest, earlier, shared))
        return false;
    // An index of 5 with MinimumSharedEntries shared is a match, and -1 with 0 is none. Mixed
    // pairs such as -1 with 3 fit neither case, and the row is passed over.
    const bool matched =
        earlier >= 0 && earlier < INT32_MAX && shared >= MinimumSharedEntries && shared <= SignatureLength;
    const bool unmatched = earlier == -1 && shared == 0;
    MatchEntry entry;
    // The digest's length has to be checked before the copy below, which writes into an array of
    // fixed size without a bound of its own.
    if (path.empty() || digest.size() != entry.digest.size() || !(matched || unmatched))
        return false;
    std::copy(digest.begin(), digest.end(), entry.digest.begin());
    if (matched)
        entry.match = Match{static_cast<int>(earlier), static_cast<int>(shared)};
    loadedMatches_.insert_or_assign(std::move(path), entry);
    return true;
}

// Fills both maps or, when the file fails on the way, leaves both empty and the database closed.
// Rows that are passed over do not count as such a failure.
void AnalysisCacheFile::Load()
{
    const std::optional<int> analysesPassedOver =
        ReadRows(database_,
                 "SELECT path, device, inode, size, modified_ns, changed_ns, stage, height, width, signature, checksum"
                 " FROM pictures",
                 [this](sqlite3_stmt* row) { return TakeAnalysisRow(row); });
    // Only a cache that could not be written to may lack the matches table.
    const std::optional<long long> hasMatches =
        Number("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'matches'");
    // A missing table gives a count of 0 passed over. A failed query also takes that branch, but
    // it leaves hasMatches empty, which the check below catches.
    const std::optional<int> matchesPassedOver = hasMatches == 1
        ? ReadRows(database_, "SELECT path, digest, earlier, shared, checksum FROM matches",
                   [this](sqlite3_stmt* row) { return TakeMatchRow(row); })
        : std::optional<int>(0);
    if (!analysesPassedOver || !hasMatches || !matchesPassedOver) {
        WarnUnusable();
        loaded_.clear();
        loadedMatches_.clear();
        Close();
        return;
    }
    // The row itself stays in the file; keeping a fresh analysis for the same path replaces it at
    // the save.
    if (*analysesPassedOver > 0)
        Warn("holds " + std::to_string(*analysesPassedOver) +
             " entries that do not hold together; those files are analysed afresh");
    if (*matchesPassedOver > 0)
        Warn("holds " + std::to_string(*matchesPassedOver) +
             " matches that do not hold together; those pictures are matched afresh");
}

// Takes no lock: loaded_ is filled during construction and not changed afterwards, so several
// threads may read it and the returned pointer lasts as long as this object. The counter is atomic
// because those threads raise it together; it counts successful lookups, so a file asked for twice
// counts twice.
const AnalysisOutcome* AnalysisCacheFile::Find(const std::string& path, const FileIdentity& identity) const
{
    const auto found = loaded_.find(path);
    if (found == loaded_.end() || !(found->second.identity == identity))
        return nullptr;
    ++found_;
    return &found->second.outcome;
}

// New entries go to kept_ and not to loaded_, so Find does not see them during this search.
// writable_ is read before the lock is taken, so the workers must be done before Save or the
// destructor changes it.
void AnalysisCacheFile::Keep(const std::string& path, const FileIdentity& identity, const AnalysisOutcome& outcome)
{
    if (!writable_)
        return;
    std::lock_guard lock(keptMutex_);
    kept_.emplace_back(path, Entry{identity, outcome});
}

const MatchOutcome* AnalysisCacheFile::FindMatch(const std::string& path, const AnalysesDigestValue& digest) const
{
    const auto found = loadedMatches_.find(path);
    // The stored match names the earlier picture by its catalogue index, which means something
    // only for the sequence of pictures it was made with. Comparing the digests ties it to that
    // sequence.
    if (found == loadedMatches_.end() || found->second.digest != digest)
        return nullptr;
    ++foundMatches_;
    return &found->second.match;
}

// Has no lock, unlike Keep, so calls must not overlap each other or Save.
void AnalysisCacheFile::KeepMatch(const std::string& path, const AnalysesDigestValue& digest, const MatchOutcome& match)
{
    if (writable_)
        keptMatches_.emplace_back(path, MatchEntry{digest, match});
}

void AnalysisCacheFile::DropGoneFilesUnder(const std::vector<std::string>& rows)
{
    if (!writable_)
        return;
    // Not a structured binding: clang 14, which builds the fuzz targets,
    // cannot capture one in a lambda.
    for (const auto& loaded : loaded_) {
        const std::string& path = loaded.first;
        // Compares plain bytes, so the "/" at the end of a row matters: "/a/" covers "/a/b.png"
        // but not "/ab/c.png", which "/a" would cover too.
        const bool covered =
            std::any_of(rows.begin(), rows.end(), [&path](const std::string& row) { return path.starts_with(row); });
        // The test for coverage comes first, so files outside the searched folders are not looked
        // up on disk, and their entries stay even if they are gone.
        if (covered && IsGone(path))
            goneFiles_.push_back(path);
    }
}

bool AnalysisCacheFile::DeleteGoneFiles()
{
    const auto bindPath = [](sqlite3_stmt* statement, const std::string& path) {
        sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    };
    return WriteRows(database_, "DELETE FROM pictures WHERE path = ?", goneFiles_, bindPath) &&
        WriteRows(database_, "DELETE FROM matches WHERE path = ?", goneFiles_, bindPath);
}

// Does nothing without a writable database, which includes a second call, since the first one ends
// in Close.
void AnalysisCacheFile::Save()
{
    if (!database_ || !writable_)
        return;
    std::lock_guard lock(keptMutex_);
    // Deleting comes before inserting, so a path that is in both lists keeps its new entry.
    const bool goneDeleted = DeleteGoneFiles();
    goneFiles_.clear();
    const bool analysesWritten = WriteRows(
        database_,
        "INSERT OR REPLACE INTO pictures"
        " (path, device, inode, size, modified_ns, changed_ns, stage, height, width, signature, checksum)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        kept_, [](sqlite3_stmt* statement, const std::pair<std::string, Entry>& kept) {
            const auto& [path, entry] = kept;
            const std::string signature = entry.outcome ? EncodeSignature(entry.outcome->Signature) : std::string();
            // The stage records whether there is an analysis. Without one, the sizes are 0 and the
            // signature is empty, and TakeAnalysisRow reads the row back as an empty outcome.
            const int stage = static_cast<int>(entry.outcome ? TCCVStage::Full : TCCVStage::None);
            const int height = entry.outcome ? entry.outcome->Height : 0,
                      width = entry.outcome ? entry.outcome->Width : 0;
            // Parameters count from 1, while the columns in TakeAnalysisRow count from 0.
            sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            const FileIdentity& identity = entry.identity;
            sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(identity.device));
            sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(identity.inode));
            sqlite3_bind_int64(statement, 4, identity.size);
            sqlite3_bind_int64(statement, 5, identity.modifiedNanoseconds);
            sqlite3_bind_int64(statement, 6, identity.changedNanoseconds);
            sqlite3_bind_int(statement, 7, stage);
            sqlite3_bind_int(statement, 8, height);
            sqlite3_bind_int(statement, 9, width);
            // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because `signature`
            // ends with this function, before WriteRows runs the step.
            sqlite3_bind_blob(statement, 10, signature.data(), static_cast<int>(signature.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 11, PictureChecksum(path, identity, stage, height, width, signature));
        });
    const bool matchesWritten = analysesWritten &&
        WriteRows(database_,
                  "INSERT OR REPLACE INTO matches (path, digest, earlier, shared, checksum) VALUES (?, ?, ?, ?, ?)",
                  keptMatches_, [](sqlite3_stmt* statement, const std::pair<std::string, MatchEntry>& kept) {
                      const auto& [path, entry] = kept;
                      const std::string digest(entry.digest.begin(), entry.digest.end());
                      // TakeMatchRow accepts exactly this pair, -1 and 0, for a picture without a
                      // match.
                      const int earlier = entry.match ? entry.match->earlierIndex : -1;
                      const int shared = entry.match ? entry.match->sharedEntries : 0;
                      sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
                      sqlite3_bind_blob(statement, 2, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
                      sqlite3_bind_int(statement, 3, earlier);
                      sqlite3_bind_int(statement, 4, shared);
                      sqlite3_bind_int64(statement, 5, MatchChecksum(path, digest, earlier, shared));
                  });
    kept_.clear();
    keptMatches_.clear();
    // After a failed write COMMIT is not tried, and Close rolls back, so the file keeps the
    // content it had before opening.
    if (!goneDeleted || !matchesWritten || !Execute("COMMIT"))
        Warn(std::string("could not be written (") + sqlite3_errmsg(database_) + "); the new analyses are not kept");
    Close();
}

std::uintmax_t AnalysisCacheFile::SizeOnDisk(const std::string& path)
{
    std::uintmax_t bytes = 0;
    // The empty ending stands for the database itself. Files that are not there add nothing: 4096
    // bytes of database with a journal of 512 give 4608.
    for (const char* ending : SideFileEndings) {
        struct stat info {};
        if (stat((path + ending).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            bytes += static_cast<std::uintmax_t>(info.st_size);
    }
    return bytes;
}

bool AnalysisCacheFile::Forget(const std::string& path)
{
    bool forgotten = true;
    // Goes on after a failure, so as many of the files as possible are removed. One that was not
    // there counts as removed, so forgetting a cache that does not exist succeeds.
    for (const char* ending : SideFileEndings)
        if (unlink((path + ending).c_str()) != 0 && errno != ENOENT)
            forgotten = false;
    return forgotten;
}

// May be called repeatedly, as the destructor does after a Save. The maps are left as they are, so
// earlier results can still be found.
void AnalysisCacheFile::Close()
{
    if (!database_)
        return;
    // Autocommit is off while a transaction is open; after a successful COMMIT it is on again and
    // there is nothing to undo.
    if (!sqlite3_get_autocommit(database_))
        Execute("ROLLBACK");
    // SQLite refuses to close a connection that still has statements, so each function here that
    // prepares one also finalizes it.
    sqlite3_close(database_);
    database_ = nullptr;
    writable_ = false;
}

}  // namespace orvanel
