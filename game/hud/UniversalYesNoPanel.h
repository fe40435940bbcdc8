/*
 * Asks the player a question in one of three layouts and keeps the callbacks for the answer. Each
 * layout has its own root, header and message handles, while the two actions are shared, so one
 * question is pending at a time. YesClick, NoClick and HidePanel all close whatever is open.
 */
#pragma once
// The modal yes/no dialog with its plain, picture and advert layouts.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Singletons.h"

namespace Game::UI {

// Every two-character sequence backslash, n becomes a line break.
struct StaticExtend {
    static std::string ReplaceChar(std::string_view text);
};

class UniversalYesNoPanel : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // The plain layout; Content is the root that Fill switches on and HidePanel switches off.
    engine::Handle<engine::GameObject> Content, HeaderContent;
    engine::Handle<engine::Text> HeaderText, MessageText;
    // Only DisplayOffer changes whether this button can be pressed.
    engine::Handle<engine::Button> YesButton;
    engine::Handle<engine::GameObject> ModelContent, ModelHeaderContent;
    engine::Handle<engine::Text> ModelHeaderText, ModelMessageText;
    // Switched by showVideoImg in the two Model dialogs; the other layouts leave it alone.
    engine::Handle<engine::GameObject> VideoImg;
    engine::Handle<engine::GameObject> ADModelContent, ADModelHeaderContent;
    engine::Handle<engine::Text> ADModelHeaderText, ADModelMessageText;

    // The offer on show; a copy shows none.
    engine::NotCopied<Action> currentYesAction;
    engine::NotCopied<Action> currentNoAction;

    UniversalYesNoPanel() = default;
    UniversalYesNoPanel(const UniversalYesNoPanel&) = default;

    static UniversalYesNoPanel* Instance();

    void DisplayOffer(std::string_view message, Action onYesAction);
    // An empty header hides the header object. With disableYesBitton set, the Yes button is made
    // non-interactable.
    void DisplayOffer(std::string_view header, std::string_view message, Action onYesAction, Action onNoAction,
                      bool disableYesBitton);
    void DisplayModelDlg(std::string_view header, std::string_view message, Action onYesAction, bool showVideoImg);
    void DisplayModelYESNODlg(std::string_view header, std::string_view message, Action onYesAction,
                              Action onNoAction, bool showVideoImg);
    void DisplayADDlg(std::string_view header, std::string_view message, Action onYesAction, Action onNoAction);

    // The dialog closes before the answer runs, so an answer may open a follow-up dialog.
    void YesClick();
    void NoClick();
    // Drops both actions without running either, so closing this way gives no answer to the
    // caller.
    void HidePanel();

    bool IsShown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    // Takes the parts of one layout as raw pointers, any of which may be null, so a single routine
    // serves all three.
    static void Fill(engine::GameObject* content, engine::GameObject* headerContent, engine::Text* headerText,
                     engine::Text* messageText, std::string_view header, std::string_view message);
    static Game::GlobalComponent::SceneSlot<UniversalYesNoPanel> instance;
};

}  // namespace Game::UI
