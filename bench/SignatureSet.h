#pragma once
// A set of analysed pictures kept in one binary file, so that the matching
// benchmarks need not decode the pictures again.

#include "Signature.h"

#include <string>
#include <vector>

namespace bench {

struct AnalysedPicture {
    int height = 0;  // one-eighth-scale size
    int width = 0;
    orvanel::TSignature signature;
};

// Throws on failure.
void WriteSignatureSet(const std::string& path, const std::vector<AnalysedPicture>& pictures);
std::vector<AnalysedPicture> ReadSignatureSet(const std::string& path);

}  // namespace bench
