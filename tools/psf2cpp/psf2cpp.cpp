// Build-time converter: turns the console's 8x16 PSF1 font (gzip-compressed,
// with a Unicode table) into a C++ source file holding the 256 glyph bitmaps
// in code page order and the first Unicode code point of each glyph.
//
//   psf2cpp INPUT.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readGzip(const char* path) {
    std::vector<std::uint8_t> data;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return data;
    std::array<std::uint8_t, 4096> chunk{};
    int got = 0;
    while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    gzclose(file);
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: psf2cpp INPUT.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    const std::vector<std::uint8_t> psf = readGzip(argv[1]);
    // PSF1: magic 0x36 0x04, mode, bytes per glyph.
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04) {
        std::fprintf(stderr, "psf2cpp: %s is not a PSF1 font\n", argv[1]);
        return 1;
    }
    const int mode = psf[2];
    const int height = psf[3];
    const int glyphCount = (mode & 0x01) ? 512 : 256;
    if (height != 16 || psf.size() < 4u + static_cast<std::size_t>(glyphCount) * 16u) {
        std::fprintf(stderr, "psf2cpp: %s is not an 8x16 font\n", argv[1]);
        return 1;
    }
    std::array<char32_t, 256> unicode{};
    for (int i = 0; i < 256; ++i) unicode[static_cast<std::size_t>(i)] = static_cast<char32_t>(i);
    if (mode & 0x02) {
        // Unicode table: per glyph a list of 16-bit code points ending in 0xFFFF;
        // 0xFFFE starts a sequence, which we do not need.
        std::size_t pos = 4u + static_cast<std::size_t>(glyphCount) * 16u;
        for (int glyph = 0; glyph < glyphCount && pos + 1 < psf.size(); ++glyph) {
            bool first = true;
            while (pos + 1 < psf.size()) {
                const unsigned value = psf[pos] | (psf[pos + 1] << 8);
                pos += 2;
                if (value == 0xFFFF) break;
                if (value == 0xFFFE) first = false;
                if (first && glyph < 256) {
                    unicode[static_cast<std::size_t>(glyph)] = static_cast<char32_t>(value);
                    first = false;
                }
            }
        }
    }
    std::ofstream out(argv[2]);
    out << "// Generated at build time from the console font; do not edit.\n"
           "#include \"platform/font.hpp\"\n\nnamespace kwirl {\n\n"
           "const std::array<GlyphBitmap, 256> fontGlyphs = {{\n";
    for (int glyph = 0; glyph < 256; ++glyph) {
        out << "    {{";
        for (int row = 0; row < 16; ++row) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X",
                          psf[4 + static_cast<std::size_t>(glyph) * 16 + static_cast<std::size_t>(row)]);
            out << buf << (row < 15 ? ", " : "");
        }
        out << "}},\n";
    }
    out << "}};\n\nconst std::array<char32_t, 256> fontUnicode = {{\n";
    for (int glyph = 0; glyph < 256; ++glyph) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(unicode[static_cast<std::size_t>(glyph)]));
        out << "    " << buf << ",\n";
    }
    out << "}};\n\n}  // namespace kwirl\n";
    return out ? 0 : 1;
}
