// The web page's .jpz reader: the page has no XML parser of Debian's to
// link (Expat and zlib are host libraries), so a .jpz is refused in words.
#include "formats/crossword_reader.hpp"

namespace kwirl {

FileReading readJpz(std::string_view) {
    FileReading reading;
    reading.refusal =
        "it is a Crossword Compiler .jpz file, which the web page does not read; kwirl on a computer "
        "plays it";
    return reading;
}

}  // namespace kwirl
