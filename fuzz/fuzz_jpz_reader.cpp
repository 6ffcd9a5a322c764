// Arbitrary bytes read as a .jpz crossword (plain XML or zipped) (see fuzz_reader_checks.hpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_reader_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kwirl::fuzz::checkReading("fuzz_jpz_reader", kwirl::readJpz(bytes));
    return 0;
}
