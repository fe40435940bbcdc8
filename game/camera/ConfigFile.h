#pragma once
// The JSON text of a parameter table, in the stored form of the JSON facade: every table
// and array carries its "$type" and every array element is wrapped with its scalar type.
#include <string>
#include <string_view>

#include "game/camera/ConfigParam.h"

namespace Game::Character::Camera {

class ConfigFile {
public:
    static constexpr std::string_view ObjectDictionaryType =
        "System.Collections.Generic.Dictionary`2[[System.String],[System.Object]]";
    static constexpr std::string_view FloatDictionaryType =
        "System.Collections.Generic.Dictionary`2[[System.String],[System.Single]]";
    static constexpr std::string_view ObjectArrayType = "System.Object[]";

    // "Transitions" is written only when there is more than one config mode.
    static std::string Write(const ConfigModes& params, const TransitionTable& transitions);
    // Merges the text into the tables. The root and the config-mode tables may also be
    // plain objects and arrays without annotations. A "Transitions" table stored with
    // float values is skipped, as the facade reads it as another dictionary type.
    // False (error logged, tables untouched) when the text is not JSON, its root is not
    // an object of untyped values, or a parameter holds a value the camera cannot use: a
    // number that is not finite, a range whose minimum is above its maximum, a "FOV" outside
    // 0..180 degrees (exclusive), a selection index outside its options. Other bad entries
    // are skipped with a warning.
    static bool Read(std::string_view text, std::string_view source, ConfigModes& params,
                     TransitionTable& transitions);
};

}  // namespace Game::Character::Camera
