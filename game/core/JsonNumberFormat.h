#pragma once
// Number texts of stored JSON: doubles in the general 15-digit form, floats rounded to
// 7 significant digits first, and the number tokens the reader accepts.
#include <cstdint>
#include <string>
#include <string_view>

namespace Game::GlobalComponent {

class JsonNumberFormat {
public:
    // General format with `digits` significant digits: fixed notation for decimal
    // exponents -5 < e < digits, otherwise "d.dddE+XX". Infinity, -Infinity, NaN.
    static void AppendGeneral(std::string& out, double value, int digits);
    // A double as stored JSON prints it: 15 digits, ".0" added to plain integers.
    static void AppendDouble(std::string& out, double value);
    // A float: rounded to 7 significant digits, then printed as a double; the extreme
    // finite floats, infinities and NaN are printed from their exact value.
    static void AppendSingle(std::string& out, float value);

    // The same texts into `out`, which has room for kMaxText characters; their length.
    static constexpr std::size_t kMaxText = 32;
    static std::size_t FormatDouble(double value, char* out);
    static std::size_t FormatSingle(float value, char* out);

    static std::string Double(double value) {
        std::string s;
        AppendDouble(s, value);
        return s;
    }
    static std::string Single(float value) {
        std::string s;
        AppendSingle(s, value);
        return s;
    }

    // Number tokens: an optional sign, digits, fraction and exponent, or Infinity,
    // -Infinity, NaN. False for anything else (or a finite text too large for a double).
    static bool ParseDouble(std::string_view token, double& out);
    // An optional sign and decimal digits; false when malformed or out of range.
    static bool ParseInt64(std::string_view token, int64_t& out);
    static bool ParseUInt64(std::string_view token, uint64_t& out);
};

}  // namespace Game::GlobalComponent
