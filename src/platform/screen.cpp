#include "platform/screen.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/font.hpp"

namespace kwirl {

namespace {

// num / den rounded to the nearest integer, halves to even.
int roundHalfEven(long long num, long long den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    long long q = num / den;
    long long r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return static_cast<int>(q);
}

}  // namespace

Screen::Screen(ErrorTrap& errors)
    : errors_(errors),
      pixels_(static_cast<std::size_t>(screenWidth * screenHeight), 0),
      textCells_(static_cast<std::size_t>(textColumns * textModeRows)) {
    pixelsBlank_ = true;
    setGraphicsMode();
}

void Screen::setGraphicsMode() {
    clearPixels();
    penColour_ = 15;
    startMode(ScreenMode::graphics, 15);
    pixelsBlank_ = true;
}

void Screen::clearPixels() {
    if (!pixelsBlank_) std::fill(pixels_.begin(), pixels_.end(), 0);
}

void Screen::setTextMode() {
    std::fill(textCells_.begin(), textCells_.end(), TextCell{});
    startMode(ScreenMode::text, 7);
}

void Screen::startMode(ScreenMode mode, int foreground) {
    mode_ = mode;
    foreground_ = foreground;
    background_ = 0;
    viewport_.reset();
    window_.reset();
    resetDrawingState();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pendingWrap_ = false;
    touchRows(0, screenHeight - 1);
    commitChange();
}

void Screen::setColour(int foreground) { foreground_ = foreground; }

void Screen::setColour(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
}

bool Screen::requireGraphics() {
    if (mode_ == ScreenMode::graphics) return true;
    errors_.raise(errorCode::illegalFunctionCall);
    return false;
}

// Scale, turn and prefixes dropped; the pen back at the viewport's centre with half-pixel fractions.
void Screen::resetDrawingState() {
    drawingState_ = DrawingState{};
    penToViewportCentre();
}

void Screen::penToViewportCentre() {
    const Rect r = clipRect();
    penX_ = (r.x1 + r.x2) / 2;
    penY_ = (r.y1 + r.y2) / 2;
    fractionX_ = 128;
    fractionY_ = 128;
}

void Screen::setViewport(int x1, int y1, int x2, int y2, std::optional<int> fill, std::optional<int> border) {
    if (!requireGraphics()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 >= screenWidth || y2 >= screenHeight) {
        errors_.raise(errorCode::illegalFunctionCall);
        return;
    }
    viewport_.reset();  // the border box lies outside the new viewport
    if (border) {
        const int c = *border;
        pixelLine(x1 - 1, y1 - 1, x2 + 1, y1 - 1, c);
        pixelLine(x1 - 1, y2 + 1, x2 + 1, y2 + 1, c);
        pixelLine(x1 - 1, y1 - 1, x1 - 1, y2 + 1, c);
        pixelLine(x2 + 1, y1 - 1, x2 + 1, y2 + 1, c);
    }
    viewport_ = Rect{x1, y1, x2, y2};
    if (fill) {
        touchRows(y1, y2);
        for (int y = y1; y <= y2; ++y)
            std::fill_n(pixels_.begin() + y * screenWidth + x1, x2 - x1 + 1, static_cast<std::uint8_t>(*fill & 15));
    }
    resetDrawingState();
    commitChange();
}

void Screen::resetViewport() {
    if (!requireGraphics()) return;
    viewport_.reset();
    resetDrawingState();
}

void Screen::setWindow(int x1, int y1, int x2, int y2) {
    if (!requireGraphics()) return;
    if (x1 == x2 || y1 == y2) {
        errors_.raise(errorCode::illegalFunctionCall);
        return;
    }
    window_ = Rect{x1, y1, x2, y2};
}

void Screen::windowOff() { window_.reset(); }

void Screen::clearViewport() {
    if (mode_ == ScreenMode::text) {
        clearScreen();
        return;
    }
    const Rect r = clipRect();
    touchRows(r.y1, r.y2);
    for (int y = r.y1; y <= r.y2; ++y) std::fill_n(pixels_.begin() + y * screenWidth + r.x1, r.x2 - r.x1 + 1, 0);
    if (!viewport_) {
        cursorRow_ = 1;
        cursorColumn_ = 1;
        pendingWrap_ = false;
    }
    resetDrawingState();
    commitChange();
}

void Screen::clearScreen() {
    if (mode_ == ScreenMode::text) {
        std::fill(textCells_.begin(), textCells_.end(),
                  TextCell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
    } else {
        clearPixels();
    }
    touchRows(0, screenHeight - 1);
    resetDrawingState();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pendingWrap_ = false;
    commitChange();
    pixelsBlank_ = mode_ == ScreenMode::graphics;
}

int Screen::mapX(int x) const {
    const Rect v = clipRect();
    if (!window_) return v.x1 + x;
    if (v.x2 - v.x1 == window_->x2 - window_->x1) return v.x1 + x - window_->x1;
    return v.x1 + roundHalfEven(static_cast<long long>(x - window_->x1) * (v.x2 - v.x1), window_->x2 - window_->x1);
}

int Screen::mapY(int y) const {
    const Rect v = clipRect();
    if (!window_) return v.y1 + y;
    return v.y1 + roundHalfEven(static_cast<long long>(y - window_->y1) * (v.y2 - v.y1), window_->y2 - window_->y1);
}

int Screen::scaleX(int dx) const {
    if (!window_) return dx;
    const Rect v = clipRect();
    if (v.x2 - v.x1 == window_->x2 - window_->x1) return dx;
    return roundHalfEven(static_cast<long long>(dx) * (v.x2 - v.x1), window_->x2 - window_->x1);
}

int Screen::scaleY(int dy) const {
    if (!window_) return dy;
    const Rect v = clipRect();
    return roundHalfEven(static_cast<long long>(dy) * (v.y2 - v.y1), window_->y2 - window_->y1);
}

void Screen::commitChange() {
    pixelsBlank_ = false;
    ++generation_;
    for (int y = touchedTop_; y <= touchedBottom_; ++y) rowGeneration_[static_cast<std::size_t>(y)] = generation_;
    touchedTop_ = screenHeight;
    touchedBottom_ = -1;
}

RowBand Screen::rowsChangedSince(std::uint64_t generation) const {
    RowBand band;
    int y = 0;
    while (y < screenHeight && rowGeneration_[static_cast<std::size_t>(y)] <= generation) ++y;
    if (y == screenHeight) return band;
    band.top = y;
    int last = screenHeight - 1;
    while (rowGeneration_[static_cast<std::size_t>(last)] <= generation) --last;
    band.bottom = last + 1;
    return band;
}

void Screen::resolve(Coord p, int& x, int& y) const {
    if (p.fromPen) {
        x = penX_ + scaleX(p.x);
        y = penY_ + scaleY(p.y);
    } else {
        x = mapX(p.x);
        y = mapY(p.y);
    }
}

bool Screen::insideViewport(int x, int y) const {
    if (viewport_) return x >= viewport_->x1 && x <= viewport_->x2 && y >= viewport_->y1 && y <= viewport_->y2;
    return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
}

void Screen::fillRect(int left, int top, int right, int bottom, int colour) {
    if (left > right || top > bottom) return;
    touchRows(top, bottom);
    for (int y = top; y <= bottom; ++y) {
        std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * screenWidth;
        std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(colour & 15));
    }
}

void Screen::setPixel(int x, int y, int colour) {
    if (!insideViewport(x, y)) return;
    touchRows(y, y);
    pixels_[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(colour & 15);
}

void Screen::movePen(int x, int y, std::uint8_t fractionX, std::uint8_t fractionY) {
    penX_ = x;
    penY_ = y;
    fractionX_ = fractionX;
    fractionY_ = fractionY;
}

void Screen::point(Coord p, std::optional<int> colour) {
    if (!requireGraphics()) return;
    int x = 0;
    int y = 0;
    resolve(p, x, y);
    const int c = colour.value_or(foreground_);
    setPixel(x, y, c);
    movePen(x, y, 128, 128);
    penColour_ = c;
    commitChange();
}

void Screen::line(std::optional<Coord> from, Coord to, std::optional<int> colour, LineKind kind) {
    if (!requireGraphics()) return;
    int x0 = penX_;
    int y0 = penY_;
    if (from) resolve(*from, x0, y0);
    int x1 = 0;
    int y1 = 0;
    resolve(to, x1, y1);
    const int c = colour.value_or(foreground_);
    switch (kind) {
    case LineKind::line: pixelLine(x0, y0, x1, y1, c); break;
    case LineKind::box:
        pixelLine(x0, y0, x1, y0, c);
        pixelLine(x0, y1, x1, y1, c);
        pixelLine(x0, y0, x0, y1, c);
        pixelLine(x1, y0, x1, y1, c);
        break;
    case LineKind::filledBox: {
        const Rect clip = clipRect();
        fillRect(std::max(std::min(x0, x1), clip.x1), std::max(std::min(y0, y1), clip.y1),
                 std::min(std::max(x0, x1), clip.x2), std::min(std::max(y0, y1), clip.y2), c);
        break;
    }
    }
    movePen(x1, y1, 128, 128);
    penColour_ = c;
    commitChange();
}

void Screen::floodFill(Coord p, int paint, int border) {
    if (!requireGraphics()) return;
    int x = 0;
    int y = 0;
    resolve(p, x, y);
    movePen(x, y, 128, 128);
    penColour_ = paint;
    pixelFill(x, y, paint, border);
}

KeptPixels Screen::keepPixels(Coord c1, Coord c2) const {
    KeptPixels kept;
    if (mode_ != ScreenMode::graphics) return kept;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    resolve(c1, x1, y1);
    resolve(c2, x2, y2);
    const Rect clip = clipRect();
    kept.left = std::max(std::min(x1, x2), clip.x1);
    kept.top = std::max(std::min(y1, y2), clip.y1);
    kept.width = std::max(std::min(std::max(x1, x2), clip.x2) - kept.left + 1, 0);
    kept.height = std::max(std::min(std::max(y1, y2), clip.y2) - kept.top + 1, 0);
    if (kept.width == 0 || kept.height == 0) return KeptPixels{};
    kept.pixels.resize(static_cast<std::size_t>(kept.width) * static_cast<std::size_t>(kept.height));
    for (int r = 0; r < kept.height; ++r)
        std::copy_n(pixels_.begin() + (kept.top + r) * screenWidth + kept.left, kept.width,
                    kept.pixels.begin() + r * kept.width);
    return kept;
}

void Screen::putBack(const KeptPixels& kept) {
    if (mode_ != ScreenMode::graphics || kept.pixels.empty()) return;
    touchRows(kept.top, kept.top + kept.height - 1);
    for (int r = 0; r < kept.height; ++r)
        std::copy_n(kept.pixels.begin() + r * kept.width, kept.width,
                    pixels_.begin() + (kept.top + r) * screenWidth + kept.left);
    commitChange();
}

void Screen::pixelLine(int x0, int y0, int x1, int y1, int colour) {
    // A line wholly beyond one edge of the viewport sets no pixel: skip its walk.
    const Rect clip = clipRect();
    if (std::max(x0, x1) < clip.x1 || std::min(x0, x1) > clip.x2 || std::max(y0, y1) < clip.y1 ||
        std::min(y0, y1) > clip.y2)
        return;
    // A level or upright line is a run of pixels: set it whole, clipped.
    if (y0 == y1 || x0 == x1) {
        const int left = std::max(std::min(x0, x1), clip.x1);
        const int right = std::min(std::max(x0, x1), clip.x2);
        const int top = std::max(std::min(y0, y1), clip.y1);
        const int bottom = std::min(std::max(y0, y1), clip.y2);
        fillRect(left, top, right, bottom, colour);
        commitChange();
        return;
    }
    // Bresenham, both ends included.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        setPixel(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    commitChange();
}

namespace {

// Finds the edges of a fill's runs a block of pixels at a time: sixteen with
// SSE2 (every x86-64 processor has it), else eight in a 64-bit word. A pixel
// is closed to the fill when it has the border colour or is already marked
// as filled.
class FillScanner {
public:
    static constexpr std::uint8_t marked = 16;  // no colour has this value

    explicit FillScanner(std::uint8_t border)
        : border_(border),
#if defined(__SSE2__)
          borderBlock_(_mm_set1_epi8(static_cast<char>(border))),
          markBlock_(_mm_set1_epi8(static_cast<char>(marked)))
#else
          borderPattern_(lowBits * border)
#endif
    {
    }

    bool open(std::uint8_t p) const { return p != border_ && p != marked; }

    // In each search `row` is a row of screenWidth pixels. The last pixels
    // short of a whole block are read as the block that ends (or, searching
    // down, starts) with them, the pixels already searched masked out.

    // First x in [from, to] whose pixel is closed, or to + 1.
    int firstClosed(const std::uint8_t* row, int from, int to) const {
        int x = from;
        for (; x + block - 1 <= to; x += block)
            if (const unsigned c = closedMask(row + x)) return x + std::countr_zero(c);
        if (x > to) return to + 1;
        if (to >= block - 1) {
            const unsigned c = closedMask(row + to - (block - 1)) >> (x - (to - (block - 1)));
            return c != 0 ? x + std::countr_zero(c) : to + 1;
        }
        for (; x <= to; ++x)
            if (!open(row[x])) return x;
        return to + 1;
    }

    // First x in [from, to] whose pixel is open, or to + 1.
    int firstOpen(const std::uint8_t* row, int from, int to) const {
        int x = from;
        for (; x + block - 1 <= to; x += block)
            if (const unsigned o = ~closedMask(row + x) & wholeBlock) return x + std::countr_zero(o);
        if (x > to) return to + 1;
        if (to >= block - 1) {
            const unsigned o = (~closedMask(row + to - (block - 1)) & wholeBlock) >> (x - (to - (block - 1)));
            return o != 0 ? x + std::countr_zero(o) : to + 1;
        }
        for (; x <= to; ++x)
            if (open(row[x])) return x;
        return to + 1;
    }

    // Last x in [to, from], searching down from `from`, whose pixel is closed, or to - 1.
    int lastClosed(const std::uint8_t* row, int from, int to) const {
        int x = from;
        for (; x - (block - 1) >= to; x -= block)
            if (const unsigned c = closedMask(row + x - (block - 1))) return x - (block - 1) + highestBit(c);
        if (x < to) return to - 1;
        if (to + block - 1 < screenWidth) {
            const unsigned c = closedMask(row + to) & ((2U << (x - to)) - 1);
            return c != 0 ? to + highestBit(c) : to - 1;
        }
        for (; x >= to; --x)
            if (!open(row[x])) return x;
        return to - 1;
    }

private:
#if defined(__SSE2__)
    static constexpr int block = 16;

    // One bit for each of the block's pixels at p that is closed, p[0] the lowest.
    unsigned closedMask(const std::uint8_t* p) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, borderBlock_), _mm_cmpeq_epi8(v, markBlock_))));
    }
