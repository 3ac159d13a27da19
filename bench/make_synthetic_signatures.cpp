// Writes the signatures of synthetic photo-like pictures (the generator of the
// matcher's exactness test) to a signature set.
//
//   make_synthetic_signatures COUNT FILE [VARIANTS]
//
// With VARIANTS (1 to 4) the set holds COUNT x VARIANTS pictures: the COUNT
// generated ones, then the same pictures transposed, then with every
// coefficient's sign turned (as for the negative of the picture), then both.
// Each is the signature of a picture as photo-like as the first, for a quarter
// of the time it takes to make one: a million pictures need only 250,000
// through the generator.

#include "bench/SignatureSet.h"
#include "tests/support/SyntheticPhotos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

bench::AnalysedPicture Variant(const orvanel::test::SyntheticPicture& p, int variant)
{
    const bool transposed = variant & 1, negative = variant & 2;
    bench::AnalysedPicture out{transposed ? p.width : p.height, transposed ? p.height : p.width, {}};
    const auto place = [&](orvanel::TWaveletPoint point) {
        return transposed ? orvanel::TWaveletPoint{point.Y, point.X} : point;
    };
    // Row-major order within each list, as the signature keeps them.
    std::vector<orvanel::TWaveletPoint> positives, negatives;
    for (orvanel::TWaveletPoint point : p.signature.Positive())
        (negative ? negatives : positives).push_back(place(point));
    for (orvanel::TWaveletPoint point : p.signature.Negative())
        (negative ? positives : negatives).push_back(place(point));
    const auto rowMajor = [](orvanel::TWaveletPoint a, orvanel::TWaveletPoint b) {
        return a.X != b.X ? a.X < b.X : a.Y < b.Y;
    };
    std::sort(positives.begin(), positives.end(), rowMajor);
    std::sort(negatives.begin(), negatives.end(), rowMajor);
    for (orvanel::TWaveletPoint point : positives)
        out.signature.AddPositive(point);
    for (orvanel::TWaveletPoint point : negatives)
        out.signature.AddNegative(point);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_synthetic_signatures COUNT FILE [VARIANTS]\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int variants = argc > 3 ? std::atoi(argv[3]) : 1;
    if (count <= 0 || variants < 1 || variants > 4) {
        std::fprintf(stderr, "make_synthetic_signatures: COUNT above 0, VARIANTS from 1 to 4\n");
        return 2;
    }
    try {
        bench::SignatureSetWriter writer(argv[2], static_cast<std::size_t>(count) * variants);
        std::vector<orvanel::test::SyntheticPicture> made;
        made.reserve(variants > 1 ? count : 0);
        orvanel::test::ForEachSyntheticPhotoSignature(count, [&](const orvanel::test::SyntheticPicture& p) {
            writer.Write({p.height, p.width, p.signature});
            if (variants > 1)
                made.push_back(p);
        });
        for (int variant = 1; variant < variants; ++variant)
            for (const orvanel::test::SyntheticPicture& p : made)
                writer.Write(Variant(p, variant));
        writer.Close();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_synthetic_signatures: %s\n", error.what());
        return 1;
    }
    return 0;
}
