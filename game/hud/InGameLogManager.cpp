/*
 * Queues messages and shows them one by one in a column of fixed slots. RegisterNewMessage
 * prepares a hidden line and puts it in messageStack; Update later moves it to showedMessage,
 * gives it a slot and a removal time, and trims the oldest line when the column is full. A line
 * leaves showedMessage before Release hands its object back, so the feed does not keep using an
 * object the pool may give out again.
 */
#include "game/hud/InGameLogManager.h"

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/NotInitializedException.h"
#include "game/core/PoolManager.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::SceneSlot<InGameLogManager> InGameLogManager::instance{"InGameLogManager"};

InGameLogManager& InGameLogManager::Instance() {
    return instance.Require();
}

InGameLogManager* InGameLogManager::Existing() { return instance.Get(); }

// Copies the format, replacing each "{0}" on the way: "Got {0}!" with "5" gives "Got 5!". Inserted
// text is not scanned again, so a "{0}" inside specificString stays as it is.
std::string InGameLogManager::FormatMessage(MessageType type, std::string_view specificString) {
    const std::string_view format = PresetOf(type).format;
    std::string out;
    out.reserve(format.size() + specificString.size());
    size_t i = 0;
    while (i < format.size()) {
        if (format.compare(i, 3, "{0}") == 0) {
            out.append(specificString);
            i += 3;
        } else {
            out.push_back(format[i++]);
        }
    }
    return out;
}

// Returns a Line with an empty object when template or pool is missing. The object can also be set
// while text is empty, so callers must check both.
InGameLogManager::Line InGameLogManager::TakeLine() {
    Line line;
    engine::Text* sample = TextSample.Get();
    PoolManager* pool = PoolManager::Existing();
    if (!sample || !pool) return line;
    engine::GameObject* copy = pool->GetFromPool(sample->GetGameObject());
    if (!copy) return line;
    line.object = copy;
    line.text = copy->GetComponent<engine::Text>();
    return line;
}

void InGameLogManager::Release(Line& line) {
    engine::GameObject* go = line.object.Get();
    if (!go) return;
    line.removeAt = -1.0f;
    if (PoolManager* pool = PoolManager::Existing(); pool && pool->ReturnToPool(go)) return;
    // No pool takes the line back (it went before the feed): the line goes.
    engine::Destroy(go);
}

void InGameLogManager::RegisterNewMessage(MessageType messageType, std::string_view specificString) {
    Line line = TakeLine();
    engine::GameObject* go = line.object.Get();
    if (!go || !line.text.Get()) {
        // The copy exists but has no text component; it is given back here, as no list will hold
        // it.
        if (go) Release(line);
        const char* missing = !PoolManager::Existing() ? "PoolManager is not initialized" : "no line template";
        engine::Log::Error(std::string("InGameLogManager: ") + missing +
                           "; the message is dropped: " + FormatMessage(messageType, specificString));
        return;
    }
    engine::Transform* panel = InGameLogPanel.Get() ? InGameLogPanel->GetTransform() : nullptr;
    go->GetTransform()->SetParent(panel, false);
    go->GetTransform()->SetLocalScale(engine::Vector3::One());
    const MessagePreset& p = PresetOf(messageType);
    line.text->SetText(FormatMessage(messageType, specificString));
    line.text->SetColor(engine::Color(p.r, p.g, p.b, 1.0f));
    // Hidden until Update shows it, so waiting lines do not appear on the panel.
    go->SetActive(false);
    runtime_.messageStack.push_back(line);
}

// The last-shown time starts far in the past, so the feed counts as free before its first message.
bool InGameLogManager::LogFree() const { return engine::Time::GetTime() - runtime_.lastMessageShowedTime > StartedShowTime; }

engine::GameObject* InGameLogManager::ShownLine(size_t i) const {
    return i < runtime_.showedMessage.size() ? runtime_.showedMessage[i].object.Get() : nullptr;
}

int32_t InGameLogManager::FreeSlot() const {
    // Below the newest shown line; when that runs past the column, the highest free slot.
    const int32_t slots = std::max<int32_t>(MaxMessageCount, 1);
    auto taken = [&](int32_t s) {
        return std::any_of(runtime_.showedMessage.begin(), runtime_.showedMessage.end(), [&](const Line& l) { return l.slot == s; });
    };
    // Must be called before the new line joins showedMessage, as back() has to be the previous
    // line. With MaxMessageCount 4, lines fill slots 0 to 3; showing the fourth trims slot 0, so
    // the fifth finds next = 4 out of range and takes 0, and the sixth takes 1.
    if (runtime_.showedMessage.empty()) return 0;
    const int32_t next = runtime_.showedMessage.back().slot + 1;
    if (next < slots && !taken(next)) return next;
    for (int32_t s = 0; s < slots; ++s)
        if (!taken(s)) return s;
    // Reached only when every slot is taken; the line then goes below the column.
    return next;
}

