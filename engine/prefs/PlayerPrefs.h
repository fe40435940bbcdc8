#pragma once
// The static preference calls game code makes, over one current store.
// Main thread only. Close() (or the engine at quit and on pause) saves; nothing saves at
// static destruction, when the log may already be gone.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    // Saves and closes any current store first.
    static void Open(const std::filesystem::path& path);
    static void OpenInMemory();
    // Saves and closes; the next call opens an in-memory store.
    static void Close();
    static bool IsOpen();
    // The current store; an in-memory one is opened if none is, so a call is never lost to a crash.
    static PrefsStore& Current();

    static void SetInt(std::string_view key, int32_t value) { Current().SetInt(key, value); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Current().GetInt(key, defaultValue); }
    static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Current().GetFloat(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Current().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }
    static bool Save() { return Current().Save(); }
};

}  // namespace engine
