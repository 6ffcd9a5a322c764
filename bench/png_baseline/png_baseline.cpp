// The yardstick of bench/headless.sh: a process that does nothing but write
// a 640x480 screenshot of a blank screen with the game's own PNG writer.
//   png_baseline FILE.png
#include <exception>
#include <iostream>

#include "frontend/screenshot.hpp"
#include "platform/frame.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: png_baseline FILE.png\n";
        return 2;
    }
    kwirl::Frame frame;
    frame.width = kwirl::screenWidth;
    frame.height = kwirl::screenHeight;
    frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
    try {
        kwirl::writePng(argv[1], frame);
    } catch (const std::exception& error) {
        std::cerr << "png_baseline: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
