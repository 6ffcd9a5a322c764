// Writes the game's icon at each size given, as the desktop wants it:
//   make_icons DIR 16 32 ...   writes DIR/<N>x<N>/apps/kwirl.png
//   make_icons DIR scalable    writes DIR/scalable/apps/kwirl.svg
// Run at build time; it draws the icon with the game's own drawing code.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "formats/icon.hpp"
#include "formats/screenshot.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons DIR SIZE...\n";
        return 2;
    }
    try {
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == "scalable") {
                const std::filesystem::path folder = std::filesystem::path(argv[1]) / "scalable" / "apps";
                std::filesystem::create_directories(folder);
                std::ofstream out(folder / "kwirl.svg", std::ios::binary);
                out << kwirl::gameIconSvg();
                if (!out.flush()) throw std::runtime_error("cannot write " + (folder / "kwirl.svg").string());
                continue;
            }
            const int size = std::stoi(argv[i]);
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
            std::filesystem::create_directories(folder);
            const kwirl::IconImage icon = kwirl::gameIcon(size);
            kwirl::writeRgbaPng((folder / "kwirl.png").string(), icon.size, icon.size, icon.rgba);
        }
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
