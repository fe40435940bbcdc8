/*
 * Builds the device check: a progress screen, a hidden result panel, three performance tests and
 * the driver that ties them together. AddPerformanceDetection works in dependency order: it
 * registers the input text and box templates, creates the widgets, then the tests and scene
 * loaders, and last the driver, which receives pointers to all of these. The result buttons come
 * after the driver because their clicks call its methods. The text and templates are registered
 * under global names, so a repeated build finds them and leaves them alone.
 */
#include "content/ui/PerformanceScreenContent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/CPUTest.h"
#include "game/core/FpsTest.h"
#include "game/core/InstantiateTest.h"
#include "game/core/LoadSceneController.h"
#include "game/core/PerformanceDetecting.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector3;
using GlobalComponent::Constants;

namespace {

using namespace Game::Content::UIPalette;

const Color kShade(0.02f, 0.04f, 0.09f, 0.45f);
const Color kBonus(0.30f, 0.55f, 0.25f, 1.0f);

// One kind of box for the object creation test: the name completes the template's name, the size
// goes to the cube mesh and the colour to the material.
struct BoxKind {
    const char* name;
    Vector3 size;
    Color color;
};
// Sets the array's length and bounds both loops over the boxes, so a new kind needs this raised
// along with its entry.
constexpr int32_t kBoxKinds = 3;
const std::array<BoxKind, kBoxKinds> kBoxes{{
    {"Crate", {1.2f, 1.2f, 1.2f}, Color(0.72f, 0.52f, 0.30f)},
    {"Barrel", {0.9f, 1.4f, 0.9f}, Color(0.20f, 0.45f, 0.70f)},
    {"Slab", {2.0f, 0.5f, 1.0f}, Color(0.60f, 0.62f, 0.64f)},
}};

// Registration and lookup both build the name here, so they cannot drift apart: index 0 gives
// "Prefab/Performance/BoxCrate".
std::string BoxTemplateName(int32_t i) { return std::string(kBoxTemplatePrefix) + kBoxes[size_t(i)].name; }

void RegisterBoxTemplates() {
    for (int32_t i = 0; i < kBoxKinds; ++i) {
        const std::string name = BoxTemplateName(i);
        if (engine::Templates::IsRegistered(name)) continue;
        // A local copy for the lambda to capture by value, so the template's builder does not
        // depend on this loop's variables when it runs later.
        const BoxKind kind = kBoxes[size_t(i)];
        engine::Templates::Register(name, [kind](GameObject& root) {
            root.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::PrimitiveMesh::Cube(kind.size));
            auto material = engine::Material::Create("Standard");
            material->SetMainColor(kind.color);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        });
    }
}

// A small deterministic stream, so the bundled text is the same everywhere.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and so gives the same
        // sequence on every platform.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the weakest of such a generator. The caller takes the value modulo
        // 4, and the two lowest bits of the raw state would repeat every four draws.
        return state >> 8;
    }
};

// Appends a header line and then the given number of 60-letter lines. A repeated section draws
// nothing from random, while a random one advances the caller's stream by 60 draws a line.
void AppendSection(std::string& out, const char* header, int32_t lines, Lcg& random, bool repeat) {
    static constexpr char kBases[] = "acgt";
    static constexpr std::string_view kMotif = "gattacacgtatgcaagtccatgaatcg";
    out += header;
    out += '\n';
    for (int32_t l = 0; l < lines; ++l) {
        // The motif index runs on across line breaks: the motif has 28 letters, so the second line
        // starts at 60 % 28 = 4, not at the motif's beginning.
        for (int32_t c = 0; c < 60; ++c)
            out += repeat ? kMotif[size_t(l * 60 + c) % kMotif.size()] : kBases[random.Next() % 4];
        out += '\n';
    }
}

// Passing false keeps the child's local transform, so it sits at the parent's origin. A null
// parent leaves the object at the root.
GameObject* Child(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go;
}

GlobalComponent::LoadSceneController* MenuLoader(const char* name) {
    auto* loader = GameObject::Create(name)->AddComponent<GlobalComponent::LoadSceneController>();
    loader->SceneToLoad = Constants::Scenes::Menu;
    return loader;
}

}  // namespace

