#pragma once
// The signature of a picture: the positions of its 200 strongest Haar
// coefficients, split by sign.

#include <array>
#include <cstdint>
#include <span>

namespace orvanel {

inline constexpr int SignatureSide = 128;    // the grey picture and the matrix are 128 x 128
inline constexpr int SignatureLength = 200;  // kept coefficients at most
inline constexpr int SignatureEntryCount = 2 * SignatureSide * SignatureSide;  // position x sign

// One coefficient position: X is the row, Y the column, both 0..127.
struct TWaveletPoint {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    bool operator==(const TWaveletPoint&) const = default;
};

// Both position lists in one block: the positives, then the negatives, each in
// row-major order. Together they never hold more than 200 positions, so this
// keeps a picture's signature in about 400 bytes.
class TSignature {
public:
    void Clear() { positiveCount_ = negativeCount_ = 0; }
    void AddPositive(TWaveletPoint p) { points_[positiveCount_++] = p; }
    void AddNegative(TWaveletPoint p) { points_[positiveCount_ + negativeCount_++] = p; }

    // Views into this signature: never taken of a temporary, which would be
    // gone before the view is read.
    std::span<const TWaveletPoint> Positive() const& { return {points_.data(), positiveCount_}; }
    std::span<const TWaveletPoint> Negative() const& { return {points_.data() + positiveCount_, negativeCount_}; }
    std::span<const TWaveletPoint> Positive() const&& = delete;
    std::span<const TWaveletPoint> Negative() const&& = delete;
    int Size() const { return positiveCount_ + negativeCount_; }

    // An entry is a position together with its sign, as one number below
    // SignatureEntryCount: negatives occupy the upper half.
    static std::uint16_t Entry(TWaveletPoint p, bool negative)
    {
        return static_cast<std::uint16_t>((negative ? SignatureSide * SignatureSide : 0) + p.X * SignatureSide + p.Y);
    }

private:
    std::array<TWaveletPoint, SignatureLength> points_{};
    std::uint8_t positiveCount_ = 0;
    std::uint8_t negativeCount_ = 0;
};

}  // namespace orvanel
