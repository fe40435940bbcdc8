#include "engine/prefs/PlayerPrefs.h"

#include <memory>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// A plain pointer on purpose: a static unique_ptr would save from its destructor at exit,
// after the log it reports errors to may have been destroyed.
PrefsStore* g_current = nullptr;

void Replace(std::unique_ptr<PrefsStore> next) {
    delete g_current;  // saves pending changes
    g_current = next.release();
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& path) {
    Replace(nullptr);  // the old store saves before the new one reads, in case both are one file
    Replace(PrefsStore::Open(path));
}

void PlayerPrefs::OpenInMemory() { Replace(PrefsStore::OpenInMemory()); }

void PlayerPrefs::Close() { Replace(nullptr); }

bool PlayerPrefs::IsOpen() { return g_current != nullptr; }

PrefsStore& PlayerPrefs::Current() {
    if (!g_current) {
        Log::Info("Preferences: no store opened; using an in-memory one, changes will not be kept");
        g_current = PrefsStore::OpenInMemory().release();
    }
    return *g_current;
}

}  // namespace engine
