// The toolchain's floor for the page's start: a program that does nothing
// but put one 640x480 picture into the page's canvas, built with the page's
// own compile and link settings (src/web/web.cmake) and packed into a page
// the same way (src/web/make_page.mjs, the page's own shell), so that what
// the page's start costs beyond it is the game's own.
#include <emscripten.h>

#include <cstdint>

namespace {

// The picture in the colours the game's title starts with (blue).
std::uint32_t picture[640 * 480];

}  // namespace

EM_JS(void, floorPaint, (const std::uint32_t* rgba, int width, int height), {
    const canvas = document.getElementById('screen');
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d', {alpha : false}).putImageData(new ImageData(pixels, width, height), 0, 0);
    window.kwirl = {state : 'playing', frames : 1, firstFrameAt : performance.now()};
});

int main() {
    for (std::uint32_t& pixel : picture) pixel = 0xFFAA0000U;
    floorPaint(picture, 640, 480);
    return 0;
}
