#include "game/core/JsonNumberFormat.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Game::GlobalComponent {
namespace {

// Significant digits (no trailing zeros) and the decimal exponent of the first one.
struct Decimal {
    bool negative = false;
    char digits[32] = {};
    int count = 0;
    int exponent = 0;
};

// Rounds |value| to `significant` digits, correctly rounded from its exact binary value.
Decimal ToDecimal(double value, int significant) {
    Decimal d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific, significant - 1);
    const char* p = buf;
    const char* end = res.ptr;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < 31) d.digits[d.count++] = *p;
    }
    if (p < end && *p == 'e') {
        ++p;
        int exp = 0;
        std::from_chars(*p == '+' ? p + 1 : p, end, exp);
        d.exponent = exp;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

void AppendDecimal(std::string& out, const Decimal& d, int precision) {
    if (d.negative) out.push_back('-');
    const int e = d.exponent;
    if (e > -5 && e < precision) {
        if (e >= 0) {
            for (int i = 0; i <= e; ++i) out.push_back(i < d.count ? d.digits[i] : '0');
            if (d.count > e + 1) {
                out.push_back('.');
                out.append(d.digits + e + 1, static_cast<std::size_t>(d.count - e - 1));
            }
        } else {
            out.append("0.");
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(d.digits, static_cast<std::size_t>(d.count));
        }
        return;
    }
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out.push_back('E');
    out.push_back(e < 0 ? '-' : '+');
    const int a = e < 0 ? -e : e;
    if (a < 10) out.push_back('0');
    char buf[8];
    auto res = std::to_chars(buf, buf + sizeof(buf), a);
    out.append(buf, res.ptr);
}

bool AppendSpecial(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    if (value == 0.0) {
        out.append(std::signbit(value) ? "-0" : "0");
        return true;
    }
    return false;
}

void AppendPointIfIntegral(std::string& out, std::size_t start) {
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '.' || c == 'e' || c == 'E' || c == 'N' || c == 'I') return;
    }
    out.append(".0");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? digits* ('.' digits*)? ([eE] [+-]? digits+)? with at least one mantissa digit.
bool IsDecimalText(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == t.size();
}

}  // namespace

void JsonNumberFormat::AppendGeneral(std::string& out, double value, int digits) {
    if (AppendSpecial(out, value)) return;
    AppendDecimal(out, ToDecimal(value, digits), digits);
}

void JsonNumberFormat::AppendDouble(std::string& out, double value) {
    const std::size_t start = out.size();
    AppendGeneral(out, value, 15);
    AppendPointIfIntegral(out, start);
}

void JsonNumberFormat::AppendSingle(std::string& out, float value) {
    const std::size_t start = out.size();
    const double wide = static_cast<double>(value);
    constexpr float kMax = std::numeric_limits<float>::max();
    if (AppendSpecial(out, wide)) {
        // zero, infinities and NaN need no rounding
    } else if (value == kMax || value == -kMax) {
        AppendDecimal(out, ToDecimal(wide, 15), 15);
    } else {
        // Seven digits, printed under the double's 15-digit notation rule.
        AppendDecimal(out, ToDecimal(wide, 7), 15);
    }
    AppendPointIfIntegral(out, start);
}

bool JsonNumberFormat::ParseDouble(std::string_view token, double& out) {
    if (token == "Infinity" || token == "+Infinity") {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    if (token == "-Infinity") {
        out = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (token == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (!IsDecimalText(token)) return false;
    std::string_view t = token;
    if (t.front() == '+') t.remove_prefix(1);
    auto res = std::from_chars(t.data(), t.data() + t.size(), out);
    if (res.ec == std::errc() && res.ptr == t.data() + t.size()) return true;
    if (res.ec != std::errc::result_out_of_range) return false;
    // Underflow reads as zero or a subnormal; overflow is no number.
    std::string copy(t);
    errno = 0;
    const double v = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(v)) return false;
    out = v;
    return true;
}

bool JsonNumberFormat::ParseInt64(std::string_view token, int64_t& out) {
    std::string_view t = token;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || (t.size() == 1 && t[0] == '-')) return false;
    for (std::size_t i = t[0] == '-' ? 1 : 0; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return false;
    }
    auto res = std::from_chars(t.data(), t.data() + t.size(), out);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

bool JsonNumberFormat::ParseUInt64(std::string_view token, uint64_t& out) {
    std::string_view t = token;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    for (char c : t) {
        if (!IsDigit(c)) return false;
    }
    auto res = std::from_chars(t.data(), t.data() + t.size(), out);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

}  // namespace Game::GlobalComponent
