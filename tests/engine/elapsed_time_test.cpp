/*
 * Pins down how milliseconds become hh:mm:ss: parts of a second are dropped, and the hours start
 * again from 00 at 100.
 */
#include "engine/search/ElapsedTime.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(ElapsedTime, KeepsTwoDigitsOfHours)
{
    EXPECT_EQ(FormatElapsed(0), "00:00:00");
    EXPECT_EQ(FormatElapsed(999), "00:00:00");
    EXPECT_EQ(FormatElapsed((3600 + 120 + 5) * 1000), "01:02:05");
    EXPECT_EQ(FormatElapsed(86400000 - 1), "23:59:59");
    EXPECT_EQ(FormatElapsed(100u * 3600 * 1000), "00:00:00");
    // 4,294,967 whole seconds are 1193 hours, 2 minutes and 47 seconds; 1193 leaves 93.
    EXPECT_EQ(FormatElapsed(0xffffffffu), "93:02:47");
}

}  // namespace
}  // namespace orvanel
