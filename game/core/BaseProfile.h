#pragma once
// The game's saved profile: typed values kept as JSON text (DuvraSerializier, untyped
// root) in the engine's preference store under the prefix "v1_3_", read and written at
// the moment of use; nothing is held in memory that a caller could tell from a fresh read
// (parsed values are kept only while their entry's revision stands, and handed out as
// copies). Every store call is saved at once, in one transaction.
// An array under key K is its length under K + "Length" and element i under K + i.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/ObjectRef.h"
#include "game/core/ValueConversion.h"

namespace Game::GlobalComponent {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};
template <class T>
inline constexpr bool IsScalar = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;
template <class T>
struct IsConvertibleTarget : std::bool_constant<IsScalar<T>> {};
template <class E>
struct IsConvertibleTarget<std::optional<E>> : std::bool_constant<IsScalar<E>> {};
template <class>
inline constexpr bool AlwaysFalse = false;

// Types whose copy shares nothing with the original: a read of one may be kept and copied out.
template <class T>
struct IsPlainValue : std::bool_constant<IsScalar<T>> {};
template <class E>
struct IsPlainValue<std::optional<E>> : IsPlainValue<E> {};
template <class E, class A>
struct IsPlainValue<std::vector<E, A>> : IsPlainValue<E> {};
template <class E, std::size_t N>
struct IsPlainValue<std::array<E, N>> : IsPlainValue<E> {};
template <class A, class B>
struct IsPlainValue<std::pair<A, B>> : std::bool_constant<IsPlainValue<A>::value && IsPlainValue<B>::value> {};
template <class K, class V, class C, class A>
struct IsPlainValue<std::map<K, V, C, A>> : std::bool_constant<IsPlainValue<K>::value && IsPlainValue<V>::value> {};
}  // namespace detail

class BaseProfile {
public:
    static constexpr std::string_view SerializationPrefix = "v1_3_";
    static constexpr std::string_view ArrayLengthInteline = "Length";

    // GetValue found nothing usable under the key.
    class NullValueStoredExeption : public std::exception {
    public:
        const char* what() const noexcept override;
    };

