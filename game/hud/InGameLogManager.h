#pragma once
// The message feed: short-lived coloured lines on the game screen. Lines are queued, shown one
// per StartedShowTime with at most MaxMessageCount - 1 left after each frame's trimming, and
// removed after MessageLifeTime of game time, so the feed freezes while the game is paused.
// Lines are copies of TextSample's object taken from the scene's PoolManager.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/MessageType.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class InGameLogManager : public engine::Behaviour {
public:
    static constexpr float LineSpacing = 63.0f;

    engine::Handle<engine::Text> TextSample;
    engine::Handle<engine::GameObject> InGameLogPanel;
    engine::Handle<engine::RectTransform> StartTextPosition;
    int32_t MaxMessageCount = 4;
    float StartedShowTime = 0.5f;
    float MessageLifeTime = 4.0f;

    InGameLogManager() = default;
    InGameLogManager(const InGameLogManager&) = default;

    // Throws "InGameLogManager is not initialized" when there is none.
    static InGameLogManager& Instance();
    static InGameLogManager* Existing();

    void RegisterNewMessage(MessageType messageType, std::string_view specificString);
    bool LogFree() const;
    void RemoveMessageImmediate(engine::GameObject* line);
    // Schedules the removal of a shown line after delay seconds of game time.
    void RemoveMessageFromLog(engine::GameObject* line, float delay);

    // The format of a type with "{0}" replaced.
    static std::string FormatMessage(MessageType type, std::string_view specificString);

    // Read-only views for the game screen and tests.
    size_t WaitingCount() const { return runtime_.messageStack.size(); }
    size_t ShownCount() const { return runtime_.showedMessage.size(); }
    engine::GameObject* ShownLine(size_t i) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Line {
        engine::Handle<engine::GameObject> object;
        engine::Handle<engine::Text> text;
        float removeAt = -1.0f;  // game time of removal; < 0 while no removal is scheduled
        int32_t slot = 0;
    };
    Line TakeLine();
    int32_t FreeSlot() const;
    void Release(Line& line);

    struct Runtime {
        float lastMessageShowedTime = -1.0e9f;
        std::vector<Line> messageStack;
        std::vector<Line> showedMessage;
        bool isInstance = false;
    };
    engine::NotCopied<Runtime> runtime_;

    static Game::GlobalComponent::SceneSlot<InGameLogManager> instance;
};

}  // namespace Game::GlobalComponent
