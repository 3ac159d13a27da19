#pragma once
// A set of analysed pictures kept in one binary file, so that the matching
// benchmarks need not decode the pictures again.

#include "engine/signature/Signature.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct AnalysedPicture {
    int height = 0;  // one-eighth-scale size
    int width = 0;
    orvanel::TSignature signature;
};

// Writes a set of `count` pictures one at a time. Throws on failure.
class SignatureSetWriter {
public:
    SignatureSetWriter(const std::string& path, std::size_t count);
    void Write(const AnalysedPicture& picture);
    void Close();  // checks that everything reached the file

private:
    std::string path_;
    std::ofstream out_;
};

// Throws on failure.
void WriteSignatureSet(const std::string& path, const std::vector<AnalysedPicture>& pictures);
std::vector<AnalysedPicture> ReadSignatureSet(const std::string& path);
// The pictures of the set one at a time, never all in memory at once; at most `limit` of them.
void ForEachInSignatureSet(const std::string& path, std::size_t limit,
                           const std::function<void(const AnalysedPicture&)>& take);

}  // namespace bench
