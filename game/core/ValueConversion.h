#pragma once
// The standard conversion of a stored scalar (number, boolean, text or enumeration value)
// to another scalar type: numbers between numeric types (rounding halves to even, range
// checked), numbers, booleans and texts among each other, an enumeration value to its own type.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/types/TypeInfo.h"
#include "game/core/ObjectRef.h"

namespace Game::GlobalComponent {

// A value that does not convert: an invalid cast, a text in the wrong format, or a
// number out of the target's range.
class ConversionException : public std::runtime_error {
public:
    explicit ConversionException(const std::string& message) : std::runtime_error(message) {}
};

class ValueConversion {
public:
    // True for numbers, booleans, texts and enumeration values.
    static bool IsConvertible(const ObjectRef& value);

    // Each throws ConversionException when the value does not convert; `targetName` names
    // the target type in the message.
    static int64_t ToSigned(const ObjectRef& value, int64_t min, int64_t max, std::string_view targetName);
    static uint64_t ToUnsigned(const ObjectRef& value, uint64_t max, std::string_view targetName);
    static double ToDouble(const ObjectRef& value);
    static float ToSingle(const ObjectRef& value);
    static bool ToBoolean(const ObjectRef& value);
    static std::string ToText(const ObjectRef& value);
    static int64_t ToEnumeration(const ObjectRef& value, const engine::TypeInfo& target);
};

}  // namespace Game::GlobalComponent
