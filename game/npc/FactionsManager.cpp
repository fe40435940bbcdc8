/*
 * Keeps one standing per faction for the player and turns attacks into a wanted level that fades
 * with time. Awake claims the scene slot, loads the saved standings and then fills the gaps from
 * the scene's defaults; queries and changes go through FindPlayerRelations, which adds missing
 * records. An attack runs from PlayerAttackHuman through CommitedACrime to the police and the
 * factions NpcRelationsList makes their friends. SlowUpdate raises the same standings again in
 * small steps once lastCrimeTime is old enough. A change to the police standing made through the
 * setters also redraws the wanted sliders.
 */
#include "game/npc/FactionsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/core/NewGameWipe.h"
#include "game/core/NotInitializedException.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEntity.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::SceneSlot<FactionsManager> FactionsManager::instance{"FactionsManager"};

namespace {

// One record per faction and one row per configured pair: room for all of them up front, so
// that lookups in the frame loop never grow the lists.
constexpr std::size_t kFactionCount = FactionNames.size();

bool IsPolice(Faction f) { return f == Faction::Police; }

bool HasRecord(const std::vector<PlayerRelations>& list, Faction faction) {
    return std::any_of(list.begin(), list.end(),
                       [faction](const PlayerRelations& r) { return r.NpcFaction == faction; });
}

}  // namespace

FactionsManager::FactionsManager()
    : slowUpdateProc(this, &FactionsManager::SlowUpdate, 1.0f),
      ignoredFactionsToSave{Faction::Police, Faction::Civilian} {}

FactionsManager& FactionsManager::Instance() {
    return instance.Require();
}

FactionsManager* FactionsManager::Existing() { return instance.Get(); }

// The order of the tests matters: NoneFaction is checked before equality, so two NoneFaction
// entities are Neutral and not Friendly, and the player paired with itself is answered before any
// standing is looked up.
Relations FactionsManager::GetRelations(Faction entityFaction, Faction targetFaction) {
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    if (entityFaction == targetFaction) return Relations::Friendly;
    if (entityFaction == Faction::Player) return GetPlayerRelations(targetFaction);
    if (targetFaction == Faction::Player) return GetPlayerRelations(entityFaction);
    return GetNpcRelations(entityFaction, targetFaction);
}

// The first matching row wins. A miss appends a row, so even a plain query can change
// NpcRelationsList and invalidate references or iterators into it.
Relations FactionsManager::GetNpcRelations(Faction firstFac, Faction secondFac) {
    for (const NpcRelations& row : NpcRelationsList) {
        if ((row.FirstFaction == firstFac && row.SecondFaction == secondFac) ||
            (row.FirstFaction == secondFac && row.SecondFaction == firstFac))
            return row.TheirRelations;
    }
    NpcRelationsList.push_back({firstFac, secondFac, Relations::Neutral});
    return Relations::Neutral;
}

Relations FactionsManager::GetPlayerRelations(Faction faction) { return FindPlayerRelations(faction).CurrentRelations(); }

float FactionsManager::GetPlayerRelationsValue(Faction faction) { return FindPlayerRelations(faction).RelationValue; }

// Negative standings stay negative: with the threshold of 10, a value of -5 gives -0.5.
float FactionsManager::GetPlayerRelationNormalized(Faction faction) {
    return FindPlayerRelations(faction).RelationValue / PlayerRelations::FriendlyRelationsTreshold;
}

// A linear search over at most a few records. Take the reference, use it and let it go: a later
// call for an unknown faction appends to the same vector.
PlayerRelations& FactionsManager::FindPlayerRelations(Faction faction) {
    for (PlayerRelations& r : runtime_.playerRelationsList)
        if (r.NpcFaction == faction) return r;
    runtime_.playerRelationsList.emplace_back(faction, 0.0f);
    return runtime_.playerRelationsList.back();
}

void FactionsManager::SetPlayerRelations(Faction faction, float value) {
    FindPlayerRelations(faction).SetRelationValue(value);
    if (IsPolice(faction)) {
        runtime_.lastCrimeTime = engine::Time::GetTime();
        UpdateCopRelationSlider();
    }
}

void FactionsManager::ChangePlayerRelations(Faction faction, float delta) {
    FindPlayerRelations(faction).ChangeRelationValue(delta);
    if (IsPolice(faction)) UpdateCopRelationSlider();
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations relations) {
    FindPlayerRelations(faction).SetCurrentRelations(relations);
    if (IsPolice(faction)) UpdateCopRelationSlider();
}

