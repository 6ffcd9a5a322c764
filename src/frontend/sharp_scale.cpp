#include "frontend/sharp_scale.hpp"

#include <algorithm>
#include <cstring>

namespace kwirl {

namespace {

// a and b mixed by weight/256 of b, each 8-bit channel on its own.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t evenLanes = (((a & 0x00FF00FFU) * keep + (b & 0x00FF00FFU) * weight) >> 8) & 0x00FF00FFU;
    const std::uint32_t oddLanes =
        ((((a >> 8) & 0x00FF00FFU) * keep + ((b >> 8) & 0x00FF00FFU) * weight)) & 0xFF00FF00U;
    return evenLanes | oddLanes;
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
    for (const Tap& tap : columns_) {
        const std::uint32_t near = colours[pictureRow[tap.near] & 15];
        *out++ = tap.weight == 0 ? near : mix(near, colours[pictureRow[tap.far] & 15], tap.weight);
    }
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
        for (std::size_t x = 0; x < width; ++x) out[x] = mix(nearRow_[x], farRow_[x], tap.weight);
    }
}

}  // namespace kwirl
