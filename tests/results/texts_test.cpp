/*
 * Pins the exact wording and number formats shown to the user, along with the widths of the path
 * columns. The functions are called directly with fixed values, and separators are passed in as
 * arguments, so these results do not depend on the system's locale. The expected strings are
 * compared byte for byte, including double spaces and the order of line break characters.
 */
#include "results/FileActionTexts.h"
#include "results/NumberText.h"
#include "results/PreviewTexts.h"
#include "results/ResultColumns.h"
#include "engine/errors/Error.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(NumberText, WholeNumbersWithGroupSeparators)
{
    EXPECT_EQ(FormatWholeNumber(0, ","), "0");
    EXPECT_EQ(FormatWholeNumber(1, ","), "1");
    EXPECT_EQ(FormatWholeNumber(100, ","), "100");
    EXPECT_EQ(FormatWholeNumber(999.5, ","), "1,000");  // halves away from zero
    EXPECT_EQ(FormatWholeNumber(56.49, ","), "56");
    EXPECT_EQ(FormatWholeNumber(1234567, "."), "1.234.567");
    // The separator may be several bytes long; here it is a no-break space in UTF-8. The expected
    // literal is split because the digits after \xA0 would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(FormatWholeNumber(123456, "\xC2\xA0"),
              "123\xC2\xA0"
              "456");
    EXPECT_EQ(FormatWholeNumber(-2.5, ","), "-3");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatWholeNumber(-0.4, ","), "0");
}

TEST(PreviewTexts, CaptionAndPercentage)
{
    EXPECT_EQ(PreviewCaption("photo.jpg", 220, 290, 17 * 1024, "."), "JPG  220 x 290  17 KB");
    EXPECT_EQ(PreviewCaption("b.JPEG", 1, 2, 100, "."), "JPEG  1 x 2  100 B");
    // 1572864 bytes is 1.5 * 1048576; megabytes get two decimals, while kilobytes are whole
    // numbers.
    EXPECT_EQ(PreviewCaption("c.jpeg", 4000, 3000, 1572864, ","), "JPEG  4000 x 3000  1,50 MB");
    // Today's photo types go by their names, whatever the extension.
    EXPECT_EQ(PreviewCaption("IMG_1.HEIC", 3024, 4032, 2 * 1048576, "."), "HEIC  3024 x 4032  2.00 MB");
    EXPECT_EQ(PreviewCaption("a.heif", 1, 2, 100, "."), "HEIC  1 x 2  100 B");
    EXPECT_EQ(PreviewCaption("a.webp", 1, 2, 100, "."), "WebP  1 x 2  100 B");
    EXPECT_EQ(PreviewCaption("a.tif", 1, 2, 100, "."), "TIFF  1 x 2  100 B");
    EXPECT_EQ(PreviewCaption("a.jxl", 1, 2, 100, "."), "JPEG XL  1 x 2  100 B");
    EXPECT_EQ(PreviewCaption("a.NEF", 1, 2, 100, "."), "RAW  1 x 2  100 B");
    EXPECT_EQ(PictureTypeText(".hidden.jpg"), "JPG");
    // Only the part after the last dot counts.
    EXPECT_EQ(PictureTypeText("a.jp.png"), "PNG");
    EXPECT_EQ(PictureTypeText("x.b\xC3\xA9p"), "B\xC3\xA9P");  // only ASCII letters change
    EXPECT_EQ(PictureTypeText("noextension"), "");
    EXPECT_EQ(SimilarityPercentText(56, ","), "56%");
    EXPECT_EQ(SimilarityPercentText(100, ","), "100%");
}

TEST(FileActionTexts, MessagesNameTheFileAndTheCode)
{
    EXPECT_EQ(CannotFindFileMessage("a.jpg"), "Cannot find this file:\n\ra.jpg");
    EXPECT_EQ(DeleteConfirmationMessage("a.jpg"), "Do you really want to delete\n\ra.jpg");
    EXPECT_EQ(UserMessage(Error(ErrorKind::DeleteFailed, "a.jpg", 13)), "Cannot delete file a.jpg\n\rError code = 13");
    EXPECT_EQ(UserMessage(Error(ErrorKind::MoveFailed, "a.jpg", 17)), "Cannot move file a.jpg\n\rError code = 17");
    EXPECT_EQ(MovedSuccessfullyMessage("a.jpg"), "a.jpg moved successfully");
    EXPECT_EQ(MoveFolderDialogCaption("a.jpg"), "Move a.jpg to selected folder");
    // The code is printed as an unsigned 32-bit number, so -1 becomes 2^32 - 1.
    EXPECT_EQ(ErrorCodeText(-1), "Error code = 4294967295");  // unsigned, no grouping
}

TEST(ResultColumns, PathColumnsShareTheRestWithinBounds)
{
    struct Case {
        int client, similarity, first, second;
    };
    // Each path column gets half of what the similarity column leaves, held between 100 and 800.
    // For 781 and 80 that is 701, split into 351 and 350; for 200 and 80 the half is 60, raised to
    // 100.
    for (const Case& c : std::initializer_list<Case>{
             {781, 80, 351, 350},  // the first takes the odd pixel
             {780, 80, 350, 350},
             {200, 80, 100, 100},  // never below the minimum
             {0, 80, 100, 100},
             {2000, 100, 800, 800},  // never above the maximum
             {1700, 100, 800, 800},
             {1000, 50, 475, 475},
         }) {
        EXPECT_EQ(PathColumnWidths(c.client, c.similarity), std::make_pair(c.first, c.second)) << c.client;
    }
}

}  // namespace
}  // namespace orvanel
