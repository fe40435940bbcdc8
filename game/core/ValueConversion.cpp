/*
 * Converts a value whose type is known only at run time to an integer, floating-point number,
 * boolean, text or enumeration value. Read sorts the value into a Scalar, and the conversions
 * switch on its kind. Integer targets pass through ToWide, which yields one 128-bit number that
 * the caller then checks against the target's range. A value that cannot be converted ends in a
 * ConversionException, not in a default result.
 */
#include "game/core/ValueConversion.h"

#include <cctype>
#include <cmath>

#include "game/core/JsonNumberFormat.h"

namespace Game::GlobalComponent {
namespace {

using engine::TypeInfo;
// Holds the full ranges of both int64_t and uint64_t, so signed and unsigned sources share one
// path and one kind of range check. The __extension__ keyword keeps pedantic builds quiet about
// the non-standard type.
__extension__ typedef __int128 Wide;

// None stands for null and for types without a conversion. Single and Double are kept apart
// because ToText formats them differently.
enum class Source { None, Signed, Unsigned, Single, Double, Boolean, Text, Enumeration };

// Only the field that belongs to kind carries a value; the rest keep their defaults.
struct Scalar {
    Source kind = Source::None;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool b = false;
    // Views the string inside the source object, so a Scalar must not outlive the value it was
    // read from.
    std::string_view text;
};

// Does not throw for an unsupported type: it returns kind None and leaves it to the caller to
// raise the error with its own target name.
Scalar Read(const ObjectRef& v) {
    Scalar s;
    if (!v) return s;
    const TypeInfo& t = *v.Type();
    const void* p = v.Get();
    switch (t.Kind()) {
        case engine::TypeKind::String:
            if (t.Is<std::string>()) {
                s.kind = Source::Text;
                s.text = *static_cast<const std::string*>(p);
            }
            return s;
        case engine::TypeKind::Enumeration:
            s.kind = Source::Enumeration;
            s.i = t.EnumToInteger(p);
            return s;
        case engine::TypeKind::Primitive: break;
        default: return s;
    }
    // Picks the field from the static type of value. The calls below widen integers first, so an
    // int8_t of -5 arrives as int64_t and goes to i, while a uint8_t arrives as uint64_t and goes
    // to u.
    auto set = [&](Source k, auto value) {
        s.kind = k;
        if constexpr (std::is_floating_point_v<decltype(value)>) {
            s.d = static_cast<double>(value);
        } else if constexpr (std::is_signed_v<decltype(value)>) {
            s.i = value;
        } else {
            s.u = value;
        }
    };
    if (t.Is<int8_t>()) set(Source::Signed, int64_t{*static_cast<const int8_t*>(p)});
    else if (t.Is<int16_t>()) set(Source::Signed, int64_t{*static_cast<const int16_t*>(p)});
    else if (t.Is<int32_t>()) set(Source::Signed, int64_t{*static_cast<const int32_t*>(p)});
    else if (t.Is<int64_t>()) set(Source::Signed, *static_cast<const int64_t*>(p));
    else if (t.Is<uint8_t>()) set(Source::Unsigned, uint64_t{*static_cast<const uint8_t*>(p)});
    else if (t.Is<uint16_t>()) set(Source::Unsigned, uint64_t{*static_cast<const uint16_t*>(p)});
    else if (t.Is<uint32_t>()) set(Source::Unsigned, uint64_t{*static_cast<const uint32_t*>(p)});
    else if (t.Is<uint64_t>()) set(Source::Unsigned, *static_cast<const uint64_t*>(p));
    else if (t.Is<float>()) set(Source::Single, *static_cast<const float*>(p));
    else if (t.Is<double>()) set(Source::Double, *static_cast<const double*>(p));
    else if (t.Is<bool>()) {
        s.kind = Source::Boolean;
        s.b = *static_cast<const bool*>(p);
    }
    return s;
}

std::string SourceName(const ObjectRef& v) { return v ? v.Type()->FullName() : std::string("null"); }

[[noreturn]] void InvalidCast(const ObjectRef& from, std::string_view to) {
    throw ConversionException("Invalid cast from '" + SourceName(from) + "' to '" + std::string(to) + "'.");
}

[[noreturn]] void Overflow(std::string_view target) {
    throw ConversionException("Value was either too large or too small for " + std::string(target) + ".");
}

[[noreturn]] void BadFormat() { throw ConversionException("Input string was not in a correct format."); }

// The casts to unsigned char are needed because std::isspace is undefined for negative char
// values, which bytes of non-ASCII text can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Separates two errors once parsing has failed: "99999999999999999999" is all digits and therefore
// too large, while "12x" is malformed. A sign alone or an empty text is not a number.
bool IsIntegerText(std::string_view t) {
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    return true;
}

// The target name is used only in error messages; the narrower range of the target is checked by
// the caller.
Wide ToWide(const ObjectRef& v, std::string_view target) {
    const Scalar s = Read(v);
    switch (s.kind) {
        case Source::Signed:
        case Source::Enumeration: return s.i;
        case Source::Unsigned: return static_cast<Wide>(s.u);
        case Source::Boolean: return s.b ? 1 : 0;
        case Source::Single:
        case Source::Double: {
            if (!std::isfinite(s.d)) Overflow(target);
            const double r = std::nearbyint(s.d);  // halves to even
            // The limits are -2^63 and 2^64, both exact as doubles. The upper one is excluded
            // because 2^64 itself does not fit uint64_t, and the casts below are undefined outside
            // this range.
            if (r < -9223372036854775808.0 || r >= 18446744073709551616.0) Overflow(target);
            // Values from 0 up go through uint64_t, so 1e19, which is beyond int64_t, still
            // converts.
            return r < 0 ? static_cast<Wide>(static_cast<int64_t>(r)) : static_cast<Wide>(static_cast<uint64_t>(r));
        }
        case Source::Text: {
            const std::string_view t = Trim(s.text);
            int64_t i = 0;
            if (JsonNumberFormat::ParseInt64(t, i)) return i;
            uint64_t u = 0;
            // Reached when the signed parse fails, which lets through values between the int64_t
            // and uint64_t maximums.
            if (JsonNumberFormat::ParseUInt64(t, u)) return static_cast<Wide>(u);
            if (IsIntegerText(t)) Overflow(target);
            BadFormat();
        }
        case Source::None: break;
    }
    InvalidCast(v, target);
}

// An exact name wins. Otherwise a flags value is split into names: with A = 1 and B = 2, 3 gives
// "A, B", but 5 leaves bit 4 without a name and gives "5".
std::string EnumText(const TypeInfo& type, int64_t v) {
    if (const engine::EnumValue* e = type.FindEnumName(v)) return e->name;
    if (!type.IsFlags() || v == 0) return std::to_string(v);
    std::string s;
    uint64_t rest = static_cast<uint64_t>(v);
    for (const engine::EnumValue& e : type.EnumValues()) {
        const auto bits = static_cast<uint64_t>(e.value);
        // Skips a zero value, a value not wholly contained in v, and one whose bits earlier names
        // have already covered.
        if (bits == 0 || (static_cast<uint64_t>(v) & bits) != bits || (rest & bits) == 0) continue;
        if (!s.empty()) s += ", ";
        s += e.name;
        rest &= ~bits;
    }
    return rest == 0 ? s : std::to_string(v);
}

}  // namespace

// Looks at the type and not the content: the text "abc" counts as convertible although ToSigned
// throws for it.
bool ValueConversion::IsConvertible(const ObjectRef& value) { return Read(value).kind != Source::None; }

// The limits are inclusive: with -128 and 127, a value of 127.4 rounds to 127 and passes, while
// 127.5 rounds to 128 and throws.
int64_t ValueConversion::ToSigned(const ObjectRef& value, int64_t min, int64_t max, std::string_view targetName) {
    const Wide w = ToWide(value, targetName);
    if (w < min || w > max) Overflow(targetName);
    return static_cast<int64_t>(w);
}

// Negative values throw and do not wrap, so -1 is never turned into a large number.
uint64_t ValueConversion::ToUnsigned(const ObjectRef& value, uint64_t max, std::string_view targetName) {
    const Wide w = ToWide(value, targetName);
    if (w < 0 || w > static_cast<Wide>(max)) Overflow(targetName);
    return static_cast<uint64_t>(w);
}

// Integers beyond 2^53 may be rounded to the nearest double.
double ValueConversion::ToDouble(const ObjectRef& value) {
    const Scalar s = Read(value);
    switch (s.kind) {
        case Source::Signed:
        case Source::Enumeration: return static_cast<double>(s.i);
        case Source::Unsigned: return static_cast<double>(s.u);
        case Source::Single:
        case Source::Double: return s.d;
        case Source::Boolean: return s.b ? 1.0 : 0.0;
        case Source::Text: {
            double d = 0;
            if (!JsonNumberFormat::ParseDouble(Trim(s.text), d)) BadFormat();
            return d;
        }
        case Source::None: break;
    }
    InvalidCast(value, "System.Double");
}

float ValueConversion::ToSingle(const ObjectRef& value) {
    if (!value) InvalidCast(value, "System.Single");
    return static_cast<float>(ToDouble(value));
}

// Any number other than zero is true, NaN included. Text has to be one of the two words, so "1"
// throws although the number 1 is true.
bool ValueConversion::ToBoolean(const ObjectRef& value) {
    const Scalar s = Read(value);
    switch (s.kind) {
        case Source::Signed:
        case Source::Enumeration: return s.i != 0;
        case Source::Unsigned: return s.u != 0;
        case Source::Single:
        case Source::Double: return s.d != 0;
        case Source::Boolean: return s.b;
        case Source::Text: {
            const std::string_view t = Trim(s.text);
            // Only the text is lowered, so word must be given in lower case; " TRUE " matches
            // after the trim.
            auto equals = [&](std::string_view word) {
                if (t.size() != word.size()) return false;
                for (std::size_t i = 0; i < t.size(); ++i) {
                    if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
                }
                return true;
            };
            if (equals("true")) return true;
            if (equals("false")) return false;
            throw ConversionException("String was not recognized as a valid Boolean.");
        }
        case Source::None: break;
    }
    InvalidCast(value, "System.Boolean");
}

std::string ValueConversion::ToText(const ObjectRef& value) {
    const Scalar s = Read(value);
    std::string out;
    switch (s.kind) {
        case Source::Signed: return std::to_string(s.i);
        case Source::Unsigned: return std::to_string(s.u);
        case Source::Single: JsonNumberFormat::AppendGeneral(out, s.d, 7); return out;
        case Source::Double: JsonNumberFormat::AppendGeneral(out, s.d, 15); return out;
        case Source::Boolean: return s.b ? "True" : "False";
        case Source::Text: return std::string(s.text);
        // Dereferencing value is valid here, since Read gives this kind only for a non-null value.
        case Source::Enumeration: return EnumText(*value.Type(), s.i);
        case Source::None: break;
    }
    InvalidCast(value, "System.String");
}

// Accepts only a value of exactly the target enumeration, compared by TypeInfo address. Integers,
// names as text and other enumerations throw, even when their number would fit.
int64_t ValueConversion::ToEnumeration(const ObjectRef& value, const engine::TypeInfo& target) {
    if (value && value.Type() == &target && target.Kind() == engine::TypeKind::Enumeration) {
        return target.EnumToInteger(value.Get());
    }
    InvalidCast(value, target.FullName());
}

}  // namespace Game::GlobalComponent