namespace {

// Calls f with every faction the table makes a friend of root.
template <class F>
void ForEachFriendOf(const std::vector<NpcRelations>& table, Faction root, F&& f) {
    // By index: the table is not changed here, but the walk must not rely on that.
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A copy of the row, so it stays valid even if f makes the table grow. Rows that pair a
        // faction with itself are skipped below; otherwise the root would be changed a second time
        // as its own friend.
        const NpcRelations row = table[i];
        if (row.TheirRelations != Relations::Friendly || row.FirstFaction == row.SecondFaction) continue;
        Faction other;
        if (row.FirstFaction == root) other = row.SecondFaction;
        else if (row.SecondFaction == root) other = row.FirstFaction;
        else continue;
        if (other != Faction::NoneFaction) f(other);
    }
}

}  // namespace

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, float amount) {
    ForEachFriendOf(NpcRelationsList, rootFaction, [&](Faction f) { ChangePlayerRelations(f, amount); });
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations) {
    ForEachFriendOf(NpcRelationsList, rootFaction, [&](Faction f) { ChangePlayerRelations(f, relations); });
}

void FactionsManager::CommitedACrime() {
    // Once the police are Hostile, further crimes lower nothing and just push the quiet period
    // back.
    if (FindPlayerRelations(Faction::Police).CurrentRelations() != Relations::Hostile) {
        const GameManager* game = GameManager::Instance();
        // This return leaves the standings and the quiet period as they were.
        if (game && game->ToExamineVersion) return;
        ChangePlayerRelations(Faction::Police, -1.0f);
        ChangeFriendlyFactionsRelation(Faction::Police, -1.0f);
    }
    runtime_.lastCrimeTime = engine::Time::GetTime();
}

bool FactionsManager::IsCountedVictim(const Character::HitEntity* victim) const {
    // An empty handle also yields null, so without this test a null victim would match the entry
    // of a destroyed one.
    if (!victim) return false;
    for (const auto& v : runtime_.victimsList)
        if (v.Get() == victim) return true;
    return false;
}

void FactionsManager::PlayerAttackHuman(Character::HitEntity* victim) {
    if (!victim || IsCountedVictim(victim)) return;
    // Asks the table directly and not GetRelations, so the shortcut for equal factions does not
    // apply: a police victim counts when the table holds a Friendly row of Police with Police.
    if (GetNpcRelations(victim->Faction, Faction::Police) != Relations::Friendly) return;
    // Victims destroyed outside the pool leave empty handles behind.
    std::erase_if(runtime_.victimsList, [](const engine::Handle<Character::HitEntity>& v) { return !v.Get(); });
    // Listed before the crime is committed, so later hits on the same victim stop at the check
    // above and cost nothing more.
    runtime_.victimsList.emplace_back(victim);
    CommitedACrime();
    try {
        PoolManager::Instance().AddBeforeReturnEvent(victim, PoolEventProcessor::PoolEvent(this, &FactionsManager::ForgetVictim));
    } catch (const NotInitializedException&) {
        // No pool in the scene: the victim stays counted for as long as it exists.
    }
}

// The pool reports the game object and not the entity, hence the comparison through GetGameObject.
// Empty handles are swept out in the same pass.
void FactionsManager::ForgetVictim(engine::GameObject* pooled) {
    std::erase_if(runtime_.victimsList, [pooled](const engine::Handle<Character::HitEntity>& v) {
        const Character::HitEntity* e = v.Get();
        return !e || e->GetGameObject() == pooled;
    });
}

