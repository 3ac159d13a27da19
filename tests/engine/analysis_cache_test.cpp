// The analysis cache file: what it keeps comes back only for the same file as
// it was, and a file that cannot be trusted is never used blindly.

#include "engine/search/AnalysisCacheFile.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace orvanel {
namespace {

// The numbers follow from `seed` alone, so a test can rebuild what was kept by calling this again
// with the same seed. The 120 positive and 80 negative entries make 200 together. Each pair holds
// its own `k`, so no entry repeats within a loop, and `% 128` keeps the other half within 0 to
// 127: seed 7 starts with {14, 1}, seed 8 with {15, 1}.
PictureAnalysis SomeAnalysis(int seed)
{
    PictureAnalysis analysis{40 + seed, 30, {}};
    for (int k = 1; k <= 120; ++k)
        analysis.Signature.AddPositive({static_cast<std::uint8_t>((k * 7 + seed) % 128), static_cast<std::uint8_t>(k)});
    for (int k = 1; k <= 80; ++k)
        analysis.Signature.AddNegative({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>((k * 3 + seed) % 128)});
    return analysis;
}

// Two failures count as the same outcome, a failure and an analysis never do. The signatures are
// compared entry by entry in order, so the same entries in another order would count as different.
bool SameOutcome(const AnalysisOutcome& a, const AnalysisOutcome& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both are known to be alike here, so one test covers the two and the dereferences below are
    // valid.
    if (!a)
        return true;
    return a->Height == b->Height && a->Width == b->Width &&
        std::ranges::equal(a->Signature.Positive(), b->Signature.Positive()) &&
        std::ranges::equal(a->Signature.Negative(), b->Signature.Negative());
}

// Changes a database behind the cache's back, through a connection of its own. A missing file is
// created by the open, which the test with someone else's database relies on. A failed ASSERT
// leaves this helper only, and the calling test runs on.
void RunSql(const std::string& path, const std::string& statements)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    // The connection has to be gone before a test opens the cache, or its locks could make the
    // file look in use.
    sqlite3_close(database);
}

// Taking the warnings also clears them, so a second call tells only what has been warned of since
// the first. An empty string means there were none.
std::string JoinedWarnings(AnalysisCacheFile& cache)
{
    std::string joined;
    for (const std::string& warning : cache.TakeWarnings())
        joined += warning + "\n";
    return joined;
}

// Each test starts from a saved cache of its own with 51 entries, of which 50 are analyses and one
// is a failure, and two matches, one of them a kept "no match". The numbers expected below follow
// from these.
class AnalysisCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test::FolderRow(dir_) + "cache.db";
        // This cache ends with SetUp, so the file is free when the test opens it again.
        AnalysisCacheFile cache(path_);
        for (int k = 0; k < 50; ++k)
            cache.Keep("/pictures/" + std::to_string(k) + ".jpg", Identity(k), SomeAnalysis(k));
        cache.Keep("/pictures/broken.jpg", Identity(99), std::nullopt);
        cache.KeepMatch("/pictures/7.jpg", Digest(7), Match{3, 150});
        cache.KeepMatch("/pictures/8.jpg", Digest(8), std::nullopt);
        cache.Save();
        ASSERT_EQ(JoinedWarnings(cache), "");
    }
    // Gives each picture an identity of its own that can be made again from `k`. The first value
    // is the same for all, the others grow with `k`. The times are in nanoseconds, with digits
    // down to the last place, so rounding anywhere on the way to the file and back would show as a
    // miss.
    static FileIdentity Identity(int k)
    {
        return {2049u, 4242u + k, 1000 + k, 1'700'000'000'123'456'789LL + k, 1'700'000'100'000'000'000LL + k};
    }
    // The digest covers both the index and the analysis, here of a single picture, so different
    // `k` stand for different sets of earlier pictures.
    static AnalysesDigestValue Digest(int k)
    {
        AnalysesDigest digest;
        digest.Append(k, SomeAnalysis(k));
        return digest.Value();
    }

    QTemporaryDir dir_;
    std::string path_;
};