#else
    static constexpr int block = 8;
    static constexpr std::uint64_t lowBits = 0x0101010101010101ULL;
    static constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    static constexpr std::uint64_t markPattern = lowBits * marked;

    // The top bit of each byte of x that is zero, exactly (no borrow between bytes).
    static std::uint64_t zeroBytes(std::uint64_t x) { return ~(((x & ~highBits) + ~highBits) | x) & highBits; }

    // One bit for each of the block's pixels at p that is closed, p[0] the lowest.
    unsigned closedMask(const std::uint8_t* p) const {
        std::uint64_t v = 0;
        std::memcpy(&v, p, sizeof v);
        if constexpr (std::endian::native == std::endian::big) v = byteSwapped(v);
        const std::uint64_t flags = zeroBytes(v ^ borderPattern_) | zeroBytes(v ^ markPattern);
        // Gathers the eight top bits into the top byte: each lands on its own bit, so nothing carries.
        return static_cast<unsigned>((flags * 0x0002040810204081ULL) >> 56);
    }

    static std::uint64_t byteSwapped(std::uint64_t v) {
        std::uint64_t out = 0;
        for (int i = 0; i < 8; ++i) out = (out << 8) | ((v >> (8 * i)) & 0xFF);
        return out;
    }
#endif
    static constexpr unsigned wholeBlock = (1U << block) - 1;
    static int highestBit(unsigned bits) { return std::numeric_limits<unsigned>::digits - 1 - std::countl_zero(bits); }

    std::uint8_t border_;
