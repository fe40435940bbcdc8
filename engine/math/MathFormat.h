#pragma once
// fmt formatters for the maths types ("{}" prints ToString()), for the files that put a
// value into a formatted text such as a log line. The maths headers stay free of fmt, so
// that the many files using a vector do not compile it.
#include <string_view>

#include <fmt/format.h>

namespace engine {

struct Bounds;
struct Color;
struct Color32;
struct Matrix4x4;
struct Plane;
struct Quaternion;
struct Ray;
struct Rect;
struct Vector2;
struct Vector2Int;
struct Vector3;
struct Vector3Int;
struct Vector4;

namespace detail {
template <class T>
struct ToStringFormatter : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const T& value, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(value.ToString(), ctx);
    }
};
}  // namespace detail

}  // namespace engine

template <> struct fmt::formatter<engine::Bounds> : engine::detail::ToStringFormatter<engine::Bounds> {};
template <> struct fmt::formatter<engine::Color> : engine::detail::ToStringFormatter<engine::Color> {};
template <> struct fmt::formatter<engine::Color32> : engine::detail::ToStringFormatter<engine::Color32> {};
template <> struct fmt::formatter<engine::Matrix4x4> : engine::detail::ToStringFormatter<engine::Matrix4x4> {};
template <> struct fmt::formatter<engine::Plane> : engine::detail::ToStringFormatter<engine::Plane> {};
template <> struct fmt::formatter<engine::Quaternion> : engine::detail::ToStringFormatter<engine::Quaternion> {};
template <> struct fmt::formatter<engine::Ray> : engine::detail::ToStringFormatter<engine::Ray> {};
template <> struct fmt::formatter<engine::Rect> : engine::detail::ToStringFormatter<engine::Rect> {};
template <> struct fmt::formatter<engine::Vector2> : engine::detail::ToStringFormatter<engine::Vector2> {};
template <> struct fmt::formatter<engine::Vector2Int> : engine::detail::ToStringFormatter<engine::Vector2Int> {};
template <> struct fmt::formatter<engine::Vector3> : engine::detail::ToStringFormatter<engine::Vector3> {};
template <> struct fmt::formatter<engine::Vector3Int> : engine::detail::ToStringFormatter<engine::Vector3Int> {};
template <> struct fmt::formatter<engine::Vector4> : engine::detail::ToStringFormatter<engine::Vector4> {};
