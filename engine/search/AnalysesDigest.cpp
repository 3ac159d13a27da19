/*
 * Chains BLAKE2s digests of 16 bytes: the constructor hashes the two version numbers, and Append
 * hashes the value so far with one more picture and puts the result in its place.
 */
#include "engine/search/AnalysesDigest.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

namespace orvanel {

namespace {

// Takes the number's bytes in the machine's own order and at the width of its type, so callers fix
// that width: another width gives another digest.
template <typename Number> void AddNumber(QCryptographicHash& hash, Number number)
{
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    hash.addData(QByteArrayView(bytes, sizeof bytes));
}

void Finish(QCryptographicHash& hash, AnalysesDigestValue& value)
{
    const QByteArrayView result = hash.resultView();
    std::copy_n(result.begin(), value.size(), value.begin());
}

}  // namespace

AnalysesDigest::AnalysesDigest()
{
    QCryptographicHash hash(QCryptographicHash::Blake2s_128);
    AddNumber(hash, std::int32_t{AnalysisVersion});
    AddNumber(hash, std::int32_t{MatchingVersion});
    Finish(hash, value_);
}

// Each step digests the one before together with the picture, so the value
// stands for the whole sequence up to it.
void AnalysesDigest::Append(int catalogueIndex, const std::optional<PictureAnalysis>& outcome)
{
    QCryptographicHash hash(QCryptographicHash::Blake2s_128);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(value_.data()), value_.size()));
    AddNumber(hash, std::int32_t{catalogueIndex});
    // Sets a picture without an analysis apart from one with it.
    AddNumber(hash, std::uint8_t{outcome.has_value()});
    if (outcome) {
        AddNumber(hash, std::int32_t{outcome->Height});
        AddNumber(hash, std::int32_t{outcome->Width});
        for (const auto list : {outcome->Signature.Positive(), outcome->Signature.Negative()}) {
            // Each list's length goes first, so moving a position from the positives to the
            // negatives changes the digest.
            AddNumber(hash, static_cast<std::uint16_t>(list.size()));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(list.data()), list.size_bytes()));
        }
    }
    Finish(hash, value_);
}

}  // namespace orvanel
