#pragma once
// The display: a 640x480 screen of 16 colour indexes with an 80x30 text grid
// printed over it, and the 80x25 text screen of the end. It knows nothing of
// the game; it offers the graphics and text operations the game draws with.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"

namespace kwirl {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int graphicsTextRows = 30;
inline constexpr int textColumns = 80;
inline constexpr int textModeRows = 25;

enum class ScreenMode { graphics, text };

// A point given to a graphics operation: absolute (in the current
// coordinates) or an offset from the pen.
struct Coord {
    int x = 0;
    int y = 0;
    bool fromPen = false;
};
inline constexpr Coord at(int x, int y) { return {x, y, false}; }
inline constexpr Coord fromPen(int dx, int dy) { return {dx, dy, true}; }

enum class LineKind { line, box, filledBox };

// What drawing strings keep between calls; reset by setting or clearing a
// viewport and by setting the screen mode.
struct DrawingState {
    int scale = 0;  // 0: unset (the same as 4)
    bool turned = false;
    float cosine = 1.0F;
    float sine = 0.0F;
    bool noDraw = false;  // prefix B: the next move does not draw
    bool noMove = false;  // prefix N: the next move leaves the pen where it was
};

// One cell of the text screen.
struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;  // 0-31, 16-31 blink
    std::uint8_t background = 0;  // 0-15, shown modulo 8
    bool operator==(const TextCell&) const = default;
};

// A band of whole pixel rows of the screen, [top, bottom); empty when top
// == bottom. In text mode the rows are those of the 640x400 picture.
struct RowBand {
    int top = 0;
    int bottom = 0;
    bool empty() const { return top >= bottom; }
    bool operator==(const RowBand&) const = default;
};

// A box of the screen's pixels as they were when kept, to be put back.
struct KeptPixels {
    int left = 0, top = 0, width = 0, height = 0;  // in screen pixels
    std::vector<std::uint8_t> pixels;              // row by row
};

class Screen {
public:
    explicit Screen(ErrorTrap& errors);

    // Modes.
    void setGraphicsMode();
    void setTextMode();
    ScreenMode mode() const { return mode_; }

    // Colours: the foreground is used by text and by operations given no colour.
    void setColour(int foreground);
    void setColour(int foreground, int background);
    int foreground() const { return foreground_; }

    // Viewport, in absolute pixels; later coordinates count from its corner.
    void setViewport(int x1, int y1, int x2, int y2, std::optional<int> fill = std::nullopt,
                     std::optional<int> border = std::nullopt);
    void resetViewport();
    // Logical coordinates (x1, y1)-(x2, y2), y downward, over the viewport.
    void setWindow(int x1, int y1, int x2, int y2);
    void windowOff();
    // Clears the viewport to colour 0 (without a viewport: the whole screen
    // and the text cursor to row 1, column 1).
    void clearViewport();
    // Clears the whole screen and homes the text cursor.
    void clearScreen();

    // Graphics primitives, in the current coordinates. A missing colour is the foreground.
    void point(Coord p, std::optional<int> colour = std::nullopt);
    void line(std::optional<Coord> from, Coord to, std::optional<int> colour = std::nullopt,
              LineKind kind = LineKind::line);
    void floodFill(Coord p, int paint, int border);
    // The same fill, quicker when its region lies inside the box of corners
    // c1 and c2 (at most 32 pixels each way): the box is only a hint, a
    // region that reaches its edge is filled whole all the same.
    void floodFillInBox(Coord p, int paint, int border, Coord c1, Coord c2);
    // The pixels of the box of corners c1 and c2, clipped to the viewport, as they are now.
    KeptPixels keepPixels(Coord c1, Coord c2) const;
    // Sets the kept pixels again where they were taken, whatever the viewport is now.
    void putBack(const KeptPixels& kept);

    // Text, on the text grid: opaque cells, not clipped by the viewport.
    void locate(int row, int column);
    void print(std::string_view text, bool lineEnd);
    void printNumber2(int value);  // right-aligned in two cells
    void printSpaces(int count);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