TEST_F(AnalysisCacheFileTest, GivesBackWhatWasKeptForTheSameFileOnly)
{
    AnalysisCacheFile cache(path_);
    EXPECT_EQ(JoinedWarnings(cache), "");
    // 50 analyses and the one failure: a picture that could not be analysed is an entry like any
    // other.
    EXPECT_EQ(cache.LoadedCount(), 51);
    const AnalysisOutcome* kept = cache.Find("/pictures/7.jpg", Identity(7));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(SameOutcome(*kept, SomeAnalysis(7)));
    // A null pointer means nothing is known of the file; a pointer to an empty outcome means it is
    // known to fail. The second spares a broken picture another attempt.
    const AnalysisOutcome* broken = cache.Find("/pictures/broken.jpg", Identity(99));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->has_value());

    // Any change of device, inode, size or either time, or another path, and the file is analysed afresh.
    FileIdentity changed = Identity(7);
    // The fields are split over two loops because a braced list needs one type, and pointers to
    // members of different types do not share one.
    for (auto field : {&FileIdentity::size, &FileIdentity::modifiedNanoseconds, &FileIdentity::changedNanoseconds}) {
        // Starting again from the true identity leaves just one field different at a time, so no
        // field can hide behind another.
        changed = Identity(7);
        ++(changed.*field);
        EXPECT_EQ(cache.Find("/pictures/7.jpg", changed), nullptr);
    }
    for (auto field : {&FileIdentity::device, &FileIdentity::inode}) {
        changed = Identity(7);
        ++(changed.*field);
        EXPECT_EQ(cache.Find("/pictures/7.jpg", changed), nullptr);
    }
    EXPECT_EQ(cache.Find("/pictures/renamed.jpg", Identity(7)), nullptr);
    // The two hits are 7.jpg and broken.jpg. The misses above add nothing.
    EXPECT_EQ(cache.FoundCount(), 2);

    // A match comes back for the same path and digest only.
    const MatchOutcome* match = cache.FindMatch("/pictures/7.jpg", Digest(7));
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->has_value());
    EXPECT_EQ((*match)->earlierIndex, 3);
    EXPECT_EQ((*match)->sharedEntries, 150);
    const MatchOutcome* none = cache.FindMatch("/pictures/8.jpg", Digest(8));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->has_value());
    // Path and digest are both in the cache, but not in the same row, so neither may be enough
    // alone.
    EXPECT_EQ(cache.FindMatch("/pictures/7.jpg", Digest(8)), nullptr);
    EXPECT_EQ(cache.FindMatch("/pictures/renamed.jpg", Digest(7)), nullptr);
    // The kept "no match" of 8.jpg counts as found too.
    EXPECT_EQ(cache.FoundMatchCount(), 2);
}

// A file without the matches table must still give its analyses. While it is read-only the table
// cannot be added, so matches are merely missing; once it can be written, the table is made and
// filled without losing the 51 entries.
TEST_F(AnalysisCacheFileTest, CacheWithoutMatchesIsUsedAndGetsThem)
{
    RunSql(path_, "DROP TABLE matches");
    chmod(path_.c_str(), 0444);
    {
        AnalysisCacheFile readOnly(path_);
        // Only this one warning is ruled out, as a read-only file rightly brings another.
        EXPECT_EQ(JoinedWarnings(readOnly).find("not a cache"), std::string::npos);
        EXPECT_NE(readOnly.Find("/pictures/7.jpg", Identity(7)), nullptr);
        EXPECT_EQ(readOnly.FindMatch("/pictures/7.jpg", Digest(7)), nullptr);
    }
    chmod(path_.c_str(), 0644);
    {
        AnalysisCacheFile cache(path_);
        EXPECT_EQ(JoinedWarnings(cache), "");
        EXPECT_NE(cache.Find("/pictures/7.jpg", Identity(7)), nullptr);
        cache.KeepMatch("/pictures/7.jpg", Digest(7), Match{5, 120});
        cache.Save();
    }
    AnalysisCacheFile again(path_);
    EXPECT_EQ(again.LoadedCount(), 51);
    ASSERT_NE(again.FindMatch("/pictures/7.jpg", Digest(7)), nullptr);
}