    // Stores the value's JSON under "v1_3_" + key and saves the store.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void StoreValue(const T& value, std::string_view key) {
        if (std::optional<std::string> text = TextOf(value, key)) StoreText(key, *text);
    }
    static void StoreValue(std::string_view value, std::string_view key);
    // Stores the text "null".
    static void StoreValue(std::nullptr_t, std::string_view key);

    // Throws NullValueStoredExeption when the entry is missing, empty, not valid JSON,
    // null, or does not convert to T.
    template <class T>
    static T GetValue(std::string_view key) {
        T out{};
        std::string problem;
        if (TryRead(key, out, problem) != ReadStatus::Ok) throw NullValueStoredExeption();
        return out;
    }

    // Wherever GetValue would fail, stores the default (with a save) and returns it.
    template <class T>
    static T ResolveValue(std::string_view key, const T& defaultValue) {
        T out{};
        std::string problem;
        const ReadStatus status = TryRead(key, out, problem);
        if (status == ReadStatus::Ok) return out;
        if (status == ReadStatus::Unreadable || status == ReadStatus::Unconvertible) {
            engine::Log::Warningf("BaseProfile: the value under '{}' cannot be read ({}); the default is stored",
                                  StoredKey(key), problem);
        }
        StoreValue(defaultValue, key);
        return defaultValue;
    }

    // A stored setting within [lo, hi]: a value outside is clamped, a non-finite one replaced
    // by the default; either logs one error and is stored back, so it is not read again.
    template <class T>
        requires std::is_arithmetic_v<T>
    static T ResolveSetting(std::string_view key, T defaultValue, T lo, T hi) {
        const T stored = ResolveValue<T>(key, defaultValue);
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(stored)) {
                engine::Log::Errorf("BaseProfile: the stored setting '{}' is {}, not a finite number; its default {} "
                                    "is used and stored",
                                    StoredKey(key), stored, defaultValue);
                StoreValue<T>(defaultValue, key);
                return defaultValue;
            }
        }
        const T safe = stored < lo ? lo : stored > hi ? hi : stored;
        if (safe == stored) return stored;
        engine::Log::Errorf("BaseProfile: the stored setting '{}' is {}, outside {} to {}; {} is used and stored",
                            StoredKey(key), stored, lo, hi, safe);
        StoreValue<T>(safe, key);
        return safe;
    }

    // A missing or unreadable entry logs "BaseProfile: Error loading value with key = "
    // + the prefixed key and gives the type's default (0, false, empty).
    template <class T>
    static T ResolveValueWitoutDefault(std::string_view key) {
        T out{};
        std::string problem;
        const ReadStatus status = TryRead(key, out, problem);
        if (status == ReadStatus::Ok) return out;
        if (status == ReadStatus::Unconvertible) {
            // Stored data of another kind is not the caller's fault: the default stands in.
            engine::Log::Errorf("BaseProfile: the value under '{}' does not convert to the requested type ({}); "
                                "the type's default is used",
                                StoredKey(key), problem);
        } else {
            LogLoadError(key);
        }
        return T{};
    }

    // The conversion of a stored scalar to T; throws ConversionException when it does not convert.
    template <class T>
    static T To(const ObjectRef& obj) {
        if constexpr (detail::IsOptional<T>::value) {
            if (!obj) return std::nullopt;
            return T(To<typename T::value_type>(obj));
        } else if constexpr (std::is_same_v<T, bool>) {
            return ValueConversion::ToBoolean(obj);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return static_cast<T>(ValueConversion::ToSigned(obj, std::numeric_limits<T>::min(),
                                                            std::numeric_limits<T>::max(), TargetName<T>()));
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(ValueConversion::ToUnsigned(obj, std::numeric_limits<T>::max(), TargetName<T>()));
        } else if constexpr (std::is_same_v<T, float>) {
            return ValueConversion::ToSingle(obj);
        } else if constexpr (std::is_same_v<T, double>) {
            return ValueConversion::ToDouble(obj);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return ValueConversion::ToText(obj);
        } else if constexpr (std::is_enum_v<T>) {
            const engine::TypeInfo* type = DuvraSerializier::Registry().Get<T>();
            if (!type) throw ConversionException("Invalid cast to an unregistered enumeration.");
            return static_cast<T>(ValueConversion::ToEnumeration(obj, *type));
        } else {
            static_assert(detail::AlwaysFalse<T>, "To<T> converts to numbers, booleans, texts and enumerations");
        }
    }

    // The length under key + "Length", then element i under key + i, saved together in one
    // transaction: a process killed meanwhile leaves the old array or the new one whole.
    // Every text is made before the first entry changes; an element type that is not
    // registered stores nothing.
    template <std::ranges::sized_range R>
    static void StoreArray(const R& values, std::string_view key) {
        using T = std::ranges::range_value_t<R>;
        std::vector<std::string> texts;
        texts.reserve(std::ranges::size(values) + 1);
        texts.push_back(DuvraSerializier::JSONSerialize(static_cast<int32_t>(std::ranges::size(values))));
        for (auto&& v : values) {
            const T element = v;
            std::optional<std::string> text = TextOf(element, key);
            if (!text) return;
            texts.push_back(std::move(*text));
        }
        StoreArrayTexts(key, texts);
    }

    // No array (not an empty one) when the stored length is 0; an unreadable element reads
    // as its type's default.
    template <class T>
    static std::optional<std::vector<T>> ResolveArray(std::string_view key) {
        const int32_t n = ArrayLength(key);
        if (n <= 0 || !PlausibleLength(key, n)) return std::nullopt;
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) out.push_back(ResolveValueWitoutDefault<T>(ElementKey(key, i)));
        return out;
    }

    // Stores the new length, then the value under key + the old length, in one transaction.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void StoreLastElementOfArray(const T& value, std::string_view key) {
        if (std::optional<std::string> text = TextOf(value, key)) AppendText(key, *text);
    }
    static void StoreLastElementOfArray(std::string_view value, std::string_view key);

    // Deletes elements 0 .. n-1 and stores length 0 (nothing else when n is 0).
    template <class T>
    static void ClearArray(std::string_view key) {
        ClearArrayEntries(key);
    }

    // Deletes "v1_3_" + key; no save.
    static void ClearValue(std::string_view key);
    static bool HasKey(std::string_view key);
    // Deletes every entry of the preference store; no save.
    static void ClearProfile();
    // The wipe: each registered step (NewGameWipe), then every entry; nothing is left.
    static void ClearBaseProfileWithoutSystemSettings();
    // The same wipe, then what a new game keeps is written back (the lifetime counters and
    // gems, the data version). Every new game and every conversion goes through here.
    static void ClearForNewGame();

    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static bool SkipTraining();
    static void SetSkipTraining(bool value);

    static std::string StoredKey(std::string_view key);

