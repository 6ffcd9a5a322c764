// The screen's drawing by bit masks: a small region's flood fill worked out
// on one bit a pixel, and a mask of pixels set in one colour (a prepared
// glyph). Both draw exactly what the pixel by pixel operations draw.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/screen.hpp"

namespace kwirl {

namespace {

constexpr int maskBits = 32;

constexpr std::uint64_t lowBits = 0x0101010101010101ULL;
constexpr std::uint64_t highBits = 0x8080808080808080ULL;

// Eight pixels as one word, the first in the low byte.
std::uint64_t loadEight(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

void storeEight(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

// Each of eight bits spread over a byte: 0xFF where it is set, bit i in byte i.
constexpr std::array<std::uint64_t, 256> makeByteMasks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned i = 0; i < 8; ++i)
            if (((bits >> i) & 1U) != 0) masks[bits] |= std::uint64_t{0xFF} << (8 * i);
    return masks;
}
constexpr std::array<std::uint64_t, 256> byteMasks = makeByteMasks();

// The pixels of a row from p to p + count - 1 (count at most 32) that are
// not `border`, bit i for p[i]; with `wholeWords`, reading up to 31 bytes
// past them is allowed. Eight at a time: each byte equal to the border gets
// its top bit (exactly, no borrow between bytes), and the eight top bits are
// gathered into one byte by a multiplication whose partial products never
// overlap. Sixteen at a time where the processor compares bytes so.
std::uint32_t openBits(const std::uint8_t* p, int count, std::uint8_t border, bool wholeWords) {
    std::uint32_t closed = 0;
    int i = 0;
#if defined(__SSE2__)
    if (wholeWords) {
        const __m128i pattern = _mm_set1_epi8(static_cast<char>(border));
        for (; i < count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            closed |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, pattern))) << i;
        }
    }
#else
    const std::uint64_t pattern = lowBits * border;
    for (; wholeWords && i < count; i += 8) {
        const std::uint64_t x = loadEight(p + i) ^ pattern;
        const std::uint64_t equal = ~(((x & ~highBits) + ~highBits) | x) & highBits;
        closed |= static_cast<std::uint32_t>(((equal >> 7) * 0x0102040810204080ULL) >> 56) << i;
    }
#endif
    for (; i < count; ++i)
        if (p[i] == border) closed |= std::uint32_t{1} << i;
    const std::uint32_t inside = count == maskBits ? ~std::uint32_t{0} : (std::uint32_t{1} << count) - 1;
    return ~closed & inside;
}

// The runs of `open` that hold a bit of `seeds` (seeds within open): up by
// the carry of an addition, down by doubling steps that stop at closed bits.
std::uint32_t runsOf(std::uint32_t open, std::uint32_t seeds) {
    const std::uint64_t wide = open;
    const auto up = static_cast<std::uint32_t>(((wide + seeds) ^ wide) & wide) | seeds;
    std::uint32_t down = seeds;
    std::uint32_t pass = open;
    down |= pass & (down >> 1);
    pass &= pass >> 1;
    down |= pass & (down >> 2);
    pass &= pass >> 2;
    down |= pass & (down >> 4);
    pass &= pass >> 4;
    down |= pass & (down >> 8);
    pass &= pass >> 8;
    down |= pass & (down >> 16);
    return up | down;
}

// Sets p[i] to `ink` for each bit i of `bits`; with `wholeWords`, reading
// and writing back up to 31 bytes past the last one is allowed.
void paintBits(std::uint8_t* p, std::uint32_t bits, std::uint8_t ink, bool wholeWords) {
    if (!wholeWords) {
        for (; bits != 0; bits &= bits - 1) p[std::countr_zero(bits)] = ink;
        return;
    }
    const std::uint64_t inks = lowBits * ink;
    for (int i = 0; bits != 0; i += 8, bits >>= 8) {
        const std::uint32_t eight = bits & 0xFFU;
        if (eight == 0) continue;
        const std::uint64_t m = byteMasks[eight];
        storeEight(p + i, (loadEight(p + i) & ~m) | (inks & m));
    }
}

}  // namespace

void Screen::floodFillInBox(Coord p, int paint, int border, Coord c1, Coord c2) {
    if (!requireGraphics()) return;
    int x = 0;
    int y = 0;
    resolve(p, x, y);
    Rect box{};
    resolve(c1, box.x1, box.y1);
    resolve(c2, box.x2, box.y2);
    if (box.x1 > box.x2) std::swap(box.x1, box.x2);
    if (box.y1 > box.y2) std::swap(box.y1, box.y2);
    movePen(x, y, 128, 128);
    penColour_ = paint;
    if (!fillInsideBox(x, y, paint, border, box)) pixelFill(x, y, paint, border);
}

