/*
 * OnEnable turns an assigned cloth off and loads the countdown; Update runs it down, then turns
 * the cloth on once. With Frames = 1, the first Update counts to 0 and the second enables it.
 */
#include "game/player/CloakResetter.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::Character {

void CloakResetter::Start() {
    if (!cloak.Get()) cloak = GetComponent<engine::Cloth>();
}

void CloakResetter::OnEnable() {
    engine::Cloth* cloth = cloak.Get();
    if (!cloth) return;
    cloth->SetEnabled(false);
    reseted = false;
    framesToWait = Frames;
}

void CloakResetter::Update() {
    if (reseted) return;
    if (framesToWait > 0) {
        --framesToWait;
        return;
    }
    if (engine::Cloth* cloth = cloak.Get()) cloth->SetEnabled(true);
    reseted = true;
    if (DebugLog) engine::Log::Info("Cloak reseted");
}

}  // namespace Game::Character
