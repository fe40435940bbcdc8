#pragma once
// Saves the preference store when the app is paused (a phone may kill it then) and at quit.
#include "engine/object/EngineModule.h"

namespace engine {

class PrefsModule final : public EngineModule {
public:
    const char* ModuleName() const override { return "Prefs"; }
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace engine