// A file of another version loses all its entries, matches included, but the file itself goes on
// being used. The count of 1 at the end shows that the old 51 are gone from disk, and the lack of
// a warning that the version was set right.
TEST_F(AnalysisCacheFileTest, AnotherVersionIsEmptiedAndFilledAnew)
{
    RunSql(path_, "PRAGMA user_version = " + std::to_string(AnalysisVersion + 1));
    {
        AnalysisCacheFile cache(path_);
        EXPECT_NE(JoinedWarnings(cache).find("another version"), std::string::npos);
        EXPECT_EQ(cache.Find("/pictures/7.jpg", Identity(7)), nullptr);
        EXPECT_EQ(cache.FindMatch("/pictures/7.jpg", Digest(7)), nullptr);
        cache.Keep("/pictures/new.jpg", Identity(1), SomeAnalysis(1));
        cache.Save();
    }
    AnalysisCacheFile again(path_);
    EXPECT_EQ(JoinedWarnings(again), "");
    EXPECT_EQ(again.LoadedCount(), 1);
    EXPECT_NE(again.Find("/pictures/new.jpg", Identity(1)), nullptr);
}

TEST_F(AnalysisCacheFileTest, ReadOnlyFileIsUsedButNotWritten)
{
    chmod(path_.c_str(), 0444);
    // Read before the cache opens the file, so that a change made by merely opening it would show
    // as well as one made by Save.
    const std::string before = test::ReadFile(path_);
    AnalysisCacheFile cache(path_);
    EXPECT_NE(JoinedWarnings(cache).find("cannot be written"), std::string::npos);
    EXPECT_NE(cache.Find("/pictures/7.jpg", Identity(7)), nullptr);
    cache.Keep("/pictures/new.jpg", Identity(1), SomeAnalysis(1));
    cache.Save();
    // Saving is passed over in silence, since the warning was already given on opening.
    EXPECT_EQ(JoinedWarnings(cache), "");
    EXPECT_EQ(test::ReadFile(path_), before);
}

// The first to open the file holds it. The second works as an empty cache, and what it keeps must
// not reach the file.
TEST_F(AnalysisCacheFileTest, FileInUseByAnotherSearchIsLeftAlone)
{
    AnalysisCacheFile first(path_);
    AnalysisCacheFile second(path_);
    EXPECT_NE(JoinedWarnings(second).find("in use by another search"), std::string::npos);
    EXPECT_EQ(second.Find("/pictures/7.jpg", Identity(7)), nullptr);
    second.Keep("/pictures/new.jpg", Identity(1), SomeAnalysis(1));
    second.Save();
    first.Save();
    EXPECT_EQ(JoinedWarnings(first), "");
    // `first` still exists here, so loading all 51 entries also shows that its Save let go of the
    // file.
    AnalysisCacheFile after(path_);
    EXPECT_EQ(after.Find("/pictures/new.jpg", Identity(1)), nullptr);
    EXPECT_EQ(after.LoadedCount(), 51);
}

