/*
 * Plays a random clip for the requested kind of phrase, with one quiet period shared by all kinds,
 * and answers whether a greeting fits now.
 */
#include "game/npc/TalkingObject.h"

#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "game/npc/BaseNPC.h"

namespace Game::NPC {

void TalkingObject::Awake() { audioSource = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>()); }

// The flag records the search, not its success, so a missing parent is not searched for again and
// a later change of parent goes unnoticed.
BaseNPC* TalkingObject::ParentNPC() {
    if (!parentLookedUp) {
        parentNPC = engine::Handle<BaseNPC>(GetComponentInParent<BaseNPC>());
        parentLookedUp = true;
    }
    return parentNPC.Get();
}

bool TalkingObject::IsGreetingAvaible() {
    const BaseNPC* npc = ParentNPC();
    return npc && npc->CurrentControllerType() == NPCControllerType::Simple;
}

void TalkingObject::TalkPhraseOfType(PhraseType type) {
    const float now = engine::Time::GetTime();
    if (now < nextAvaibleTalkTime) return;
    const Phrase* phrase = nullptr;
    for (const Phrase& p : Phrases)
        if (p.Type == type) {
            phrase = &p;
            break;
        }
    if (!phrase || phrase->Clips.empty()) return;
    // Relies on Range leaving out its upper bound: with 3 clips the index is 0, 1 or 2.
    const auto& clip = phrase->Clips[size_t(engine::Random::Range(0, int32_t(phrase->Clips.size())))];
    if (!clip) return;
    if (engine::Random::Value() <= phrase->ChanceToProc) {
        // A source added after the voice was not there to be found at creation.
        if (!audioSource.Get()) audioSource = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>());
        if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(clip);
        // A 3 second clip at time 10 blocks every phrase until 16, or until 13 after a missed
        // chance, even if no source was found.
        nextAvaibleTalkTime = now + clip->Length() * SuccessfulPhraseCooldownCounter;
    } else {
        nextAvaibleTalkTime = now + clip->Length();
    }
}

}  // namespace Game::NPC
