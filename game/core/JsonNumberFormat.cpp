#include "game/core/JsonNumberFormat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The 15 digits of a value in [1e-4, 1e15) when they are few enough to read back as the
// value (what short decimals such as 3.217 or -231.5 have), trailing zeros dropped, and
// the decimal exponent of the first. A decimal of at most 15 digits that reads back as a
// value lies within half a unit in its last binary place, less than half a unit of the
// 15th digit: it is the value rounded to 15 digits. The candidate m / 10^k is read back
// with one correctly rounded division (m < 2^53, k <= 22).
bool ShortDecimal(double a, char (&digits)[24], int& count, int& exponent) {
    if (!(a >= 1e-4 && a < 1e15)) return false;
    int e = 0;  // 10^e <= a < 10^(e+1)
    if (a >= 1) {
        while (e < 14 && a >= kPowers[e + 1]) ++e;
    } else {
        e = -1;
        while (e > -5 && a * kPowers[-e] < 1) --e;
    }
    const int k = 14 - e;
    const double scaled = std::nearbyint(a * kPowers[k]);
    if (scaled < 1e14 || scaled >= 1e15 || scaled / kPowers[k] != a) return false;
    // Trailing zeros dropped before printing: at most 14 of them, 8 + 4 + 2 + 1.
    auto m = static_cast<uint64_t>(scaled);
    if (m % 100000000 == 0) m /= 100000000;
    if (m % 10000 == 0) m /= 10000;
    if (m % 100 == 0) m /= 100;
    if (m % 10 == 0) m /= 10;
    const auto res = std::to_chars(digits, digits + sizeof(digits), m);
    count = static_cast<int>(res.ptr - digits);
    exponent = e;
    return true;
}

// A double in fixed notation from its short digits, as AppendDouble prints it; 0 when the
// value has no short form here.
std::size_t FormatShortDouble(double value, char* out) {
    char digits[24];
    int count = 0, e = 0;
    if (!ShortDecimal(std::fabs(value), digits, count, e) || e <= -5) return 0;
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    if (e >= 0) {
        for (int i = 0; i <= e; ++i) *p++ = i < count ? digits[i] : '0';
        *p++ = '.';
        if (count > e + 1) {
            std::memcpy(p, digits + e + 1, static_cast<std::size_t>(count - e - 1));
            p += count - e - 1;
        } else {
            *p++ = '0';  // a plain integer gets ".0"
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -e - 1; ++i) *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(count));
        p += count;
    }
    return static_cast<std::size_t>(p - out);
}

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
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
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
    char text[kMaxText];
    out.append(text, FormatDouble(value, text));
}

std::size_t JsonNumberFormat::FormatDouble(double value, char* out) {
    if (const std::size_t n = FormatShortDouble(value, out)) return n;
    std::string text;
    AppendGeneral(text, value, 15);
    AppendPointIfIntegral(text, 0);
    const std::size_t n = std::min(text.size(), kMaxText);
    std::memcpy(out, text.data(), n);
    return n;
}

std::size_t JsonNumberFormat::FormatSingle(float value, char* out) {
    std::string text;
    AppendSingle(text, value);
    const std::size_t n = std::min(text.size(), kMaxText);
    std::memcpy(out, text.data(), n);
    return n;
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