#if defined(__SSE2__)
    __m128i borderBlock_;
    __m128i markBlock_;
#else
    std::uint64_t borderPattern_;
#endif
};

}  // namespace

void Screen::pixelFill(int x, int y, int paint, int border) {
    // Scanline fill of the 4-connected region of (x, y) made of every pixel
    // not of the border colour, pixels already of the paint colour included.
    // The region is first marked with a value that no colour has, which tells
    // the pixels already filled from those of the paint colour, then the marks
    // are painted; a fill painting in the border colour paints at once, its
    // paint closing the pixels as a mark would. An explicit stack keeps a fill
    // of the whole screen off the call stack.
    if (!insideViewport(x, y)) return;
    const auto borderIndex = static_cast<std::uint8_t>(border & 15);
    const auto paintIndex = static_cast<std::uint8_t>(paint & 15);
    if (pixel(x, y) == borderIndex) return;
    const FillScanner scan(borderIndex);
    const bool paintAtOnce = paintIndex == borderIndex;
    const std::uint8_t mark = paintAtOnce ? paintIndex : FillScanner::marked;
    const Rect clip = clipRect();
    fillStack_.clear();
    fillSpans_.clear();
    fillStack_.push_back({x, y});
    while (!fillStack_.empty()) {
        const FillSeed seed = fillStack_.back();
        fillStack_.pop_back();
        std::uint8_t* row = pixels_.data() + seed.y * screenWidth;
        if (!scan.open(row[seed.x])) continue;
        const int left = scan.lastClosed(row, seed.x - 1, clip.x1) + 1;
        const int right = scan.firstClosed(row, seed.x + 1, clip.x2) - 1;
        std::fill(row + left, row + right + 1, mark);
        if (paintAtOnce)
            touchRows(seed.y, seed.y);
        else
            fillSpans_.push_back({seed.y, left, right});
        // One seed for each run of open pixels next to this one, above and below.
        for (const int ny : {seed.y - 1, seed.y + 1}) {
            if (ny < clip.y1 || ny > clip.y2) continue;
            const std::uint8_t* next = pixels_.data() + ny * screenWidth;
            for (int px = scan.firstOpen(next, left, right); px <= right;
                 px = scan.firstOpen(next, scan.firstClosed(next, px + 1, right), right))
                fillStack_.push_back({px, ny});
        }
    }
    // Each marked run is painted whole: the runs never overlap, since a run
    // is marked only from open (unmarked) pixels.
    for (const FillSpan& span : fillSpans_) {
        touchRows(span.y, span.y);
        std::uint8_t* row = pixels_.data() + span.y * screenWidth;
        std::fill(row + span.left, row + span.right + 1, paintIndex);
    }
    commitChange();
}