// Whole stars only: a standing of -1 gives trunc(0.5) = 0 stars, -2 gives 1 and -5 gives
// trunc(2.5) = 2. The sign is dropped. NaN fails the first comparison and yields 0.
int32_t FactionsManager::WantedStars(float policeStanding) {
    const float stars = std::trunc(std::fabs(policeStanding) / PlayerRelations::OneStarWeight);
    // A corrupt or absurd standing must not overflow the conversion.
    if (!(stars >= 0.0f)) return 0;
    // The largest int32_t rounds up to 2147483648 as a float, so this test catches every value the
    // cast could not hold.
    if (stars >= float(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(stars);
}

void FactionsManager::UpdateCopRelationSlider() {
    const float v = FindPlayerRelations(Faction::Police).RelationValue;
    if (engine::Slider* sub = CopRelationSubSlider.Get()) sub->SetValue(std::fabs(v));
    if (engine::Slider* stars = CopRelationSlider.Get()) stars->SetValue(float(WantedStars(v)));
}

// Uses ChangePlayerRelations and not SetPlayerRelations, because the latter stamps lastCrimeTime
// and would restart the quiet period at each step. At 0.5 per step, a standing of -3 is back at 0
// after six steps, the first once more than safeInvtervalTime has passed since the last crime.
void FactionsManager::SlowUpdate() {
    if (!(engine::Time::GetTime() > runtime_.lastCrimeTime + safeInvtervalTime)) return;
    if (!(FindPlayerRelations(Faction::Police).RelationValue < 0.0f)) return;
    ChangePlayerRelations(Faction::Police, PoliceRelationWarmingValue);
    // The friends get the same step for as long as the police are below 0; their own standings are
    // not tested.
    ChangeFriendlyFactionsRelation(Faction::Police, PoliceRelationWarmingValue);
}

bool FactionsManager::IsIgnoredToSave(Faction faction) const {
    return std::find(ignoredFactionsToSave.begin(), ignoredFactionsToSave.end(), faction) !=
           ignoredFactionsToSave.end();
}

// The two arrays are parallel: entry i of one belongs to entry i of the other, so both must be
// pushed together. Police and civilians are left out and start from the defaults in the next
// session.
void FactionsManager::SavePlayerRelations() {
    std::vector<int32_t> factions;
    std::vector<float> values;
    factions.reserve(runtime_.playerRelationsList.size());
    values.reserve(runtime_.playerRelationsList.size());
    for (const PlayerRelations& r : runtime_.playerRelationsList) {
        if (IsIgnoredToSave(r.NpcFaction)) continue;
        factions.push_back(static_cast<int32_t>(r.NpcFaction));
        values.push_back(r.RelationValue);
    }
    BaseProfile::StoreArray(factions, PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
}

void FactionsManager::LoadPlayerRelations() {
    const std::optional<std::vector<int32_t>> factions =
        BaseProfile::ResolveArray<int32_t>(PlayerRelationsFactionsArrayName);
    if (!factions || factions->empty()) return;
    const std::optional<std::vector<float>> values = BaseProfile::ResolveArray<float>(PlayerRelationsValuesArrayName);
    const std::size_t valueCount = values ? values->size() : 0;
    // A damaged profile may hold arrays of unequal length: take the pairs both have.
    const std::size_t pairs = std::min(factions->size(), valueCount);
    if (pairs != factions->size() || pairs != valueCount) {
        engine::Log::Errorf("FactionsManager: the saved standings hold {} factions and {} values; {} pairs are read",
                            factions->size(), valueCount, pairs);
    }
    // Cleared only after saved factions were found. If the values are missing, pairs is 0 and the
    // list stays empty for LoadDefaultFactionsValues to fill.
    runtime_.playerRelationsList.clear();
    for (std::size_t i = 0; i < pairs; ++i) {
        const int32_t stored = (*factions)[i];
        if (!IsFaction(stored)) {
            engine::Log::Errorf("FactionsManager: the saved standing {} names no faction ({}); it is skipped", i,
                                stored);
            continue;
        }
        const Faction faction = static_cast<Faction>(stored);
        // Skipped on reading as well, so a profile that does hold police or civilians cannot
        // replace their defaults.
        if (IsIgnoredToSave(faction)) continue;
        // One record per faction: a repeated faction would never be read after the first.
        if (HasRecord(runtime_.playerRelationsList, faction)) {
            engine::Log::Errorf("FactionsManager: the saved standings name {} twice; the first is kept",
                                GlobalComponent::ToString(faction));
            continue;
        }
        runtime_.playerRelationsList.emplace_back(faction, (*values)[i]);
    }
}

// Must run after LoadPlayerRelations: it fills only the gaps, while loading clears the list and
// would throw away defaults added earlier. If a faction is listed twice in the defaults, the first
// entry is kept.
void FactionsManager::LoadDefaultFactionsValues() {
    for (const PlayerRelations& d : PlayerDefaultRelations)
        if (!HasRecord(runtime_.playerRelationsList, d.NpcFaction)) runtime_.playerRelationsList.push_back(d);
}

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}

void FactionsManager::Awake() {
    // A manager that loses the claim keeps isInstance false, which turns its FixedUpdate and
    // OnDestroy into no-ops, so it cannot release the slot of the first one.
    if (!instance.Claim(this)) {
        engine::Log::Warning("FactionsManager: a second manager in the scene is ignored");
        return;
    }
    runtime_.isInstance = true;
    if (engine::Slider* sub = CopRelationSubSlider.Get()) {
        sub->SetMaxValue(PlayerRelations::FriendlyRelationsTreshold);
        sub->SetValue(0.0f);
    }
    if (engine::Slider* stars = CopRelationSlider.Get()) {
        stars->SetWholeNumbers(true);
        stars->SetMaxValue(float(MaxWantedStars));
        stars->SetValue(0.0f);
    }
    // Reserved before loading; clear() in LoadPlayerRelations keeps the capacity. With one record
    // per faction the 16 places are enough.
    runtime_.playerRelationsList.reserve(kFactionCount);
    NpcRelationsList.reserve(std::max(NpcRelationsList.size(), kFactionCount * kFactionCount));
    LoadPlayerRelations();
    LoadDefaultFactionsValues();
}

void FactionsManager::FixedUpdate() {
    if (runtime_.isInstance) slowUpdateProc.ProceedOnFixedUpdate();
}

void FactionsManager::OnDestroy() {
    if (runtime_.isInstance) instance.Release(this);
}

namespace {
// The constant exists for its initialiser, which registers the wipe at program start. The lambda
// needs no manager in the scene because ClearPlayerRelations is static.
[[maybe_unused]] const bool relationsWiped = NewGameWipe::Register(700, "FactionsManager.ClearPlayerRelations", [] {
    FactionsManager::ClearPlayerRelations();
    return NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::GlobalComponent
