/*
 * Runs drawing strings against the screen: each call makes one Interpreter, which reads the text
 * left to right and turns moves into lines from the pen. Reading position and failure flag last
 * for one call, while scale, turn and the pending B and N flags sit in the screen's drawing state
 * and carry over to later strings. Colours and counts may come from registered variables, looked
 * up when the command is reached.
 */
#include "render/draw_string.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>

namespace kwirl {

// Keeps the address only, so the variable must stay alive and in place while strings can refer to
// it. Registering an identifier again replaces the earlier entry.
void VariableRegistry::addInteger(std::uint16_t id, const std::int16_t* variable) { integers_[id] = variable; }

void VariableRegistry::addString(std::uint16_t id, const std::string* variable) { strings_[id] = variable; }

namespace {

// Low byte first, the order the interpreter reads back: integer identifier 0x1234 gives the bytes
// 2, 0x34, 0x12. The "=" before them is not included.
std::string referenceBytes(std::uint8_t type, std::uint16_t id) {
    return std::string{static_cast<char>(type), static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
}

}  // namespace

// Searches by address; a variable registered under two identifiers gets the lower one, and an
// unregistered one gives an empty string.
std::string VariableRegistry::reference(const std::int16_t* variable) const {
    for (const auto& [id, pointer] : integers_)
        if (pointer == variable) return referenceBytes(integerType, id);
    return {};
}

const std::int16_t* VariableRegistry::integer(std::uint16_t id) const {
    const auto it = integers_.find(id);
    return it == integers_.end() ? nullptr : it->second;
}

bool VariableRegistry::isString(std::uint16_t id) const { return strings_.count(id) != 0; }

namespace {

// Plain range comparisons accept any char value, negative ones included, and do not depend on the
// locale.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class Interpreter {
public:
    Interpreter(Screen& screen, ErrorTrap& errors, const VariableRegistry& variables, std::string_view text)
        : screen_(screen), errors_(errors), variables_(variables), text_(text) {}

    void run() {
        if (!screen_.requireGraphics()) return;
        while (!failed_) {
            skipBlanks();
            if (pos_ >= text_.size()) return;
            const char command = upper(text_[pos_++]);
            switch (command) {
            case 'U': move(0, -1); break;
            case 'D': move(0, 1); break;
            case 'L': move(-1, 0); break;
            case 'R': move(1, 0); break;
            case 'E': move(1, -1); break;
            case 'F': move(1, 1); break;
            case 'G': move(-1, 1); break;
            case 'H': move(-1, -1); break;
            // B and N draw nothing themselves; they wait for the next completed move, even across
            // a colour or scale command or the end of the string.
            case 'B': state().noDraw = true; break;
            case 'N': state().noMove = true; break;
            case 'C': colour(); break;
            case 'S': scale(); break;
            case 'T': turn(); break;
            case 'P': paint(); break;
            default: fail(errorCode::illegalFunctionCall); break;
            }
        }
    }

private:
    DrawingState& state() { return screen_.drawingState(); }

    // Ends the loop in run() once the current command returns, so callers must return at once
    // after it.
    void fail(int code) {
        failed_ = true;
        errors_.raise(code);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    }

    // True when no argument follows: the string ends or a letter comes next.
    bool argumentMissing() {
        skipBlanks();
        // Lets "u d5" move up by 1. Anything else, a stray comma for example, counts as an
        // argument and then fails in number().
        return pos_ >= text_.size() || isLetter(text_[pos_]);
    }

    // A number, a signed number or a variable reference.
    std::optional<int> number() {
        skipBlanks();
        if (pos_ >= text_.size()) {
            fail(errorCode::illegalFunctionCall);
            return std::nullopt;
        }
        if (text_[pos_] == '=') return reference();
        int sign = 1;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            if (text_[pos_] == '-') sign = -1;
            ++pos_;
            skipBlanks();
        }
        int value = 0;
        int digits = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            // Counts digits, not size: 9999 passes, but 00001 is refused. This also keeps the
            // value far from overflow.
            if (++digits > 4) {
                fail(errorCode::illegalFunctionCall);
                return std::nullopt;
            }
            value = value * 10 + (text_[pos_++] - '0');
        }
        if (digits == 0) {
            fail(errorCode::illegalFunctionCall);
            return std::nullopt;
        }
        return sign * value;
    }

    std::optional<int> reference() {
        ++pos_;  // "="
        // The three bytes are taken raw, without skipping blanks, because an identifier byte may
        // equal a space or a letter.
        if (text_.size() - pos_ < 3) {
            fail(errorCode::illegalFunctionCall);
            return std::nullopt;
        }
        const auto type = static_cast<std::uint8_t>(text_[pos_]);
        // The unsigned casts keep bytes from 0x80 up from being sign-extended into the other half
        // of the identifier.
        const auto id = static_cast<std::uint16_t>(static_cast<std::uint8_t>(text_[pos_ + 1]) |
                                                   (static_cast<std::uint8_t>(text_[pos_ + 2]) << 8));
        pos_ += 3;
        // A string variable is no number; an identifier that names no variable is no reference.
        if (type == VariableRegistry::stringType && variables_.isString(id)) {
            fail(errorCode::typeMismatch);
            return std::nullopt;
        }
        const std::int16_t* variable = type == VariableRegistry::integerType ? variables_.integer(id) : nullptr;
        if (variable == nullptr) {
            fail(errorCode::illegalFunctionCall);
            return std::nullopt;
        }
        return *variable;
    }