private:
    enum class ReadStatus { Ok, Missing, Unreadable, Null, Unconvertible };

    // The stored text of a value; nothing (error logged) when its type is not registered.
    template <class T>
    static std::optional<std::string> TextOf(const T& value, std::string_view key) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return DuvraSerializier::JSONSerialize(std::string(std::string_view(value)));
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return std::string("null");
        } else {
            if (!DuvraSerializier::IsRegistered<T>()) {
                ReportUnregistered(key);
                return std::nullopt;
            }
            return DuvraSerializier::JSONSerialize(value);
        }
    }

    // Values read per stored key, each valid while its entry keeps the revision it was read
    // at (any change through any path gives a new one) under the same type registry.
    template <class T>
    struct ReadCache {
        struct Slot {
            uint64_t revision = 0;
            const void* registry = nullptr;
            T value{};
        };
        static constexpr std::size_t kMaxSlots = 1024;
        std::unordered_map<std::string, Slot> slots;
    };
    template <class T>
    static ReadCache<T>& CacheOf() {
        static ReadCache<T> cache;
        return cache;
    }

    template <class T>
    static ReadStatus TryRead(std::string_view key, T& out, std::string& problem) {
        if constexpr (detail::IsPlainValue<T>::value) {
            std::string stored = StoredKey(key);
            uint64_t revision = 0;
            const std::string* text = engine::PlayerPrefs::Current().FindString(stored, revision);
            ReadCache<T>& cache = CacheOf<T>();
            auto it = cache.slots.find(stored);
            const void* registry = &DuvraSerializier::Registry();
            if (!text) {
                if (it != cache.slots.end()) cache.slots.erase(it);
                return ReadStatus::Missing;
            }
            if (it != cache.slots.end() && it->second.revision == revision && it->second.registry == registry) {
                out = it->second.value;
                return ReadStatus::Ok;
            }
            const ReadStatus status = TryParse(key, out, problem);
            if (status != ReadStatus::Ok) {
                if (it != cache.slots.end()) cache.slots.erase(it);
            } else if (it != cache.slots.end()) {
                it->second = {revision, registry, out};
            } else {
                if (cache.slots.size() >= ReadCache<T>::kMaxSlots) cache.slots.clear();
                cache.slots.emplace(std::move(stored), typename ReadCache<T>::Slot{revision, registry, out});
            }
            return status;
        } else {
            return TryParse(key, out, problem);
        }
    }

    template <class T>
    static ReadStatus TryParse(std::string_view key, T& out, std::string& problem) {
        std::string text;
        ObjectRef obj;
        const ReadStatus parsed = ParseStored(key, text, obj, problem);
        if (parsed != ReadStatus::Ok) return parsed;
        try {
            if constexpr (std::is_same_v<T, ObjectRef>) {
                out = obj;
                return ReadStatus::Ok;
            } else {
                if (ValueConversion::IsConvertible(obj)) {
                    if constexpr (detail::IsConvertibleTarget<T>::value) {
                        out = To<T>(obj);
                        return ReadStatus::Ok;
                    }
                } else if constexpr (detail::IsSharedPtr<T>::value) {
                    if (auto p = obj.template Share<typename T::element_type>()) {
                        out = std::move(p);
                        return ReadStatus::Ok;
                    }
                } else if constexpr (detail::IsOptional<T>::value) {
                    if (const auto* p = obj.template As<typename T::value_type>()) {
                        out = *p;
                        return ReadStatus::Ok;
                    }
                } else if constexpr (std::is_copy_assignable_v<T>) {
                    if (const T* p = obj.template As<T>()) {
                        out = *p;
                        return ReadStatus::Ok;
                    }
                    // Two C++ containers may share one stored name; read the text as T itself.
                    const engine::TypeInfo* mine = DuvraSerializier::Registry().Get<T>();
                    if (mine && mine->FullName() == obj.Type()->FullName()) {
                        out = DuvraSerializier::JSONDeserialize<T>(text);
                        return ReadStatus::Ok;
                    }
                }
                problem = "the stored '" + obj.Type()->FullName() + "' is not the requested type";
                return ReadStatus::Unconvertible;
            }
        } catch (const ConversionException& e) {
            problem = e.what();
            return ReadStatus::Unconvertible;
        } catch (const JsonReadException& e) {
            problem = e.what();
            return ReadStatus::Unreadable;
        }
    }

    template <class T>
    static std::string TargetName() {
        const engine::TypeInfo* type = DuvraSerializier::Registry().Get<T>();
        return type ? type->FullName() : std::string("an integer type");
    }

    static ReadStatus ParseStored(std::string_view key, std::string& text, ObjectRef& obj, std::string& problem);
    static void StoreText(std::string_view key, const std::string& text);
    static void StoreArrayTexts(std::string_view key, const std::vector<std::string>& lengthThenElements);
    static void AppendText(std::string_view key, const std::string& text);
    static void ReportUnregistered(std::string_view key);
    static void LogLoadError(std::string_view key);
    static std::string LengthKey(std::string_view key);
    static std::string ElementKey(std::string_view key, int32_t index);
    static int32_t ArrayLength(std::string_view key);
    static bool PlausibleLength(std::string_view key, int32_t n);
    // Stores n + 1 as the length and returns n (-1 when the array cannot grow).
    static int32_t GrowArray(std::string_view key);
    static void ClearArrayEntries(std::string_view key);
};

}  // namespace Game::GlobalComponent
