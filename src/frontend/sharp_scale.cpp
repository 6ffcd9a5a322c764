#include "frontend/sharp_scale.hpp"

#include <algorithm>
#include <cstring>

namespace kwirl {

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Lanes = std::uint16_t __attribute__((vector_size(32)));

// Sixteen channels of a and b mixed by weight/256 of b (no sum exceeds 255 x 256 in the 16-bit lanes).
Bytes mixChannels(const std::uint8_t* a, const std::uint8_t* b, const Lanes& nearWeight, const Lanes& farWeight) {
    Bytes n;
    Bytes f;
    std::memcpy(&n, a, sizeof n);
    std::memcpy(&f, b, sizeof f);
    const Lanes sum = __builtin_convertvector(n, Lanes) * nearWeight + __builtin_convertvector(f, Lanes) * farWeight;
    return __builtin_convertvector(sum >> 8, Bytes);
}

// The rows a and b mixed into out, each 8-bit channel on its own, by
// weight/256 of b: one weight, or each pixel's own (`weights`: b's, one a
// channel). Each channel is (a x (256 - w) + b x w) / 256, rounded down.
void mixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight, const std::uint16_t* weights,
             std::uint32_t* out, std::size_t pixels) {
    const auto* near = reinterpret_cast<const std::uint8_t*>(a);
    const auto* far = reinterpret_cast<const std::uint8_t*>(b);
    auto* mixed = reinterpret_cast<std::uint8_t*>(out);
    const std::size_t channels = 4 * pixels;
    const Lanes whole = Lanes{} + 256;
    Lanes farWeight = Lanes{} + static_cast<std::uint16_t>(weight);
    std::size_t i = 0;
    for (; i + 16 <= channels; i += 16) {
        if (weights != nullptr) std::memcpy(&farWeight, weights + i, sizeof farWeight);
        const Bytes m = mixChannels(near + i, far + i, whole - farWeight, farWeight);
        std::memcpy(mixed + i, &m, sizeof m);
    }
    for (; i < channels; ++i) {
        const std::uint16_t w = weights != nullptr ? weights[i] : static_cast<std::uint16_t>(weight);
        mixed[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(near[i] * (256 - w) + far[i] * w) >> 8);
    }
}

}  // namespace

// Target pixel t of the fit samples the enlarged picture (pictureSize *
// factor pixels) at its centre, (t + 0.5) * enlarged / fitSize - 0.5, in
// 1/256 of a pixel; the two enlarged pixels round that point are picture
// pixels by the whole factor.
std::vector<SharpScaler::Tap> SharpScaler::taps(int fitSize, int pictureSize, int factor, int offset, int begin,
                                                int end) {
    std::vector<Tap> result;
    result.reserve(static_cast<std::size_t>(std::max(end - begin, 0)));
    const long long enlarged = static_cast<long long>(pictureSize) * factor;
    for (int t = begin; t < end; ++t) {
        const long long inFit = t - offset;
        long long at = ((2 * inFit + 1) * enlarged * 256) / (2LL * fitSize) - 128;
        at = std::clamp(at, 0LL, (enlarged - 1) * 256);
        const long long first = at >> 8;
        const long long second = std::min(first + 1, enlarged - 1);
        Tap tap;
        tap.near = static_cast<int>(first / factor);
        tap.far = static_cast<int>(second / factor);
        tap.weight = tap.near == tap.far ? 0 : static_cast<std::uint32_t>(at & 255);
        if (tap.weight == 0) tap.far = tap.near;
        result.push_back(tap);
    }
    return result;
}

void SharpScaler::prepare(const PictureFit& fit, int pictureWidth, int pictureHeight, int targetWidth,
                          int targetHeight) {
    pictureWidth_ = pictureWidth;
    const int factor = std::max(1, fit.wholeScale);
    columnBegin_ = std::clamp(fit.x, 0, targetWidth);
    columnEnd_ = std::clamp(fit.x + fit.width, columnBegin_, targetWidth);
    rowBegin_ = std::clamp(fit.y, 0, targetHeight);
    rowEnd_ = std::clamp(fit.y + fit.height, rowBegin_, targetHeight);
    columns_ = taps(fit.width, pictureWidth, factor, fit.x, columnBegin_, columnEnd_);
    rows_ = taps(fit.height, pictureHeight, factor, fit.y, rowBegin_, rowEnd_);
    nearRow_.assign(columns_.size(), 0);
    farRow_.assign(columns_.size(), 0);
    farColours_.assign(columns_.size(), 0);
    columnWeights_.clear();
    columnsMix_ = false;
    for (const Tap& tap : columns_) {
        columnWeights_.insert(columnWeights_.end(), 4, static_cast<std::uint16_t>(tap.weight));
        columnsMix_ = columnsMix_ || tap.weight != 0;
    }
}

RowSpan SharpScaler::targetRows(int top, int bottom) const {
    // The taps grow with the row: the span runs from the first row that
    // reaches the band to the last.
    RowSpan span{rowEnd_, rowEnd_};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Tap& tap = rows_[i];
        if (tap.far >= top && tap.near < bottom) {
            span.first = rowBegin_ + static_cast<int>(i);
            break;
        }
    }
    for (std::size_t i = rows_.size(); i-- > 0;) {
        const Tap& tap = rows_[i];
        if (tap.far >= top && tap.near < bottom) {
            span.last = rowBegin_ + static_cast<int>(i) + 1;
            break;
        }
    }
    if (span.last <= span.first) return {rowEnd_, rowEnd_};
    return span;
}

void SharpScaler::drawRow(const std::uint8_t* pictureRow, const std::array<std::uint32_t, 16>& colours,
                          std::uint32_t* out) {
    // Each column's two taps in their colours, then mixed by the column's
    // weight; a whole factor across has but one tap a column.
    if (!columnsMix_) {
        for (std::size_t x = 0; x < columns_.size(); ++x) out[x] = colours[pictureRow[columns_[x].near] & 15];
        return;
    }
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const Tap& tap = columns_[x];
        out[x] = colours[pictureRow[tap.near] & 15];
        farColours_[x] = colours[pictureRow[tap.far] & 15];
    }
    mixRows(out, farColours_.data(), 0, columnWeights_.data(), out, columns_.size());
}

void SharpScaler::draw(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& colours, RowSpan rows,
                       std::uint32_t* target, int pitch) {
    rows.first = std::max(rows.first, rowBegin_);
    rows.last = std::min(rows.last, rowEnd_);
    const std::size_t width = columns_.size();
    int nearShown = -1;  // the picture row now in nearRow_
    int farShown = -1;
    for (int y = rows.first; y < rows.last; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y - rowBegin_)];
        if (tap.near != nearShown) {
            if (tap.near == farShown) {
                nearRow_.swap(farRow_);
                farShown = -1;
            } else {
                drawRow(picture + static_cast<std::ptrdiff_t>(tap.near) * pictureWidth_, colours, nearRow_.data());
            }
            nearShown = tap.near;
        }
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch + columnBegin_;
        if (tap.weight == 0) {
            std::memcpy(out, nearRow_.data(), width * sizeof(std::uint32_t));
            continue;
        }
        if (tap.far != farShown) {
            drawRow(picture + static_cast<std::ptrdiff_t>(tap.far) * pictureWidth_, colours, farRow_.data());
            farShown = tap.far;
        }
        mixRows(nearRow_.data(), farRow_.data(), tap.weight, nullptr, out, width);
    }
}

}  // namespace kwirl