    void move(int unitX, int unitY) {
        int count = 1;
        if (!argumentMissing()) {
            const auto n = number();
            if (!n) return;
            count = *n;
        }
        // A negative count reverses the direction: "u-3" moves down 3.
        int dx = unitX * count;
        int dy = unitY * count;
        DrawingState& s = state();
        // Scale counts in quarters, and 0 means unscaled. At scale 6, a count of 3 gives 18 / 4 =
        // 4 pixels, and -3 gives -4.
        if (s.scale != 0) {
            dx = dx * s.scale / 4;  // truncates toward zero, sign kept
            dy = dy * s.scale / 4;
        }
        int targetX = 0;
        int targetY = 0;
        // Work on copies, so that a refused move or one under N leaves the pen's fractions as they
        // were.
        std::uint8_t fractionX = screen_.penFractionX();
        std::uint8_t fractionY = screen_.penFractionY();
        if (s.turned) {
            // Screen y grows downward. After "ta-90" cosine is about 0 and sine -1, so "r4" gives
            // turnedX 0 and turnedY 4: rightward moves run down the screen.
            const float turnedX = static_cast<float>(dx) * s.cosine + static_cast<float>(dy) * s.sine;
            const float turnedY = static_cast<float>(dy) * s.cosine - static_cast<float>(dx) * s.sine;
            targetX = screen_.penX() + subPixelStep(turnedX, fractionX);
            targetY = screen_.penY() + subPixelStep(turnedY, fractionY);
        } else {
            targetX = screen_.penX() + dx;
            targetY = screen_.penY() + dy;
        }
        // Pen coordinates are 16-bit integers: a move that would carry the pen beyond them is refused.
        if (!fitsCoordinate(targetX) || !fitsCoordinate(targetY)) {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        if (!s.noDraw) screen_.pixelLine(screen_.penX(), screen_.penY(), targetX, targetY, screen_.penColour());
        if (!s.noMove) screen_.movePen(targetX, targetY, fractionX, fractionY);
        // Cleared only here, so each flag serves a single move; a move that fails earlier leaves
        // them set.
        s.noDraw = false;
        s.noMove = false;
    }

    static bool fitsCoordinate(int v) {
        return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
    }

    // Whole pixels of a turned offset, carrying its 1/256 remainder in the pen fraction.
    static int subPixelStep(float offset, std::uint8_t& fraction) {
        const long v = std::lrint(offset * 256.0F);  // halves to even in the default rounding mode
        // Rounds down for negatives too, so the remainder stays within 0 to 255. For v = -300 this
        // gives -2 pixels and remainder 212; with a fraction of 100 the sum is 312, which carries
        // to -1 pixel and fraction 56.
        long pixels = v >= 0 ? v / 256 : -((-v + 255) / 256);
        const long remainder = v - pixels * 256;
        long sum = fraction + remainder;
        // Both parts are at most 255, so one carry is enough.
        if (sum >= 256) {
            ++pixels;
            sum -= 256;
        }
        fraction = static_cast<std::uint8_t>(sum);
        return static_cast<int>(pixels);
    }

    // Raises the error itself; callers only have to return.
    bool colourInRange(int value) {
        if (value >= 0 && value <= 15) return true;
        fail(errorCode::illegalFunctionCall);
        return false;
    }

    void colour() {
        if (argumentMissing()) {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        const auto n = number();
        if (!n || !colourInRange(*n)) return;
        screen_.setPenColour(*n);
    }

    void scale() {
        if (argumentMissing()) {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        const auto n = number();
        if (!n) return;
        // 4 is natural size and 8 doubles it. A string cannot set 0, the unscaled state.
        if (*n < 1 || *n > 255) {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        state().scale = *n;
    }

    void turn() {
        skipBlanks();
        if (pos_ >= text_.size() || upper(text_[pos_]) != 'A') {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        ++pos_;
        const auto n = number();
        if (!n) return;
        if (*n < -360 || *n > 360) {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        // Brings -360 to -1 into 0 to 359, so -90 becomes 270.
        const int degrees = *n < 0 ? *n + 360 : *n;
        const float angle = static_cast<float>(degrees) * static_cast<float>(std::numbers::pi / 180.0);
        DrawingState& s = state();
        // Stays set even after "ta0": later moves still take the turned path, where cosine 1 and
        // sine 0 give whole pixels and leave the fractions alone.
        s.turned = true;
        s.cosine = std::cos(angle);
        s.sine = std::sin(angle);
    }

    void paint() {
        const auto fill = number();
        if (!fill) return;
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != ',') {
            fail(errorCode::illegalFunctionCall);
            return;
        }
        ++pos_;
        const auto border = number();
        // Both numbers are read and checked before anything changes, so a bad border leaves the
        // pen colour and the picture untouched.
        if (!border || !colourInRange(*fill) || !colourInRange(*border)) return;
        // The fill colour remains the pen colour for the lines that follow. The fill starts at the
        // pen itself, so a string must first step off its outline, as "be2 p4,4" does.
        screen_.setPenColour(*fill);
        screen_.pixelFill(screen_.penX(), screen_.penY(), *fill, *border);
    }

    Screen& screen_;
    ErrorTrap& errors_;
    const VariableRegistry& variables_;
    std::string_view text_;
    // Index of the next unread character.
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

void drawString(Screen& screen, ErrorTrap& errors, const VariableRegistry& variables, std::string_view commands) {
    Interpreter(screen, errors, variables, commands).run();
}

}  // namespace kwirl