const TextCell& Screen::textCell(int row, int column) const {
    return textCells_[static_cast<std::size_t>((row - 1) * textColumns + (column - 1))];
}

void Screen::locate(int row, int column) {
    const int rows = mode_ == ScreenMode::text ? textModeRows : graphicsTextRows;
    cursorRow_ = std::clamp(row, 1, rows);
    cursorColumn_ = std::clamp(column, 1, textColumns);
    pendingWrap_ = false;
}

namespace {

// Each font row byte spread over eight pixels: 0xFF where its bit is set,
// leftmost pixel from the highest bit.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned x = 0; x < 8; ++x)
            if (((bits >> (7 - x)) & 1U) != 0) {
                // The byte of pixel x is the x-th in memory, whichever end of the word that is.
                const unsigned shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
                masks[bits] |= std::uint64_t{0xFF} << shift;
            }
    return masks;
}
constexpr std::array<std::uint64_t, 256> rowMasks = makeRowMasks();

}  // namespace

void Screen::drawTextCellPixels(int row, int column, std::uint8_t character) {
    static_assert(glyphWidth == 8, "a glyph row is one byte of eight pixels");
    const int x0 = (column - 1) * glyphWidth;
    const int y0 = (row - 1) * glyphHeight;
    touchRows(y0, y0 + glyphHeight - 1);
    // The ink in every byte; a row's pixels are its mask of that (0 elsewhere).
    const std::uint64_t ink = std::uint64_t{0x0101010101010101} * static_cast<std::uint8_t>(foreground_ & 15);
    for (int y = 0; y < glyphHeight; ++y) {
        std::uint8_t* out = pixels_.data() + (y0 + y) * screenWidth + x0;
        const std::uint64_t cells = rowMasks[fontGlyphs[character][static_cast<std::size_t>(y)]] & ink;
        std::memcpy(out, &cells, sizeof cells);
    }
}

