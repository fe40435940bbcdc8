/*
 * Turns an NpcLook, a short description of a person, into a drawn model made of simple shapes
 * pinned to the bones of a humanoid skeleton. Head, Torso, Arms and Legs each add pieces to one
 * list, and AddDrawn gives a single skinned renderer one part per piece and one material per
 * paint. BuildModel puts this on a fresh skeleton with an animator, and BuildRagdoll goes on to
 * add the physics bodies. The looks sit in a fixed table by group, and each look's ragdoll is
 * registered as a template under its own name.
 */
#include "content/npc/NpcLooks.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "content/animation/HumanoidRagdoll.h"
#include "content/city/MeshBuilder.h"
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/GameLayers.h"

namespace Content {
namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using B = BipedBone;

// The renderer's materials: the look's colours, then what every face and uniform shares.
enum Paint : int32_t { kSkin = 0, kShirt, kTrousers, kShoes, kHair, kAccent, kDark, kLips, kPaintCount };

// The value is part of the mesh cache's key. A new shape needs its own case in MeshOf, or the
// cache entry stays null and that null is what the caller gets.
enum class Shape : int32_t { Box, Capsule, Ball, Tube, Skirt };

// Meshes are shared by every look that uses the same shape and size.
const std::shared_ptr<engine::Mesh>& MeshOf(Shape shape, const Vector3& size) {
    // Lives as long as the program. Adding to a std::map doesn't move its other entries, so the
    // references returned earlier stay valid.
    static std::map<std::tuple<int32_t, float, float, float>, std::shared_ptr<engine::Mesh>> made;
    // Looking up a new key inserts a null pointer, and mesh refers to that entry, so the
    // assignments below fill the cache directly. Sizes are compared exactly: tubes of radius 0.122
    // and 0.124 are two meshes. A piece's scale is not in the key, so differently stretched balls
    // can share one.
    auto& mesh = made[{int32_t(shape), size.x, size.y, size.z}];
    if (mesh) return mesh;
    switch (shape) {
        case Shape::Box: mesh = engine::PrimitiveMesh::Cube(size); break;
        // Reads only x and y. The lists pass 0 for the unused parts of a size, since any other
        // value would make a second, identical mesh.
        case Shape::Capsule: mesh = engine::PrimitiveMesh::Capsule(size.x, size.y, 12, 8); break;
        case Shape::Ball: mesh = engine::PrimitiveMesh::Sphere(size.x, 14, 10); break;
        case Shape::Tube: mesh = engine::PrimitiveMesh::Cylinder(size.x, size.y, 18); break;
        case Shape::Skirt: {
            // Flares from the waist (radius x, at the origin) to the hem (radius z, y below).
            MeshBuilder m;
            constexpr int32_t kSides = 18;
            for (int32_t i = 0; i < kSides; ++i) {
                // Each side spans 20 degrees: side 0 runs from 0 to 20 and side 17 from 340 to
                // 360, which closes the ring.
                const float a0 = 2 * 3.14159265f * float(i) / kSides, a1 = 2 * 3.14159265f * float(i + 1) / kSides;
                const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
                // Puts the hem below the origin. A size of {0.175, 0.42, 0.25} gives a waist ring
                // of radius 0.175 at height 0 and a hem ring of radius 0.25 at -0.42.
                const Vector3 hem(0, -size.y, 0);
                // The corners go hem, waist, waist, hem. Their order decides which way the face
                // points, so swapping d0 and d1 would turn the skirt inside out.
                m.Quad(0, d0 * size.z + hem, d0 * size.x, d1 * size.x, d1 * size.z + hem);
            }
            mesh = m.ToMesh("Skirt");
            break;
        }
    }
    return mesh;
}

// One shape pinned to one bone. AddDrawn makes a matrix of the last fields that scales the shared
// mesh first, then tilts it, then moves it to its place in the bone's space.
struct Piece {
    B bone;
    Shape shape;
    // Box extents; capsule or tube (radius, height); ball (radius); skirt (waist, length, hem).
    Vector3 size;
    // For a skirt this is the middle of the waist, as its mesh hangs down from the origin.
    Vector3 at;      // centre in the bone's space
    // Stretches a shared mesh without making a new one, for example a ball into an egg-shaped
    // head.
    Vector3 scale;
    // Also the index of the material the piece is drawn with.
    Paint paint;
    float tilt = 0;  // degrees about the bone's x axis
};

using Pieces = std::vector<Piece>;

constexpr Vector3 kOne{1, 1, 1};

void Add(Pieces& out, B bone, Shape shape, const Vector3& size, const Vector3& at, Paint paint,
         const Vector3& scale = kOne, float tilt = 0) {
    // The braces follow the order of Piece's fields, where scale comes before paint, and not the
    // order of the parameters.
    out.push_back({bone, shape, size, at, scale, paint, tilt});
}

// Both sides of the body: the left piece at -x, the right one mirrored.
void Pair(Pieces& out, B left, B right, Shape shape, const Vector3& size, const Vector3& leftAt, Paint paint) {
    // Only x is mirrored. Limbs sit at x = 0, so their two pieces differ just by bone; on the face
    // both bones are the head, and -0.037 becomes 0.037 for the other eye.
    Add(out, left, shape, size, leftAt, paint);
    Add(out, right, shape, size, Vector3(-leftAt.x, leftAt.y, leftAt.z), paint);
}

void Head(Pieces& out, const NpcLook& look) {
    Add(out, B::Neck, Shape::Capsule, {0.05f, 0.14f, 0}, {0, 0.05f, 0}, kSkin);
    // Reaches 0.11 * 1.1 = 0.121 above and below its centre, so from about -0.011 to 0.231 in the
    // head bone's space. Hair, face and hats are all placed against this ball.
    Add(out, B::Head, Shape::Ball, {0.11f, 0, 0}, {0, 0.11f, 0.01f}, kSkin, {0.9f, 1.1f, 1});
    Add(out, B::Head, Shape::Box, {0.04f, 0.03f, 0.02f}, {0, 0.1f, 0.11f}, kSkin);
    // Eyes under brows in the hair's colour, and a mouth; a woman's lips painted.
    Pair(out, B::Head, B::Head, Shape::Ball, {0.017f, 0, 0}, {-0.037f, 0.134f, 0.099f}, kDark);
    Pair(out, B::Head, B::Head, Shape::Box, {0.038f, 0.01f, 0.012f}, {-0.037f, 0.166f, 0.101f}, kHair);
    Add(out, B::Head, Shape::Box, {look.woman ? 0.046f : 0.042f, look.woman ? 0.014f : 0.009f, 0.012f},
        {0, 0.068f, 0.107f}, kLips);

    // Only the bun reads this: under a cap it moves down from 0.19 to 0.13, so that it sits below
    // the crown and not inside it.
    const bool capped = look.headwear == NpcHeadwear::PeakedCap || look.headwear == NpcHeadwear::Beanie;
    switch (look.hair) {
        case NpcHair::Shaved:
            // Each hairstyle has a ball slightly larger than the skull, shifted up and back so
            // that the face stays clear. Here the half-width is 0.112 * 0.91 = 0.102 against the
            // head's 0.11 * 0.9 = 0.099; a smaller ball would vanish inside the skin.
            Add(out, B::Head, Shape::Ball, {0.112f, 0, 0}, {0, 0.145f, -0.008f}, kHair, {0.91f, 0.76f, 1.0f});
            break;
        case NpcHair::Short:
            Add(out, B::Head, Shape::Ball, {0.115f, 0, 0}, {0, 0.16f, -0.01f}, kHair, {0.92f, 0.7f, 1.02f});
            break;
        case NpcHair::Long:
            Add(out, B::Head, Shape::Ball, {0.118f, 0, 0}, {0, 0.16f, -0.012f}, kHair, {0.95f, 0.74f, 1.04f});
            // Down the back to the shoulders, and past the ears at the sides.
            Add(out, B::Head, Shape::Ball, {0.12f, 0, 0}, {0, 0.06f, -0.06f}, kHair, {0.98f, 1.45f, 0.62f});
            Pair(out, B::Head, B::Head, Shape::Box, {0.03f, 0.2f, 0.09f}, {-0.1f, 0.07f, -0.01f}, kHair);
            break;
        case NpcHair::Bun:
            Add(out, B::Head, Shape::Ball, {0.117f, 0, 0}, {0, 0.16f, -0.012f}, kHair, {0.94f, 0.72f, 1.03f});
            Add(out, B::Head, Shape::Ball, {0.055f, 0, 0}, {0, capped ? 0.13f : 0.19f, -0.115f}, kHair);
            break;
    }

    // Headwear has to be wider than the hair beneath it, or the hair shows through. The bandana's
    // half-width is 0.123 * 0.94 = 0.116, against 0.118 * 0.95 = 0.112 for the crown of long hair.
    switch (look.headwear) {
        case NpcHeadwear::None: break;
        case NpcHeadwear::Bandana:
            // Tied over the crown, the knot and its ends at the back.
            Add(out, B::Head, Shape::Ball, {0.123f, 0, 0}, {0, 0.168f, -0.012f}, kAccent, {0.94f, 0.72f, 1.05f});
            Add(out, B::Head, Shape::Ball, {0.03f, 0, 0}, {0, 0.15f, -0.128f}, kAccent);
            Pair(out, B::Head, B::Head, Shape::Box, {0.03f, 0.09f, 0.014f}, {-0.022f, 0.1f, -0.13f}, kAccent);
            break;
        // Set back, the hood's ball ends at about z = 0.096 while the head reaches 0.12, so the
        // face comes through without a hole in the mesh. It uses the shirt's paint to match the
        // garment below.
        case NpcHeadwear::Hood:
            // Up over the head, the face showing through its opening.
            Add(out, B::Head, Shape::Ball, {0.15f, 0, 0}, {0, 0.13f, -0.062f}, kShirt, {1.0f, 1.06f, 1.05f});
            Add(out, B::Neck, Shape::Capsule, {0.08f, 0.3f, 0}, {0, 0.02f, -0.04f}, kShirt, {1.6f, 1, 1});
            break;
        case NpcHeadwear::PeakedCap:
            // Crown, a flat top wider than the crown, a dark band with a badge, and a dark peak.
            Add(out, B::Head, Shape::Tube, {0.122f, 0.07f, 0}, {0, 0.215f, -0.005f}, kShirt);
            // A negative tilt lifts the front edge and a positive one lowers it, so the top rises
            // 6 degrees toward the badge while the peak below slopes down by 18.
            Add(out, B::Head, Shape::Tube, {0.138f, 0.028f, 0}, {0, 0.258f, 0.002f}, kShirt, {1, 1, 1.04f}, -6);
            // Slightly wider than the crown, 0.124 against 0.122, so the band lies outside it and
            // isn't hidden.
            Add(out, B::Head, Shape::Tube, {0.124f, 0.03f, 0}, {0, 0.197f, -0.005f}, kDark);
            Add(out, B::Head, Shape::Box, {0.045f, 0.04f, 0.012f}, {0, 0.232f, 0.121f}, kAccent);
            Add(out, B::Head, Shape::Box, {0.2f, 0.014f, 0.085f}, {0, 0.188f, 0.13f}, kDark, kOne, 18);
            break;
        case NpcHeadwear::Beanie:
            Add(out, B::Head, Shape::Ball, {0.124f, 0, 0}, {0, 0.185f, -0.01f}, kAccent, {0.94f, 0.85f, 1.04f});
            Add(out, B::Head, Shape::Tube, {0.119f, 0.035f, 0}, {0, 0.19f, -0.008f}, kAccent, {0.93f, 1, 1.02f});
            Add(out, B::Head, Shape::Ball, {0.032f, 0, 0}, {0, 0.29f, -0.012f}, kAccent);
            break;
    }
}

void Torso(Pieces& out, const NpcLook& look) {
    const bool w = look.woman;
    const bool loose = look.top == NpcTop::Hoodie || look.top == NpcTop::Jacket;
    // Added to the width and depth of the torso but not its height: a man's chest goes from 0.4 to
    // 0.425 wide under a jacket.
    const float bulk = loose ? 0.025f : 0;
    // A woman narrower at the waist and the shoulders, wider at the hips.
    Add(out, B::Spine, Shape::Box, {(w ? 0.27f : 0.33f) + bulk, 0.22f, 0.19f + bulk}, {0, 0.1f, 0}, kShirt);
    Add(out, B::Spine1, Shape::Box, {(w ? 0.34f : 0.4f) + bulk, 0.27f, (w ? 0.2f : 0.22f) + bulk}, {0, 0.13f, 0},
        kShirt);
    Pair(out, B::LClavicle, B::RClavicle, Shape::Capsule, {w ? 0.045f : 0.05f, 0.16f, 0}, {-0.07f, 0, 0}, kShirt);
    // The front face of the chest box, half its depth: 0.11 for a man in a shirt, 0.1225 in a
    // jacket. Details on the chest are centred 0.002 in front of it, so one that is 0.012 deep
    // stands out by 0.008. If the chest's depth changes, this has to change with it.
    const float front = (w ? 0.1f : 0.11f) + bulk / 2;
    switch (look.top) {
        case NpcTop::Shirt:
            // A collar round the neck.
            Add(out, B::Neck, Shape::Tube, {0.065f, 0.03f, 0}, {0, -0.01f, 0}, kShirt);
            break;
        case NpcTop::Hoodie:
            // The hood's drawstrings.
            Pair(out, B::Spine1, B::Spine1, Shape::Box, {0.012f, 0.12f, 0.01f}, {-0.035f, 0.18f, front + 0.002f},
                 kAccent);
            break;
        case NpcTop::Jacket:
            // Open over a shirt in the accent colour, with a turned-down collar.
            Add(out, B::Spine1, Shape::Box, {0.11f, 0.27f, 0.012f}, {0, 0.13f, front + 0.002f}, kAccent);
            Add(out, B::Spine, Shape::Box, {0.11f, 0.22f, 0.012f}, {0, 0.1f, front - 0.012f}, kAccent);
            Pair(out, B::Spine1, B::Spine1, Shape::Box, {0.09f, 0.03f, 0.2f}, {-0.09f, 0.27f, 0}, kShirt);
            break;
        case NpcTop::Uniform:
            // Badge over the left breast, a dark tie, pocket flaps, shoulder boards and a belt.
            Add(out, B::Spine1, Shape::Box, {0.05f, 0.06f, 0.012f}, {-0.095f, 0.18f, front + 0.002f}, kAccent);
            Add(out, B::Spine1, Shape::Box, {0.045f, 0.25f, 0.012f}, {0, 0.12f, front + 0.002f}, kDark);
            Add(out, B::Spine1, Shape::Box, {0.075f, 0.02f, 0.014f}, {0.095f, 0.2f, front + 0.002f}, kDark);
            Pair(out, B::LClavicle, B::RClavicle, Shape::Box, {0.12f, 0.02f, 0.08f}, {-0.08f, 0.05f, 0}, kDark);
            Add(out, B::Neck, Shape::Tube, {0.065f, 0.035f, 0}, {0, -0.005f, 0}, kShirt);
            break;
    }
}

void Arms(Pieces& out, const NpcLook& look) {
    const float thin = look.woman ? 0.85f : 1.0f;
    // Only the plain shirt has short sleeves; with it the forearm is painted as skin.
    const bool sleeves = look.top != NpcTop::Shirt;
    const float loose = look.top == NpcTop::Hoodie || look.top == NpcTop::Jacket ? 0.01f : 0;
    Pair(out, B::LUpperArm, B::RUpperArm, Shape::Capsule, {0.055f * thin + loose, 0.3f, 0}, {0, -0.14f, 0}, kShirt);
    // A sleeve adds 0.005 to the radius, and a loose one 0.01 more. For a man that makes 0.045
    // bare, 0.05 in uniform and 0.06 in a hoodie.
    Pair(out, B::LForearm, B::RForearm, Shape::Capsule, {0.045f * thin + (sleeves ? loose + 0.005f : 0), 0.27f, 0},
         {0, -0.125f, 0}, sleeves ? kShirt : kSkin);
    Pair(out, B::LHand, B::RHand, Shape::Box, {0.05f * thin, 0.1f, 0.035f}, {0, -0.05f, 0}, kSkin);
}

void Legs(Pieces& out, const NpcLook& look) {
    const bool w = look.woman;
    Add(out, B::Pelvis, Shape::Box, {w ? 0.36f : 0.32f, 0.16f, 0.2f}, {0, 0.02f, 0}, kTrousers);
    if (look.top == NpcTop::Uniform) {
        // The belt comes with the uniform top, whatever is worn on the legs. It is 0.01 wider and
        // deeper than the hips, so it shows all the way round.
        Add(out, B::Pelvis, Shape::Box, {(w ? 0.37f : 0.33f), 0.045f, 0.21f}, {0, 0.08f, 0}, kDark);
        Add(out, B::Pelvis, Shape::Box, {0.05f, 0.035f, 0.012f}, {0, 0.08f, 0.108f}, kAccent);
    }
    switch (look.legs) {
        case NpcLegs::Trousers:
            Pair(out, B::LThigh, B::RThigh, Shape::Capsule, {0.075f, 0.46f, 0}, {0, -0.21f, 0}, kTrousers);
            Pair(out, B::LCalf, B::RCalf, Shape::Capsule, {0.06f, 0.45f, 0}, {0, -0.21f, 0}, kTrousers);
            break;
        case NpcLegs::Shorts:
            // Wider than the bare thigh inside it, 0.082 against 0.068, so it hides the skin where
            // the two overlap and leaves the rest of the leg showing.
            Pair(out, B::LThigh, B::RThigh, Shape::Capsule, {0.082f, 0.28f, 0}, {0, -0.1f, 0}, kTrousers);
            Pair(out, B::LThigh, B::RThigh, Shape::Capsule, {0.068f, 0.46f, 0}, {0, -0.21f, 0}, kSkin);
            Pair(out, B::LCalf, B::RCalf, Shape::Capsule, {0.055f, 0.45f, 0}, {0, -0.21f, 0}, kSkin);
            break;
        case NpcLegs::Skirt:
            // To just above the knees, over bare legs.
            Add(out, B::Pelvis, Shape::Skirt, {0.175f, 0.42f, 0.25f}, {0, 0.08f, 0}, kTrousers, {1, 1, 0.78f});
            Pair(out, B::LThigh, B::RThigh, Shape::Capsule, {0.068f, 0.46f, 0}, {0, -0.21f, 0}, kSkin);
            Pair(out, B::LCalf, B::RCalf, Shape::Capsule, {0.052f, 0.45f, 0}, {0, -0.21f, 0}, kSkin);
            break;
    }
    Pair(out, B::LFoot, B::RFoot, Shape::Box, {w ? 0.09f : 0.1f, w ? 0.08f : 0.09f, w ? 0.22f : 0.24f},
         {0, -0.045f, 0.05f}, kShoes);
}

// Builds the list afresh on each call; only the meshes behind it are cached.
Pieces PiecesOf(const NpcLook& look) {
    Pieces out;
    Head(out, look);
    Torso(out, look);
    Arms(out, look);
    Legs(out, look);
    return out;
}

// The order must match Paint, since a piece finds its colour by position. A man's lips are halfway
// between his skin and a dull red: skin of {0.87, 0.69, 0.55} gives {0.71, 0.47, 0.385}.
std::array<Color, kPaintCount> PaintColours(const NpcLook& look) {
    const HumanoidLook& c = look.colours;
    const Color lips = look.woman ? Color(0.72f, 0.2f, 0.25f) : Color::Lerp(c.skin, Color(0.55f, 0.25f, 0.22f), 0.5f);
    return {c.skin, c.shirt, c.trousers, c.shoes, c.hair, look.accent, Color(0.06f, 0.05f, 0.05f), lips};
}

// Looks by group. Civilians wear everyday colours, none of them the gang's red or the
// police's dark blue; every gang member wears red on the head; the police dress alike.
constexpr Color kGangRed{0.72f, 0.06f, 0.07f};
constexpr Color kPoliceBlue{0.09f, 0.13f, 0.3f};
constexpr Color kPoliceTrousers{0.07f, 0.09f, 0.2f};
constexpr Color kGold{0.85f, 0.7f, 0.25f};

constexpr Color kFair{0.95f, 0.8f, 0.68f};
constexpr Color kMedium{0.87f, 0.69f, 0.55f};
constexpr Color kTan{0.7f, 0.5f, 0.36f};
constexpr Color kDarkSkin{0.45f, 0.3f, 0.2f};

constexpr Color kBlack{0.08f, 0.07f, 0.07f};
constexpr Color kBrown{0.35f, 0.22f, 0.1f};
constexpr Color kBlond{0.85f, 0.7f, 0.38f};
constexpr Color kGrey{0.6f, 0.6f, 0.6f};
constexpr Color kWhite{0.9f, 0.9f, 0.88f};

// The lists stand in the order of NpcGroup, because Looks uses the group's value as the index. A
// group added to the enum needs a list here with at least one look: the array would otherwise hold
// an empty one, and Pick divides by its size. The table is built on the first call and is constant
// from then on, so references and pointers into it stay valid.
const std::array<std::vector<NpcLook>, size_t(NpcGroup::Count)>& Table() {
    using G = NpcGroup;
    using H = NpcHair;
    using W = NpcHeadwear;
    using T = NpcTop;
    using L = NpcLegs;
    // Name, group, woman; skin, shirt, trousers, shoes, hair; hair, headwear, top, legs, accent.
    static const std::array<std::vector<NpcLook>, size_t(NpcGroup::Count)> table = {{
        {
            {"CivilianMan1", G::Civilian, false,
             {kMedium, {0.45f, 0.65f, 0.85f}, {0.72f, 0.62f, 0.45f}, {0.3f, 0.18f, 0.1f}, kBrown},
             H::Short, W::None, T::Shirt, L::Trousers, kWhite},
            {"CivilianWoman1", G::Civilian, true,
             {kFair, {0.9f, 0.85f, 0.3f}, {0.15f, 0.2f, 0.45f}, {0.5f, 0.1f, 0.12f}, kBlond},
             H::Long, W::None, T::Shirt, L::Skirt, kWhite},
            {"CivilianMan2", G::Civilian, false,
             {kTan, {0.35f, 0.4f, 0.2f}, {0.22f, 0.3f, 0.5f}, {0.1f, 0.08f, 0.07f}, kBlack},
             H::Short, W::None, T::Jacket, L::Trousers, kWhite},
            {"CivilianWoman2", G::Civilian, true,
             {kDarkSkin, {0.95f, 0.55f, 0.2f}, {0.3f, 0.4f, 0.62f}, {0.9f, 0.9f, 0.9f}, kBlack},
             H::Long, W::None, T::Shirt, L::Trousers, kWhite},
            {"CivilianMan3", G::Civilian, false,
             {kFair, {0.92f, 0.92f, 0.9f}, {0.3f, 0.3f, 0.32f}, {0.12f, 0.1f, 0.08f}, kGrey},
             H::Short, W::None, T::Shirt, L::Trousers, kWhite},
            {"CivilianWoman3", G::Civilian, true,
             {kMedium, {0.65f, 0.35f, 0.6f}, {0.45f, 0.45f, 0.48f}, {0.12f, 0.1f, 0.1f}, kBrown},
             H::Long, W::None, T::Jacket, L::Skirt, {0.95f, 0.9f, 0.85f}},
            {"CivilianMan4", G::Civilian, false,
             {kDarkSkin, {0.3f, 0.65f, 0.55f}, {0.8f, 0.72f, 0.55f}, {0.92f, 0.92f, 0.92f}, kBlack},
             H::Shaved, W::Beanie, T::Shirt, L::Shorts, {0.95f, 0.8f, 0.2f}},
        },
        {
            {"GangHood", G::Gang, false,
             {kMedium, kGangRed, {0.1f, 0.1f, 0.12f}, {0.92f, 0.92f, 0.92f}, kBlack},
             H::Shaved, W::Hood, T::Hoodie, L::Trousers, kWhite},
            {"GangBandana", G::Gang, false,
             {kTan, {0.1f, 0.1f, 0.11f}, {0.2f, 0.25f, 0.4f}, {0.1f, 0.08f, 0.07f}, kBlack},
             H::Shaved, W::Bandana, T::Jacket, L::Trousers, kGangRed},
            {"GangHoodie", G::Gang, false,
             {kDarkSkin, kGangRed, {0.25f, 0.25f, 0.27f}, {0.08f, 0.08f, 0.08f}, kBlack},
             H::Shaved, W::Bandana, T::Hoodie, L::Trousers, kGangRed},
            {"GangWoman", G::Gang, true,
             {kFair, {0.1f, 0.1f, 0.11f}, {0.1f, 0.1f, 0.12f}, {0.08f, 0.08f, 0.08f}, kBlack},
             H::Long, W::Bandana, T::Hoodie, L::Trousers, kGangRed},
        },
        {
            {"PoliceMan", G::Police, false, {kMedium, kPoliceBlue, kPoliceTrousers, kBlack, kBrown},
             H::Short, W::PeakedCap, T::Uniform, L::Trousers, kGold},
            {"PoliceWoman", G::Police, true, {kTan, kPoliceBlue, kPoliceTrousers, kBlack, kBlack},
             H::Bun, W::PeakedCap, T::Uniform, L::Trousers, kGold},
        },
    }};
    return table;
}

}  // namespace