bool Screen::fillInsideBox(int x, int y, int paint, int border, Rect box) {
    // What pixelFill does when its seed is off the viewport or on the border: nothing.
    if (!insideViewport(x, y)) return true;
    const auto borderIndex = static_cast<std::uint8_t>(border & 15);
    if (pixel(x, y) == borderIndex) return true;
    const Rect clip = viewport_.value_or(Rect{0, 0, screenWidth - 1, screenHeight - 1});
    const Rect b{std::max(box.x1, clip.x1), std::max(box.y1, clip.y1), std::min(box.x2, clip.x2),
                 std::min(box.y2, clip.y2)};
    const int width = b.x2 - b.x1 + 1;
    const int height = b.y2 - b.y1 + 1;
    if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2 || width > maskBits || height > maskBits) return false;

    std::array<std::uint32_t, maskBits> open;  // uninitialised: only the box's rows are read
    std::array<std::uint32_t, maskBits> reached;
    std::array<bool, maskBits> oneRun;  // the row's open pixels are one run (or none)
    bool allOneRun = true;
    const std::size_t firstPixel = static_cast<std::size_t>(b.y1 * screenWidth + b.x1);
    // Words read past a row's end stay inside the screen's pixels but for the last rows.
    const bool wholeWords = firstPixel + static_cast<std::size_t>(height * screenWidth) + maskBits <= pixels_.size();
    for (int r = 0; r < height; ++r) {
        const std::uint32_t o = openBits(pixels_.data() + firstPixel + static_cast<std::size_t>(r * screenWidth), width,
                                         borderIndex, wholeWords);
        open[static_cast<std::size_t>(r)] = o;
        reached[static_cast<std::size_t>(r)] = 0;
        oneRun[static_cast<std::size_t>(r)] = ((o + (o & (0U - o))) & o) == 0;
        allOneRun = allOneRun && oneRun[static_cast<std::size_t>(r)];
    }
    const auto seedRow = static_cast<std::size_t>(y - b.y1);
    reached[seedRow] = oneRun[seedRow] ? open[seedRow] : runsOf(open[seedRow], std::uint32_t{1} << (x - b.x1));
    // Rows gain the runs next to what the row above (a sweep down) or below
    // (a sweep up) reached, until no pixel of the region is left beside one
    // reached. Where every row is one run, one sweep each way is all: a row
    // the sweep down left out can be reached only through the one above it.
    const auto rows = static_cast<std::size_t>(height);
    auto widen = [&](std::size_t r, std::uint32_t from) {
        const std::uint32_t seeds = from & open[r] & ~reached[r];
        if (seeds == 0) return;
        reached[r] = oneRun[r] ? open[r] : reached[r] | runsOf(open[r], seeds);
    };
    auto settled = [&] {
        for (std::size_t r = 0; r < rows; ++r) {
            const std::uint32_t beside = (r > 0 ? reached[r - 1] : 0U) | (r + 1 < rows ? reached[r + 1] : 0U);
            if ((beside & open[r] & ~reached[r]) != 0) return false;
        }
        return true;
    };
    for (std::size_t r = seedRow + 1; r < rows; ++r) widen(r, reached[r - 1]);
    for (std::size_t r = seedRow; r-- > 0;) widen(r, reached[r + 1]);
    while (!allOneRun && !settled()) {
        for (std::size_t r = 1; r < rows; ++r) widen(r, reached[r - 1]);
        for (std::size_t r = rows - 1; r-- > 0;) widen(r, reached[r + 1]);
    }
    // A region that touches an edge of the box inside the viewport may go on beyond it.
    const std::uint32_t leftEdge = b.x1 > clip.x1 ? 1U : 0U;
    const std::uint32_t rightEdge = b.x2 < clip.x2 ? std::uint32_t{1} << (width - 1) : 0U;
    if ((b.y1 > clip.y1 && reached[0] != 0) || (b.y2 < clip.y2 && reached[rows - 1] != 0)) return false;
    std::uint32_t anywhere = 0;
    int firstRow = height, lastRow = -1;
    for (std::size_t r = 0; r < rows; ++r) {
        anywhere |= reached[r];
        if (reached[r] == 0) continue;
        firstRow = std::min(firstRow, static_cast<int>(r));
        lastRow = static_cast<int>(r);
    }
    if ((anywhere & (leftEdge | rightEdge)) != 0) return false;

    const auto paintIndex = static_cast<std::uint8_t>(paint & 15);
    touchRows(b.y1 + firstRow, b.y1 + lastRow);
    for (std::size_t r = 0; r < rows; ++r)
        paintBits(pixels_.data() + firstPixel + r * screenWidth, reached[r], paintIndex, wholeWords);
    commitChange();
    return true;
}

void Screen::drawMask(int x, int y, std::span<const std::uint32_t> rows, int colour) {
    const Rect clip = viewport_.value_or(Rect{0, 0, screenWidth - 1, screenHeight - 1});
    const auto ink = static_cast<std::uint8_t>(colour & 15);
    // The mask's columns inside the viewport.
    const int from = std::max(clip.x1 - x, 0);
    const int to = std::min(clip.x2 - x, maskBits - 1);
    if (from > to) {
        commitChange();
        return;
    }
    const std::uint32_t columns =
        (to == maskBits - 1 ? ~std::uint32_t{0} : (std::uint32_t{2} << to) - 1) & ~((std::uint32_t{1} << from) - 1);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const int py = y + static_cast<int>(j);
        std::uint32_t bits = rows[j] & columns;
        if (py < clip.y1 || py > clip.y2 || bits == 0) continue;
        touchRows(py, py);
        // From the first column inside the viewport: the mask's column 0 may be off the row.
        const std::size_t first = static_cast<std::size_t>(py * screenWidth + x + from);
        paintBits(pixels_.data() + first, bits >> from, ink, first + maskBits <= pixels_.size());
    }
    commitChange();
}

}  // namespace kwirl