void InGameLogManager::Update() {
    engine::RectTransform* start = StartTextPosition.Get();
    // While the start marker is hidden nothing is shown or removed, even if a removal is due.
    if (!start || !start->GetGameObject()->ActiveInHierarchy()) return;
    const float now = engine::Time::GetTime();

    // Removals that came due.
    for (size_t i = 0; i < runtime_.showedMessage.size();) {
        if (runtime_.showedMessage[i].removeAt >= 0.0f && now >= runtime_.showedMessage[i].removeAt) {
            // Copied first because erase destroys the element. The index stays put, as the next
            // line has moved into this position.
            Line line = runtime_.showedMessage[i];
            runtime_.showedMessage.erase(runtime_.showedMessage.begin() + static_cast<std::ptrdiff_t>(i));
            Release(line);
        } else {
            ++i;
        }
    }

    // At most one line is shown per frame and per StartedShowTime: at 0.5 s, three messages queued
    // together appear about half a second apart.
    if (!runtime_.messageStack.empty() && now > runtime_.lastMessageShowedTime + StartedShowTime) {
        Line line = runtime_.messageStack.front();
        runtime_.messageStack.erase(runtime_.messageStack.begin());
        // A queued line whose object was destroyed is dropped without touching the timer, so the
        // next message can follow in the next frame.
        if (engine::GameObject* go = line.object.Get()) {
            if (auto* rt = engine::RectTransform::Find(go)) rt->SetAnchoredPosition(start->AnchoredPosition());
            go->SetActive(true);
            line.slot = FreeSlot();
            // Slots count downwards from the parent's origin: slot 2 sits at y = -126.
            go->GetTransform()->SetLocalPosition(engine::Vector3(0.0f, -LineSpacing * float(line.slot), 0.0f));
            // Checked before the push, since afterwards the line would always find itself.
            const bool already = std::any_of(runtime_.showedMessage.begin(), runtime_.showedMessage.end(),
                                             [&](const Line& l) { return l.object == line.object; });
            line.removeAt = now + MessageLifeTime;
            runtime_.showedMessage.push_back(line);
            if (already) {
                engine::Log::Warning("InGameLogManager: Unexpected logic, skipping message: " +
                                     (line.text.Get() ? line.text->GetText() : std::string()));
            } else {
                runtime_.lastMessageShowedTime = now;
            }
        }
    }

    // Runs after the new line was added: with a maximum of 4, the fourth line pushes out the
    // oldest and 3 remain. A maximum of 0 or less turns trimming off.
    if (MaxMessageCount > 0 && static_cast<int32_t>(runtime_.showedMessage.size()) >= MaxMessageCount)
        RemoveMessageImmediate(runtime_.showedMessage.front().object.Get());
}

void InGameLogManager::RemoveMessageImmediate(engine::GameObject* line) {
    for (size_t i = 0; i < runtime_.showedMessage.size(); ++i) {
        // Trimming may pass nullptr when the oldest object was destroyed elsewhere; this then
        // matches that empty entry and clears it from the list.
        if (runtime_.showedMessage[i].object.Get() == line) {
            Line l = runtime_.showedMessage[i];
            runtime_.showedMessage.erase(runtime_.showedMessage.begin() + static_cast<std::ptrdiff_t>(i));
            Release(l);
            return;
        }
    }
}

// Replaces the removal time set when the line was shown; Update does the removing. Lines still
// waiting in the queue are not searched.
void InGameLogManager::RemoveMessageFromLog(engine::GameObject* line, float delay) {
    for (Line& l : runtime_.showedMessage)
        if (l.object.Get() == line) l.removeAt = engine::Time::GetTime() + delay;
}

void InGameLogManager::Awake() {
    instance.Take(this);
    runtime_.isInstance = true;
    // Room for a busy feed without growing in the frame loop.
    runtime_.messageStack.reserve(32);
    // One more than the maximum, with at least one line assumed: a limit of 4 reserves 5.
    runtime_.showedMessage.reserve(static_cast<size_t>(std::max<int32_t>(MaxMessageCount, 1)) + 1);
}

void InGameLogManager::OnDestroy() {
    // Only an object whose Awake ran has taken the slot, so only that one gives it up.
    if (runtime_.isInstance) instance.Release(this);
}

}  // namespace Game::GlobalComponent