void Screen::putCharacter(std::uint8_t character) {
    const int rows = mode_ == ScreenMode::text ? textModeRows : graphicsTextRows;
    if (pendingWrap_) {
        pendingWrap_ = false;
        cursorColumn_ = 1;
        if (cursorRow_ < rows) ++cursorRow_;
    }
    if (mode_ == ScreenMode::text) {
        touchRows((cursorRow_ - 1) * glyphHeight, cursorRow_ * glyphHeight - 1);
        textCells_[static_cast<std::size_t>((cursorRow_ - 1) * textColumns + (cursorColumn_ - 1))] = TextCell{
            character, static_cast<std::uint8_t>(foreground_ & 31), static_cast<std::uint8_t>(background_ & 15)};
    } else {
        drawTextCellPixels(cursorRow_, cursorColumn_, character);
    }
    if (cursorColumn_ < textColumns)
        ++cursorColumn_;
    else
        pendingWrap_ = true;
}

void Screen::print(std::string_view text, bool lineEnd) {
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    if (lineEnd) {
        const int rows = mode_ == ScreenMode::text ? textModeRows : graphicsTextRows;
        pendingWrap_ = false;
        cursorColumn_ = 1;
        if (cursorRow_ < rows) ++cursorRow_;
    }
    commitChange();
}

void Screen::printNumber2(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%2d", value);
    std::string text(buffer);
    if (text.size() > 2) text = "%" + text;  // too wide for the field
    print(text, false);
}

void Screen::printSpaces(int count) {
    if (count > 0) print(std::string(static_cast<std::size_t>(count), ' '), false);
}

}  // namespace kwirl