TEST_F(AnalysisCacheFileTest, FilesThatCannotBeTrustedAreNotUsedNorChanged)
{
    const std::string good = test::ReadFile(path_);
    std::string damaged = good;
    // XOR with a value other than zero changes every byte it touches. The start of the file stays
    // whole, so it still passes for a database and the damage shows only further in.
    for (std::size_t k = 4096 + 100; k < damaged.size(); k += 7)  // pages after the first
        damaged[k] = static_cast<char>(damaged[k] ^ 0x5A);
    const std::string otherDatabase = test::FolderRow(dir_) + "other.db";
    RunSql(otherDatabase, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
    const struct {
        const char* what;
        std::string contents;
        const char* warning;
    } cases[] = {
        {"text file", "These are my holiday notes, not a database.\n", "is not a cache"},
        {"damaged database", damaged, "is damaged"},
        {"someone else's database", test::ReadFile(otherDatabase), "not an analysis cache"},
    };
    for (const auto& c : cases) {
        test::WriteFile(path_, c.contents);
        {
            AnalysisCacheFile cache(path_);
            EXPECT_NE(JoinedWarnings(cache).find(c.warning), std::string::npos) << c.what;
            EXPECT_EQ(cache.Find("/pictures/7.jpg", Identity(7)), nullptr) << c.what;
            cache.Keep("/pictures/new.jpg", Identity(1), SomeAnalysis(1));
            cache.Save();
        }
        // Keep and Save were both called, yet the file must be the same byte for byte: it may be
        // something the user cares about.
        EXPECT_EQ(test::ReadFile(path_), c.contents) << c.what;
    }
}

TEST_F(AnalysisCacheFileTest, EntriesThatDoNotHoldTogetherAreAnalysedAfresh)
{
    // The paths are stored as blobs, and SQLite never holds a text equal to a blob. Without the
    // CAST these updates would match no row and change nothing, with no error.
    RunSql(path_,
           "UPDATE pictures SET signature = x'0102ff' WHERE path = CAST('/pictures/3.jpg' AS BLOB);"
           "UPDATE pictures SET height = 2 WHERE path = CAST('/pictures/4.jpg' AS BLOB);"
           "UPDATE pictures SET stage = 7 WHERE path = CAST('/pictures/5.jpg' AS BLOB);");
    // Matches: a digest cut short, too few shared entries, more than a
    // signature holds, no match that claims shared entries; one sound but for
    // its checksum, as none made by hand is right.
    const struct {
        int picture;
        const char* values;
    } matches[] = {
        {10, "x'0102', 3, 150"}, {11, "?, 3, 99"}, {12, "?, 3, 201"}, {13, "?, -1, 120"}, {14, "?, 3, 100"},
    };
    for (const auto& m : matches) {
        std::string values = m.values;
        // A leading "?" stands for the picture's true digest, written as a blob literal, so that
        // the row is wrong only in the numbers after it. Picture 10 brings its own short digest
        // instead.
        if (values.starts_with('?')) {
            const AnalysesDigestValue digest = Digest(m.picture);
            std::string hex = "x'";
            for (std::uint8_t byte : digest) {
                char two[3];
                // Two digits for each byte, with a leading zero where needed: 10 becomes "0a".
                // Dropping the zero would shift or break the whole literal.
                std::snprintf(two, sizeof two, "%02x", byte);
                hex += two;
            }
            values.replace(0, 1, hex + "'");
        }
        // The last value, 0, is the checksum. Pictures 10 to 14 have no match from SetUp, so these
        // rows are added beside those of 7 and 8.
        RunSql(path_,
               "INSERT INTO matches VALUES (CAST('/pictures/" + std::to_string(m.picture) + ".jpg' AS BLOB), " +
                   values + ", 0)");
    }
    AnalysisCacheFile cache(path_);
    const std::string warnings = JoinedWarnings(cache);
    EXPECT_NE(warnings.find("3 entries that do not hold together"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("5 matches that do not hold together"), std::string::npos) << warnings;
    for (int k : {3, 4, 5})
        EXPECT_EQ(cache.Find("/pictures/" + std::to_string(k) + ".jpg", Identity(k)), nullptr) << k;
    // A bad row costs only itself; its neighbours stay usable.
    EXPECT_NE(cache.Find("/pictures/6.jpg", Identity(6)), nullptr);
    for (int k : {10, 11, 12, 13, 14})
        EXPECT_EQ(cache.FindMatch("/pictures/" + std::to_string(k) + ".jpg", Digest(k)), nullptr) << k;
    EXPECT_NE(cache.FindMatch("/pictures/7.jpg", Digest(7)), nullptr);
}

// SQLite has no XOR operator, hence the sum in the statements. For the match kept with 150 shared
// entries it gives (150 | 1) - (150 & 1) = 151 - 0 = 151, which is still between 100 and 200 and
// so passes every check of range.
TEST_F(AnalysisCacheFileTest, EntriesWithBitsFlippedAreAnalysedAfresh)
{
    // One bit flipped (as x | b - x & b) in a signature, a size, an identity
    // and a match: each entry still holds together, only its checksum tells.
    RunSql(path_,
           "UPDATE pictures SET signature = CAST(substr(signature, 1, 10) ||"
           " char((unicode(substr(signature, 11, 1)) | 1) - (unicode(substr(signature, 11, 1)) & 1)) ||"
           " substr(signature, 12) AS BLOB) WHERE path = CAST('/pictures/3.jpg' AS BLOB);"
           "UPDATE pictures SET width = (width | 4) - (width & 4) WHERE path = CAST('/pictures/4.jpg' AS BLOB);"
           "UPDATE pictures SET inode = (inode | 1024) - (inode & 1024) WHERE path = CAST('/pictures/5.jpg' AS BLOB);"
           "UPDATE matches SET shared = (shared | 1) - (shared & 1) WHERE path = CAST('/pictures/7.jpg' AS BLOB);");
    AnalysisCacheFile cache(path_);
    const std::string warnings = JoinedWarnings(cache);
    EXPECT_NE(warnings.find("3 entries that do not hold together"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("1 matches that do not hold together"), std::string::npos) << warnings;
    for (int k : {3, 4})
        EXPECT_EQ(cache.Find("/pictures/" + std::to_string(k) + ".jpg", Identity(k)), nullptr) << k;
    // The row now holds the flipped inode, so the true identity would miss it in any case. Asking
    // with the same bit flipped shows that the entry itself was turned away.
    FileIdentity flipped = Identity(5);
    flipped.inode ^= 1024;
    EXPECT_EQ(cache.Find("/pictures/5.jpg", flipped), nullptr);
    EXPECT_NE(cache.Find("/pictures/6.jpg", Identity(6)), nullptr);
    EXPECT_EQ(cache.FindMatch("/pictures/7.jpg", Digest(7)), nullptr);
}

TEST_F(AnalysisCacheFileTest, ReadOnlyFileLockedByAnotherProgramIsSaidToBeInUse)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Only after the lock is taken, since the other connection needs to open the file for writing
    // to get it. The cache then meets a file that is both read-only and locked, and must not take
    // the failed read for damage.
    chmod(path_.c_str(), 0444);
    {
        AnalysisCacheFile cache(path_);
        const std::string warnings = JoinedWarnings(cache);
        EXPECT_EQ(warnings.find("is not a cache or is damaged"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find("in use"), std::string::npos) << warnings;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A picture rewritten in place with another's bytes of the same size, its
// modification time put back to the nanosecond, and a folder deleted and made
// again with other pictures of the same sizes and times: only the change time
// tells them from what was analysed.
TEST(AnalyseThroughCache, RewrittenFilesWithTheirTimesPutBackAreAnalysedAfresh)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    const std::string a = test::Encoded(test::PatternPicture(200, 150, 3), "BMP"),
                      c = test::Encoded(test::PatternPicture(200, 150, 8), "BMP");
    // Uncompressed pictures of equal measures give files of equal size; were they not, the size
    // alone would betray the change.
    ASSERT_EQ(a.size(), c.size());
    const std::string rewritten = root + "a.bmp", recreated = root + "tree/b.bmp";
    QDir().mkpath(QString::fromStdString(root + "tree"));
    test::WriteFile(rewritten, a);
    test::WriteFile(recreated, a);
    struct stat before {
    }, beforeRecreated{};
    ::stat(rewritten.c_str(), &before);
    ::stat(recreated.c_str(), &beforeRecreated);
    {
        AnalysisCacheFile cache(root + "cache.db");
        AnalyseThroughCache(rewritten, &cache);
        AnalyseThroughCache(recreated, &cache);
        cache.Save();
    }
    test::WriteFile(root + "c.bmp", c);
    // Analysed without a cache, this is what both changed files must give later.
    const AnalysisOutcome ofC = AnalysePicture(root + "c.bmp");
    ASSERT_TRUE(ofC);
    // If the two pictures gave the same outcome, a stale entry could not be told from a fresh
    // analysis.
    ASSERT_FALSE(SameOutcome(ofC, AnalysePicture(rewritten)));

    ::usleep(20000);  // a change time the clock can tell from the first
    // "r+b" writes over the old bytes without truncating or replacing the file, so inode and size
    // stay as they were.
    std::FILE* file = std::fopen(rewritten.c_str(), "r+b");
    std::fwrite(c.data(), 1, c.size(), file);
    std::fclose(file);
    QDir(QString::fromStdString(root + "tree")).removeRecursively();
    QDir().mkpath(QString::fromStdString(root + "tree"));
    test::WriteFile(recreated, c);
    // Access and modification time can be set at will, but the change time cannot: setting the
    // others moves it to the present.
    for (const auto& [path, status] : {std::pair{rewritten, before}, std::pair{recreated, beforeRecreated}}) {
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    struct stat after {};
    ::stat(rewritten.c_str(), &after);
    // These make sure the disguise worked, so that the change time is left as the only difference.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    AnalysisCacheFile cache(root + "cache.db");
    EXPECT_TRUE(SameOutcome(AnalyseThroughCache(rewritten, &cache), ofC));
    EXPECT_TRUE(SameOutcome(AnalyseThroughCache(recreated, &cache), ofC));
    // Neither old entry was taken, so the right outcomes above come from new analyses.
    EXPECT_EQ(cache.FoundCount(), 0);
}

TEST(AnalyseThroughCache, KeepsAnalysesAndFailuresOfReadableFilesOnly)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    test::SavePicture(test::PatternPicture(400, 300, 3), root + "a.jpg");
    test::WriteFile(root + "broken.jpg", "no picture here");
    AnalysisCacheFile cache(root + "cache.db");
    const AnalysisOutcome fresh = AnalyseThroughCache(root + "a.jpg", &cache);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(SameOutcome(fresh, AnalysePicture(root + "a.jpg")));
    EXPECT_FALSE(AnalyseThroughCache(root + "broken.jpg", &cache));
    EXPECT_FALSE(AnalyseThroughCache(root + "missing.jpg", &cache));
    cache.Save();

    AnalysisCacheFile reopened(root + "cache.db");
    // a.jpg and broken.jpg. The file that does not exist has no identity to keep a failure under,
    // so a picture that turns up there later is not held to be broken.
    EXPECT_EQ(reopened.LoadedCount(), 2);
    EXPECT_TRUE(SameOutcome(AnalyseThroughCache(root + "a.jpg", &reopened), fresh));
    EXPECT_EQ(reopened.FoundCount(), 1);
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// Only entries of files that are certainly gone, under the folders searched,
// leave the cache; matches kept for them go with them.
TEST(AnalysisCacheFileGoneFiles, LeaveOnlyUnderTheFoldersSearched)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    const std::string cacheFile = root + "cache.db";
    for (const char* folder : {"a", "a/deeper", "b"})
        ASSERT_EQ(mkdir((root + folder).c_str(), 0700), 0);
    const std::vector<std::string> files = {"a/kept.jpg", "a/gone.jpg", "a/deeper/gone.jpg", "b/gone.jpg"};
    {
        AnalysisCacheFile cache(cacheFile);
        for (std::size_t k = 0; k < files.size(); ++k) {
            test::WriteFile(root + files[k], "picture");
            // The file has to be written first, as a path without a file has no identity to
            // dereference.
            cache.Keep(root + files[k], *IdentityOfPath(root + files[k]), SomeAnalysis(static_cast<int>(k)));
            // All four share one digest, so only the path tells their matches apart.
            cache.KeepMatch(root + files[k], AnalysesDigestValue{}, std::nullopt);
        }
        cache.Save();
    }
    // Starts at 1 to leave a/kept.jpg in place.
    for (std::size_t k = 1; k < files.size(); ++k)
        ASSERT_EQ(std::remove((root + files[k]).c_str()), 0);
    {
        AnalysisCacheFile cache(cacheFile);
        // The row ends in "/", as searched folders do. Folders below it count as searched too,
        // which a/deeper/gone.jpg checks.
        cache.DropGoneFilesUnder({root + "a/"});
        cache.Save();
        EXPECT_EQ(JoinedWarnings(cache), "");
    }
    AnalysisCacheFile after(cacheFile);
    EXPECT_EQ(after.LoadedCount(), 2);  // a/kept.jpg, and b/gone.jpg, whose folder was not searched
    EXPECT_EQ(after.LoadedMatchCount(), 2);
    EXPECT_NE(after.FindMatch(root + "b/gone.jpg", AnalysesDigestValue{}), nullptr);
    EXPECT_EQ(after.FindMatch(root + "a/gone.jpg", AnalysesDigestValue{}), nullptr);
}

// Both calls look at files by name and never open a database, so plain text will do for the
// contents. A cache that does not exist has size 0, and forgetting it succeeds.
TEST(AnalysisCacheFileOnDisk, SizeCountsTheSideFilesAndForgetRemovesThem)
{
    QTemporaryDir dir;
    const std::string cacheFile = test::FolderRow(dir) + "cache.db";
    EXPECT_EQ(AnalysisCacheFile::SizeOnDisk(cacheFile), 0u);
    EXPECT_TRUE(AnalysisCacheFile::Forget(cacheFile));
    test::WriteFile(cacheFile, std::string(1000, 'c'));
    test::WriteFile(cacheFile + "-journal", std::string(24, 'j'));
    // 1000 bytes of cache and 24 of journal.
    EXPECT_EQ(AnalysisCacheFile::SizeOnDisk(cacheFile), 1024u);
    EXPECT_TRUE(AnalysisCacheFile::Forget(cacheFile));
    EXPECT_EQ(AnalysisCacheFile::SizeOnDisk(cacheFile), 0u);
    // SQLite takes a journal of this name as belonging to the database beside it, so one left
    // behind could be applied to a later cache.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cacheFile + "-journal")));
}

}  // namespace
}  // namespace orvanel