const std::vector<NpcLook>& NpcLooks::Looks(NpcGroup group) {
    const int32_t g = int32_t(group);
    // A cast can put any number in the enum, and Count itself is no group, so both ends are
    // checked before the value is used as an index.
    if (g < 0 || g >= int32_t(NpcGroup::Count)) {
        engine::Log::Errorf("NpcLooks: no group {}; civilians instead", g);
        return Table()[0];
    }
    return Table()[size_t(g)];
}

// The same seed gives the same look for as long as the table's order is unchanged. With the four
// gang looks, seed 10 gives 10 % 4 = 2, which is "GangHoodie".
const NpcLook& NpcLooks::Pick(NpcGroup group, uint32_t seed) {
    const std::vector<NpcLook>& looks = Looks(group);
    return looks[seed % looks.size()];
}

// Searches the groups in turn and returns the first look of that name, or null when there is none.
// The pointer leads into the shared table, so the caller must not free it.
const NpcLook* NpcLooks::Find(std::string_view name) {
    for (const auto& group : Table())
        for (const NpcLook& look : group)
            if (look.name == name) return &look;
    return nullptr;
}

// The renderer goes on holder while the bones are looked up under model; the two may be different
// objects. The skeleton must already be built.
engine::SkinnedMeshRenderer* NpcLooks::AddDrawn(engine::GameObject& holder, engine::GameObject& model,
                                                const NpcLook& look) {
    engine::Transform* rig = model.GetTransform()->Find(HumanoidSkeleton::kRigName);
    if (!rig) {
        engine::Log::Errorf("NpcLooks: {} holds no skeleton; nothing drawn", model.Name());
        return nullptr;
    }
    // Added only once the rig is found, so a failed call leaves holder as it was.
    auto* renderer = holder.AddComponent<engine::SkinnedMeshRenderer>();
    // In the order of Paint, as these names are matched to the colours by index.
    static constexpr const char* names[kPaintCount] = {"Skin", "Shirt", "Trousers", "Shoes",
                                                       "Hair", "Accent", "Dark", "Lips"};
    const auto colours = PaintColours(look);
    std::vector<std::shared_ptr<engine::Material>> materials;
    // Material i serves paint i, which is how the parts below refer to it. The materials are new
    // for each model, so recolouring one person leaves the others alone, although they share
    // meshes.
    for (int32_t i = 0; i < kPaintCount; ++i) {
        auto m = engine::Material::Create("Standard");
        m->SetName(look.name + names[i]);
        m->SetMainColor(colours[size_t(i)]);
        materials.push_back(std::move(m));
    }
    renderer->SetSharedMaterials(std::move(materials));
    // Searched from the rig, whereas the pieces' bones are found by their full path from the
    // model.
    renderer->SetRootBone(rig->Find(std::string(HumanoidSkeleton::Name(B::Root))));
    for (const Piece& p : PiecesOf(look)) {
        const Quaternion turn = Quaternion::Euler(p.tilt, 0, 0);
        // The matrix places the shape relative to its bone, so the piece follows the bone as it
        // moves. The cap's peak, for example, is tilted 18 degrees and then moved to {0, 0.188,
        // 0.13} from the head bone.
        renderer->AddPart(model.GetTransform()->Find(HumanoidSkeleton::Path(p.bone)), MeshOf(p.shape, p.size),
                          Matrix4x4::TRS(p.at, turn, p.scale), int32_t(p.paint));
    }
    return renderer;
}

