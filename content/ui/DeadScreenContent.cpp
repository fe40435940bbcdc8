/*
 * Creates the death manager, looks up its respawn points by name in the scene, and builds the
 * panel for its black screen and message. The points and the game screen must exist before the
 * call, since they are looked up once. Links are filled after the panel is complete and hidden.
 */
#include "content/ui/DeadScreenContent.h"

#include <string>

#include "content/ui/UIWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/core/MenuPanelManager.h"
#include "game/player/PlayerDieManager.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::GameObject;

namespace {

// A missing point costs a warning and leaves a null handle; building goes on.
engine::Handle<GameObject> Point(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    if (!go) engine::Log::Warning("AddDeadScreen: no respawn point " + name);
    return engine::Handle<GameObject>(go);
}

}  // namespace

Character::PlayerDieManager* AddDeadScreen() {
    auto* die = GameObject::Create("PlayerDieManager")->AddComponent<Character::PlayerDieManager>();
    die->DeadMessage = kDeadMessage;
    die->BlackScreenLevel = 1;
    die->HospitalRessurectPoint = Point("HospitalRessurectPoint");
    die->PoliceRessurectPoint = Point("PoliceRessurectPoint");
    // Ports are numbered from 1 without gaps: with Port_1, Port_2 and Port_4 the loop stops at 3
    // and the list holds two.
    for (int i = 1;; ++i) {
        GameObject* port = GameObject::Find("Port_" + std::to_string(i));
        if (!port) break;
        die->Ports.emplace_back(port);
    }

    GameObject* canvas = GameObject::Find("UI/Canvas");
    if (!canvas) {
        // The manager is still returned, with its points looked up but Links left unfilled.
        engine::Log::Error("AddDeadScreen: no game screen; the death sequence runs without its panel");
        return die;
    }
    GameObject* panel = W::MakeRect("DeadPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* black = W::MakePanel("BlackScreen", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                     Color(0, 0, 0, 0));
    auto* image = black->GetComponent<engine::Image>();
    // Over the whole screen while it fades: nothing under it takes a tap.
    image->SetRaycastTarget(true);
    // Made after the black screen so that the message is drawn over it.
    GameObject* box = W::MakeRect("DeadMessage", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 160});
    engine::Text* text = W::MakeText("DeadMessageText", box, "", 96, Color(0.92f, 0.12f, 0.1f, 1),
                                     engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    panel->SetActive(false);

    die->Links.MenuManager = canvas->GetComponent<GlobalComponent::MenuPanelManager>();
    die->Links.DeadPanel = panel;
    die->Links.BlackScreen = image;
    die->Links.DeadMessageText = text;
    return die;
}

}  // namespace Game::UI
