/*
 * Answers at compile time whether a type is one of the standard containers or the engine's
 * insertion-ordered map. Each primary template says false and a partial specialisation says true.
 * Matching is on the exact type: IsStdVector<const std::vector<int>> is false, so callers strip
 * const and references first.
 */
#pragma once
// Recognises the standard containers that the registry maps to collection kinds.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/types/InsertionOrderedMap.h"

namespace engine::detail {

template <class T>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class T>
struct IsStdMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsStdMap<std::map<K, V, C, A>> : std::true_type {};
// Ordered and hashed maps share one trait, so code that branches on it must not rely on sorted
// keys.
template <class K, class V, class H, class E, class A>
struct IsStdMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
// Stored like the others; reads and writes keep its order.
template <class K, class V>
struct IsStdMap<InsertionOrderedMap<K, V>> : std::true_type {};

template <class T>
struct IsStdOptional : std::false_type {};
template <class E>
struct IsStdOptional<std::optional<E>> : std::true_type {};

template <class T>
struct IsStdPair : std::false_type {};
template <class A, class B>
struct IsStdPair<std::pair<A, B>> : std::true_type {};

}  // namespace engine::detail