    // Pixel-level access for drawing strings and for the frontends.
    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * screenWidth + x)]; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    const TextCell& textCell(int row, int column) const;
    const std::vector<TextCell>& textCells() const { return textCells_; }

    // The pen: an absolute screen pixel, with the sub-pixel fractions of turned moves.
    int penX() const { return penX_; }
    int penY() const { return penY_; }
    std::uint8_t penFractionX() const { return fractionX_; }
    std::uint8_t penFractionY() const { return fractionY_; }
    void movePen(int x, int y, std::uint8_t fractionX, std::uint8_t fractionY);
    int penColour() const { return penColour_; }
    void setPenColour(int colour) { penColour_ = colour; }
    DrawingState& drawingState() { return drawingState_; }
    const DrawingState& drawingState() const { return drawingState_; }

    // Absolute-pixel drawing, clipped to the viewport.
    bool insideViewport(int x, int y) const;
    void pixelLine(int x0, int y0, int x1, int y1, int colour);
    void pixelFill(int x, int y, int paint, int border);
    // Sets the pixels of a mask of at most 32 columns to `colour`, clipped to
    // the viewport: bit i of rows[j] is the pixel (x + i, y + j).
    void drawMask(int x, int y, std::span<const std::uint32_t> rows, int colour);

    // Raises "Illegal function call" and returns false in text mode.
    bool requireGraphics();

    // Grows with every change of what the screen shows.
    std::uint64_t generation() const { return generation_; }
    // The rows whose pixels (or text cells) were drawn after the screen's
    // generation was `generation`: the band from the first such row to the
    // last. A row drawn again with what it had counts as drawn.
    RowBand rowsChangedSince(std::uint64_t generation) const;

private:
    struct Rect {
        int x1, y1, x2, y2;
    };
    // The viewport, or the whole screen without one.
    Rect clipRect() const { return viewport_.value_or(Rect{0, 0, screenWidth - 1, screenHeight - 1}); }
    int mapX(int x) const;
    int mapY(int y) const;
    int scaleX(int dx) const;
    int scaleY(int dy) const;
    void resolve(Coord p, int& x, int& y) const;
    void setPixel(int x, int y, int colour);
    // pixelFill inside the box, when the region stays off the box's edge; false when it does not, nothing drawn.
    bool fillInsideBox(int x, int y, int paint, int border, Rect box);
    // Sets every pixel of the rectangle [left, right] x [top, bottom], already
    // clipped; nothing when it is empty.
    void fillRect(int left, int top, int right, int bottom, int colour);
    // Rows the operation under way draws, clipped to the screen (inline: a
    // line's every pixel tells its row).
    void touchRows(int top, int bottom) {
        touchedTop_ = std::min(touchedTop_, std::max(top, 0));
        touchedBottom_ = std::max(touchedBottom_, std::min(bottom, screenHeight - 1));
    }
    // Ends an operation: the screen's generation grows, and the rows it drew take it.
    void commitChange();
    // Sets every pixel to colour 0, unless no operation drew since they all were.
    void clearPixels();
    void resetDrawingState();
    // What both modes start with, the picture or the text aside: `mode`, the
    // colour `foreground` on black, no viewport or window, the drawing state
    // and the text cursor reset, the whole screen drawn.
    void startMode(ScreenMode mode, int foreground);
    void penToViewportCentre();
    void putCharacter(std::uint8_t character);
    void drawTextCellPixels(int row, int column, std::uint8_t character);

    ErrorTrap& errors_;
    ScreenMode mode_ = ScreenMode::graphics;
    std::vector<std::uint8_t> pixels_;
    std::vector<TextCell> textCells_;
    struct FillSeed {
        int x, y;
    };
    std::vector<FillSeed> fillStack_;  // kept between fills for its storage
    struct FillSpan {
        int y, left, right;
    };
    std::vector<FillSpan> fillSpans_;  // the runs a fill marked, painted at its end
    int foreground_ = 15;
    int background_ = 0;
    std::optional<Rect> viewport_;
    std::optional<Rect> window_;
    int penX_ = 0;
    int penY_ = 0;
    std::uint8_t fractionX_ = 128;
    std::uint8_t fractionY_ = 128;
    int penColour_ = 15;
    DrawingState drawingState_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool pendingWrap_ = false;
    std::uint64_t generation_ = 0;
    std::array<std::uint64_t, screenHeight> rowGeneration_{};  // the generation that last drew each row
    int touchedTop_ = screenHeight;                            // the rows drawn since the last change ended
    int touchedBottom_ = -1;
    // Every pixel is colour 0 and no operation drew since: a clear has nothing to do.
    bool pixelsBlank_ = false;
};

}  // namespace kwirl