std::string MakeStandardInputText() {
    std::string text;
    // Room for the whole text without regrowing: 50 lines of 61 characters with their line ends
    // are 3050, and the three headers add 64, 3114 in all.
    text.reserve(3400);
    // One stream feeds both random sections in turn, so changing the seed, the order or the length
    // of the second section also changes the letters of the third.
    Lcg random{20240611u};
    AppendSection(text, ">ONE repeated fragment", 10, random, true);
    AppendSection(text, ">TWO random codes", 15, random, false);
    AppendSection(text, ">THREE random sequence", 25, random, false);
    return text;
}

void RegisterStandardInput() {
    if (engine::Resources::Exists("StandardInput")) return;
    engine::Resources::RegisterText("StandardInput", MakeStandardInputText());
}

GlobalComponent::PerformanceDetecting* AddPerformanceDetection(engine::Scene&) {
    // Both registrations come before the tests are built; the box templates are looked up by name
    // further down and would be missing otherwise.
    RegisterStandardInput();
    RegisterBoxTemplates();

    GameObject* canvas = W::MakeCanvas("PerformanceCanvas", 10);
    W::MakePanel("Shade", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kShade)
        ->GetComponent<engine::Image>()
        ->SetRaycastTarget(false);
    GameObject* title = W::MakeRect("Title", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -90}, {0, 80});
    W::MakeText("TitleText", title, "正在检测设备性能", 48, kGold, TextAnchor::MiddleCenter);
    GameObject* note = W::MakeRect("Note", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -160}, {0, 50});
    W::MakeText("NoteText", note, "首次启动时检测一次，请稍候……", 26, kSoft, TextAnchor::MiddleCenter);

    engine::Slider* bar = W::MakeSlider("ProgressBar", canvas, {0.5f, 0.25f}, {0, 0}, {760, 34}, kGold);
    // The bar displays progress, so the player must not be able to drag it.
    bar->SetInteractable(false);
    GameObject* percent = W::MakeRect("Progress", canvas, {0.5f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0}, {0, 30}, {300, 50});
    engine::Text* progressText = W::MakeText("ProgressText", percent, "0%", 34, engine::Color::White(),
                                             TextAnchor::MiddleCenter);

    GameObject* memory = W::MakeRect("Memory", canvas, {0, 0}, {0, 0}, {0, 0}, {30, 24}, {420, 40});
    W::MakeText("MemoryLabel", memory, "设备内存：", 24, kSoft, TextAnchor::MiddleLeft);
    // Stretched over the 420-wide row, then moved right by 130 and narrowed by 130: the value
    // takes the remaining 290 units beside its label.
    GameObject* memoryValue = W::MakeRect("MemoryValue", memory, {0, 0}, {1, 1}, {0, 0.5f}, {130, 0}, {-130, 0});
    // Starts empty; the driver gets this text through its Test field.
    engine::Text* memoryText = W::MakeText("MemoryText", memoryValue, "", 24, kSoft, TextAnchor::MiddleLeft);

    // The result panel over everything, hidden until the device is found too weak.
    GameObject* panel = W::MakePanel("ResultPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                     Color(0, 0, 0, 0.55f));
    GameObject* box = W::MakePanel("Box", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380}, kBox);
    GameObject* header = W::MakeRect("Header", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 60});
    W::MakeText("HeaderText", header, "设备性能提示", 38, kGold, TextAnchor::MiddleCenter);
    GameObject* message = W::MakeRect("Message", box, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {-80, 120});
    W::MakeText("MessageText", message, "您的设备性能低于推荐配置，游戏可能运行不流畅。", 28, kSoft,
                TextAnchor::MiddleCenter);

    // The tests, one group each: the frame rate, object creation, the processor.
    GameObject* tests = GameObject::Create("PerformanceTests");
    auto* fps = Child("FpsTest", tests)->AddComponent<GlobalComponent::FpsTest>();
    fps->DetectingTime = 3;

    auto* create = Child("InstantiateTest", tests)->AddComponent<GlobalComponent::InstantiateTest>();
    create->DetectingTime = 2;
    create->Result = 100;
    create->InstantiateObjectsCount = 200;
    create->MaxObjectOnScene = 60;
    for (int32_t i = 0; i < kBoxKinds; ++i) {
        engine::Handle<GameObject> tmpl = engine::Templates::Get(BoxTemplateName(i));
        // A missing template is logged and skipped, so the test still gets the other kinds.
        if (tmpl.Get())
            create->InstantiateObjects.push_back(tmpl);
        else
            engine::Log::Errorf("PerformanceScreenContent: box template '{}' is missing", BoxTemplateName(i));
    }
    // The points hang in front of the camera, so the boxes are seen appearing.
    GameObject* points = Child("InstantiatePoints", tests);
    // Fallback placement when no "Main Camera" is found. Otherwise the camera's pose is read once,
    // here, so the camera must be created and placed before this call; moving it later does not
    // move the points.
    Vector3 origin(0, 20, 0), forward(0, 0, 1), right(1, 0, 0);
    if (GameObject* cam = GameObject::Find("Main Camera")) {
        engine::Transform* t = cam->GetTransform();
        forward = t->Forward();
        right = t->Right();
        origin = t->Position() + forward * 18.0f;
    }
    for (int32_t i = 0; i < 12; ++i) {
        GameObject* p = Child(("Point" + std::to_string(i)).c_str(), points);
        // Twelve points in two rows of six, centred on the view. Point 7 has column 1 - 2.5 = -1.5
        // and row 1, so it lies 3.9 to the left, 3 further away and 1.8 + 0.8 = 2.6 higher. The
        // 0.8 lifts every odd point to stagger the row.
        const float column = float(i % 6) - 2.5f, row = float(i / 6);
        p->GetTransform()->SetPosition(origin + right * (column * 2.6f) + forward * (row * 3.0f) +
                                       Vector3(0, row * 1.8f + float(i % 2) * 0.8f, 0));
        // Each point is turned 25 degrees further than the one before, up to 275, so the boxes do
        // not all face the same way.
        p->GetTransform()->SetRotation(engine::Quaternion::Euler(0, float(i) * 25.0f, 0));
        create->InstantiatePoints.push_back(p->GetTransform());
    }

    auto* cpu = Child("CPUTest", tests)->AddComponent<GlobalComponent::CPUTest>();
    cpu->DetectingTime = 2;

    GlobalComponent::LoadSceneController* menuLoader = MenuLoader("MainMenuLoader");
    // There is no bonus game in this build: its loader goes to the menu as well.
    GlobalComponent::LoadSceneController* bonusLoader = MenuLoader("BonusGameLoader");

    auto* detecting = GameObject::Create("PerformanceDetecting")->AddComponent<GlobalComponent::PerformanceDetecting>();
    // Three groups of one test each, listed with the names given to the driver.
    detecting->TestGroups = {{"FrameRate", {fps}}, {"Creation", {create}}, {"Processor", {cpu}}};
    detecting->ResultPanel = panel;
    detecting->MainMenuLoader = menuLoader;
    detecting->BonusGameLoader = bonusLoader;
    detecting->ProgressBar = bar;
    detecting->ProgressText = progressText;
    detecting->Test = memoryText;

    // No callback is passed to either button; a listener bound to the driver is added instead.
    W::MakeButton("PlayAnywayButton", box, "仍然继续", {0.5f, 0}, {-170, 70}, {280, 72}, kButton, nullptr)
        ->OnClick()
        .AddListener(detecting, &GlobalComponent::PerformanceDetecting::PlayAnyway);
    W::MakeButton("PlayBonusGameButton", box, "奖励游戏", {0.5f, 0}, {170, 70}, {280, 72}, kBonus, nullptr)
        ->OnClick()
        .AddListener(detecting, &GlobalComponent::PerformanceDetecting::PlayBonusGame);
    // Deactivating the panel hides the box, its texts and both buttons with it.
    panel->SetActive(false);
    return detecting;
}

}  // namespace Game::UI