engine::Animator* NpcLooks::BuildModel(engine::GameObject& root, const NpcLook& look) {
    // Must come first: AddDrawn looks the bones up and draws nothing without them.
    HumanoidSkeleton::BuildBones(root);
    // The renderer gets a child object of its own, so the drawn body can be found by name apart
    // from the root that carries the animator.
    engine::GameObject* drawn = engine::GameObject::Create(std::string(kDrawnName));
    drawn->GetTransform()->SetParent(root.GetTransform(), false);
    AddDrawn(*drawn, root, look);
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetAvatar(HumanoidSkeleton::Avatar());
    return animator;
}

void NpcLooks::BuildRagdoll(engine::GameObject& root, const NpcLook& look) {
    engine::Animator* animator = BuildModel(root, look);
    // Works on the bones that BuildModel has just made, so it can't come earlier.
    HumanoidRagdoll::Build(root, Game::GameLayers::SmallDynamic);
    // Turned off so that the animator doesn't write poses over the bones while physics moves them.
    animator->SetEnabled(false);
}

std::string NpcLooks::RagdollTemplateName(const NpcLook& look) { return std::string(kRagdollPrefix) + look.name; }

// Registers the template on first use, so it also works for a look that isn't in the table. The
// name alone is the key: a second look with the same name gets the first one's ragdoll.
engine::Handle<engine::GameObject> NpcLooks::Ragdoll(const NpcLook& look) {
    const std::string name = RagdollTemplateName(look);
    if (!engine::Templates::IsRegistered(name)) {
        // The template outlives any caller's look: it keeps its own copy.
        engine::Templates::Register(name, [copy = look](engine::GameObject& root) { BuildRagdoll(root, copy); });
    }
    return engine::Templates::Get(name);
}

void NpcLooks::RegisterTemplates() {
    for (const auto& group : Table())
        for (const NpcLook& look : group) {
            const std::string name = RagdollTemplateName(look);
            // Checked look by look, because Ragdoll may already have registered some of them on
            // demand; calling this again adds nothing.
            if (engine::Templates::IsRegistered(name)) continue;
            engine::Templates::Register(name, [copy = look](engine::GameObject& root) { BuildRagdoll(root, copy); });
        }
}

}  // namespace Content
