#pragma once
// The picture drawn sharp into a window's 32-bit pixels (frontend/picture_fit.hpp:
// enlarged by a whole factor pixel for pixel, the remaining fraction with
// linear filtering), for all of it or only the window rows that show a band
// of the picture's rows. A band drawn gives the very pixels a whole drawing
// gives those rows: each window pixel depends only on its own taps.
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/picture_fit.hpp"

namespace kwirl {

// A run of rows [first, last); empty when first >= last.
struct RowSpan {
    int first = 0;
    int last = 0;
    bool empty() const { return first >= last; }
    bool operator==(const RowSpan&) const = default;
};

class SharpScaler {
public:
    // Prepares the drawing of a pictureWidth x pictureHeight picture placed
    // by `fit` in a target of targetWidth x targetHeight pixels.
    void prepare(const PictureFit& fit, int pictureWidth, int pictureHeight, int targetWidth, int targetHeight);

    // The target rows that show the picture's rows [top, bottom), within the target.
    RowSpan targetRows(int top, int bottom) const;

    // The target rows and columns of the picture, within the target.
    RowSpan pictureRows() const { return {rowBegin_, rowEnd_}; }
    RowSpan pictureColumns() const { return {columnBegin_, columnEnd_}; }

    // Draws the target rows `rows` (within pictureRows) of the picture, one
    // colour index a pixel row by row, coloured by `colours` (any 32-bit
    // format of four 8-bit channels), into the target's pixels (pitch:
    // pixels from one row to the next). Only the picture's columns are drawn.
    void draw(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& colours, RowSpan rows,
              std::uint32_t* target, int pitch);

private:
    // Where one target pixel on an axis takes its colour: from picture pixel
    // `near`, mixed with `far` by weight/256 (weight 0: `near` alone).
    struct Tap {
        int near = 0;
        int far = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int fitSize, int pictureSize, int factor, int offset, int begin, int end);
    void drawRow(const std::uint8_t* pictureRow, const std::array<std::uint32_t, 16>& colours, std::uint32_t* out);

    int pictureWidth_ = 0;
    int rowBegin_ = 0;
    int rowEnd_ = 0;
    int columnBegin_ = 0;
    int columnEnd_ = 0;
    std::vector<Tap> columns_;  // for target columns columnBegin_..columnEnd_
    std::vector<Tap> rows_;     // for target rows rowBegin_..rowEnd_
    std::vector<std::uint32_t> nearRow_;
    std::vector<std::uint32_t> farRow_;
    std::vector<std::uint32_t> farColours_;     // a row's far taps, for drawRow
    std::vector<std::uint16_t> columnWeights_;  // each column's weight, once for each of its four channels
    bool columnsMix_ = false;                   // some column mixes two picture pixels
};

}  // namespace kwirl
