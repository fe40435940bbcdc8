/*
 * IsOpen is asked first, since Save on its own would open an in-memory store.
 */
#include "engine/prefs/PrefsModule.h"

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

void PrefsModule::OnApplicationPause(bool paused) {
    if (paused && PlayerPrefs::IsOpen()) PlayerPrefs::Save();
}

void PrefsModule::OnApplicationQuit() {
    if (PlayerPrefs::IsOpen()) PlayerPrefs::Save();
}

}  // namespace engine
