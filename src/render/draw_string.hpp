#pragma once
// The drawing-string language: short texts of one-letter commands that move
// the pen in screen pixels and draw a line for each move. Letters, digits,
// logos, the banner and the solution view's shapes are all drawn with it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "platform/screen.hpp"

namespace kwirl {

// Maps the 16-bit identifiers of variable references to the program's
// variables, so that a string can take a colour from a variable at the
// moment it is drawn.
class VariableRegistry {
public:
    static constexpr std::uint8_t integerType = 2;
    static constexpr std::uint8_t stringType = 3;

    void addInteger(std::uint16_t id, const std::int16_t* variable);
    void addString(std::uint16_t id, const std::string* variable);
    // The three bytes that refer to a registered integer variable: type, identifier low byte, high byte.
    std::string reference(const std::int16_t* variable) const;

    const std::int16_t* integer(std::uint16_t id) const;
    bool isString(std::uint16_t id) const;

private:
    std::map<std::uint16_t, const std::int16_t*> integers_;
    std::map<std::uint16_t, const std::string*> strings_;
};

// Interprets a drawing string from the pen. A malformed string stops at the
// faulty command, leaving what was drawn, and raises "Illegal function call"
// (a reference to a string variable: "Type mismatch").
void drawString(Screen& screen, ErrorTrap& errors, const VariableRegistry& variables, std::string_view commands);

}  // namespace kwirl
