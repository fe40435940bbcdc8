#pragma once
// What a dressable model offers to the items worn on it: a skinned renderer per body slot,
// the attachment points for accessory models, the bones and the clothes it wears where
// nothing is worn.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItemSkin.h"

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Game::Shop {

// One skinned renderer per body slot, Head to ExternalFoots.
struct SlotRenderer {
    engine::Handle<engine::SkinnedMeshRenderer> HeadRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> FaceRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> BodyRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ArmsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ForearmsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> HandsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ThighsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ShinsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> FootsRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ExternalBodyRenderer;
    engine::Handle<engine::SkinnedMeshRenderer> ExternalFootsRenderer;

    // The renderer of a body slot (Head to ExternalFoots); none for any other slot.
    engine::Handle<engine::SkinnedMeshRenderer> GetRenderer(Items::SkinSlot slot) const {
        switch (slot) {
            case Items::SkinSlot::Head: return HeadRenderer;
            case Items::SkinSlot::Face: return FaceRenderer;
            case Items::SkinSlot::Body: return BodyRenderer;
            case Items::SkinSlot::Arms: return ArmsRenderer;
            case Items::SkinSlot::Forearms: return ForearmsRenderer;
            case Items::SkinSlot::Hands: return HandsRenderer;
            case Items::SkinSlot::Thighs: return ThighsRenderer;
            case Items::SkinSlot::Shins: return ShinsRenderer;
            case Items::SkinSlot::Foots: return FootsRenderer;
            case Items::SkinSlot::ExternalBody: return ExternalBodyRenderer;
            case Items::SkinSlot::ExternalFoots: return ExternalFootsRenderer;
            default: return {};
        }
    }
};

class StuffHelper : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> HatPlaceholder;
    engine::Handle<engine::Transform> GlassPlaceholder;
    engine::Handle<engine::Transform> MaskPlaceholder;
    engine::Handle<engine::Transform> Bodyholder;
    engine::Handle<engine::Transform> LeftBraceletPlaceholder;
    engine::Handle<engine::Transform> RightBraceletPlaceholder;
    engine::Handle<engine::Transform> LeftHucklePlaceholder;
    engine::Handle<engine::Transform> RightHucklePlaceholder;
    engine::Handle<engine::Transform> LeftPalmPlaceholder;
    engine::Handle<engine::Transform> RightPalmPlaceholder;
    engine::Handle<engine::Transform> LeftToePlaceholder;
    engine::Handle<engine::Transform> RightToePlaceholder;

    SlotRenderer SlotRenderers;
    // Worn where the loadout has nothing in their slots.
    std::vector<engine::Handle<Items::GameItemClothes>> DefaultClotheses;

    engine::Handle<engine::Transform> LeftUpperArm;
    engine::Handle<engine::Transform> LeftForeArm;
    engine::Handle<engine::Transform> LeftHand;
    engine::Handle<engine::Transform> RightUpperArm;
    engine::Handle<engine::Transform> RightForeArm;
    engine::Handle<engine::Transform> RightHand;
    engine::Handle<engine::Transform> Head;
    engine::Handle<engine::Transform> Chest;
    engine::Handle<engine::Transform> Spine;

    // Hat to RightToe: the placeholder of that name; AddBody: Bodyholder; any other: none.
    engine::Handle<engine::Transform> GetPlaceholder(Items::SkinSlot slot) const {
        switch (slot) {
            case Items::SkinSlot::Hat: return HatPlaceholder;
            case Items::SkinSlot::Glass: return GlassPlaceholder;
            case Items::SkinSlot::Mask: return MaskPlaceholder;
            case Items::SkinSlot::LeftBracelet: return LeftBraceletPlaceholder;
            case Items::SkinSlot::RightBracelet: return RightBraceletPlaceholder;
            case Items::SkinSlot::LeftHuckle: return LeftHucklePlaceholder;
            case Items::SkinSlot::RightHuckle: return RightHucklePlaceholder;
            case Items::SkinSlot::LeftPalm: return LeftPalmPlaceholder;
            case Items::SkinSlot::RightPalm: return RightPalmPlaceholder;
            case Items::SkinSlot::LeftToe: return LeftToePlaceholder;
            case Items::SkinSlot::RightToe: return RightToePlaceholder;
            case Items::SkinSlot::AddBody: return Bodyholder;
            default: return {};
        }
    }
};

}  // namespace Game::Shop
