/*
 * Checks the texts shown when a search ends: the elapsed time made from milliseconds, and the
 * summary with its exact padding and line ends.
 */
#include "SearchTexts.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(SearchTexts, ElapsedTimeKeepsTwoDigitsOfHours)
{
    EXPECT_EQ(FormatElapsed(0), "00:00:00");
    EXPECT_EQ(FormatElapsed(999), "00:00:00");
    EXPECT_EQ(FormatElapsed((3600 + 120 + 5) * 1000), "01:02:05");
    EXPECT_EQ(FormatElapsed(86400000 - 1), "23:59:59");
    // Hours wrap at 100, so 100 hours show as 00.
    EXPECT_EQ(FormatElapsed(100u * 3600 * 1000), "00:00:00");
    // 4,294,967 whole seconds are 1193 hours, 2 minutes and 47 seconds; 1193 % 100 = 93.
    EXPECT_EQ(FormatElapsed(0xffffffffu), "93:02:47");
}

TEST(SearchTexts, SummaryMessage)
{
    EXPECT_EQ(SearchSummaryMessage(false, "Total pictures scanned: 3 / 3", "Similar pictures found: 1",
                                   "Elapsed time: 00:00:00"),
              "Search finished." + std::string(36, ' ') +
                  "\n\r\n\rTotal pictures scanned: 3 / 3\n\rSimilar pictures found: 1\n\rElapsed time: 00:00:00\n\r");
    EXPECT_TRUE(SearchSummaryMessage(true, "", "", "").starts_with("Search interrupted. "));
}

}  // namespace
}  // namespace orvanel
