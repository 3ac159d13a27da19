// Writes the signatures of COUNT synthetic photo-like pictures (the generator
// of the matcher's exactness test) to a signature set, a batch at a time, so
// that a million of them never sit in memory at once.
//
//   make_synthetic_signatures COUNT FILE

#include "SignatureSet.h"
#include "SyntheticPhotos.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_synthetic_signatures COUNT FILE\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    try {
        bench::SignatureSetWriter writer(argv[2], static_cast<std::size_t>(count));
        orvanel::test::ForEachSyntheticPhotoSignature(count, [&writer](const orvanel::test::SyntheticPicture& p) {
            writer.Write({p.height, p.width, p.signature});
        });
        writer.Close();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_synthetic_signatures: %s\n", error.what());
        return 1;
    }
    return 0;
}
