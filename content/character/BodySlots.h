#pragma once
// The hero's body drawn per wearable slot: a renderer per body slot (Head to ExternalFoots),
// each showing a mesh of pieces over the skeleton's bones, so that a garment can recolour or
// replace one slot; the attachment points for hats, glasses, masks and the rest; and the
// hero's own look as the clothes worn where nothing else is.
#include <memory>
#include <string_view>
#include <vector>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/object/Handle.h"
#include "engine/render/Mesh.h"
#include "game/economy/GameItemSkin.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace Game::Shop {
class StuffHelper;
struct SlotRenderer;
}  // namespace Game::Shop

namespace Content {

class BodySlots {
public:
    using SkinSlot = Game::Items::SkinSlot;
    // The body slots in order, Head to ExternalFoots.
    static constexpr SkinSlot kSlots[] = {SkinSlot::Head,   SkinSlot::Face,     SkinSlot::Body,  SkinSlot::Arms,
                                          SkinSlot::Forearms, SkinSlot::Hands,  SkinSlot::Thighs, SkinSlot::Shins,
                                          SkinSlot::Foots,  SkinSlot::ExternalBody, SkinSlot::ExternalFoots};
    static constexpr const char* kDefaultClothesName = "DefaultClothes";

    // The renderer's object name of a body slot ("Head" ... "ExternalFoots").
    static std::string_view Name(SkinSlot slot);
    // The plain body's pieces in a slot, over the bones in BipedBone order; the same for everybody.
    // The external slots hold no pieces.
    static const std::shared_ptr<engine::Mesh>& Mesh(SkinSlot slot);
    // The materials of a slot's mesh in a look, in the pieces' material order.
    static std::vector<std::shared_ptr<engine::Material>> Materials(SkinSlot slot, const HumanoidLook& look);
    // What the pieces of a slot mesh ride: the bones of the model, in BipedBone order.
    static std::vector<engine::Handle<engine::Transform>> Bones(engine::GameObject& model);
    // A mesh of pieces for a garment: each piece a mesh on a bone.
    static std::shared_ptr<engine::Mesh> Garment(std::string_view name, std::vector<engine::MeshPiece> pieces);

    // A renderer per body slot on children of drawn named by slot, over model's bones, in the
    // look; the external slots are empty and switched off.
    static Game::Shop::SlotRenderer AddRenderers(engine::GameObject& drawn, engine::GameObject& model,
                                                 const HumanoidLook& look);
    // The model's StuffHelper over the renderers under drawn: the attachment points on the
    // bones, the bones, and, with withDefaultClothes, the look as default clothes under
    // "DefaultClothes" (a ragdoll receives those of its body).
    static Game::Shop::StuffHelper* AddStuffHelper(engine::GameObject& model, engine::GameObject& drawn,
                                                   const HumanoidLook& look, bool withDefaultClothes);
};

}  // namespace Content
