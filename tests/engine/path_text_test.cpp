/*
 * Pins three path helpers on literal strings: upper-casing, taking the folder and adding a
 * trailing slash.
 */
#include "engine/paths/PathText.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(PathText, UpperCasesOnlyAsciiLetters)
{
    // In ASCII the characters @, [, ` and { sit directly beside the letter ranges, so a bound
    // wrong by one would change them.
    EXPECT_EQ(UpperAsciiText("abc.Jpg_z@[`{"), "ABC.JPG_Z@[`{");
    EXPECT_EQ(UpperAsciiText("b\xC3\xA9p\xFF"), "B\xC3\xA9P\xFF");  // UTF-8 and stray bytes untouched
}

TEST(PathText, FolderOfAPath)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/a/b/c.jpg", "/a/b"}, {"/c.jpg", "/"}, {"c.jpg", "."}, {"a/c.jpg", "a"}, {"/a/b/", "/a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(PathText, AddsOneTrailingSlashWhereMissing)
{
    const struct {
        const char* path;
        const char* fixed;
    } cases[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"/", "/"}, {"", "/"}};
    for (const auto& c : cases)
        EXPECT_EQ(WithTrailingSlash(c.path), c.fixed) << c.path;
}

}  // namespace
}  // namespace orvanel
