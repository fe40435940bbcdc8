/*
 * Fills one of three dialog layouts with text and keeps the answers' callbacks until the player
 * responds. The Display methods go through Fill, which switches on the layout's root, and then
 * store the callbacks. YesClick and NoClick take their callback out, close every layout through
 * HidePanel and only then run it. Awake makes the panel the shared instance and routes the
 * platform bridge's offers to it; OnDestroy undoes both.
 */
#include "game/hud/UniversalYesNoPanel.h"

#include "game/platform/SDKManager.h"

namespace Game::UI {

Game::GlobalComponent::SceneSlot<UniversalYesNoPanel> UniversalYesNoPanel::instance{"UniversalYesNoPanel"};

std::string StaticExtend::ReplaceChar(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a lone backslash at the very end as it stands. Where the pair is
        // found, the extra step below skips the n: the four characters a, backslash, n, b come out
        // as three, a, line break, b.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

UniversalYesNoPanel* UniversalYesNoPanel::Instance() { return instance.Get(); }

// Shared by all layouts. Null parts are skipped, so a layout may lack a header or a text. With an
// empty header the header object is hidden and its old text stays in place unseen.
void UniversalYesNoPanel::Fill(engine::GameObject* content, engine::GameObject* headerContent,
                               engine::Text* headerText, engine::Text* messageText, std::string_view header,
                               std::string_view message) {
    if (content) content->SetActive(true);
    const bool hasHeader = !header.empty();
    if (headerContent) headerContent->SetActive(hasHeader);
    if (hasHeader && headerText) headerText->SetText(StaticExtend::ReplaceChar(header));
    if (messageText) messageText->SetText(StaticExtend::ReplaceChar(message));
}

void UniversalYesNoPanel::DisplayOffer(std::string_view message, Action onYesAction) {
    // The empty header hides the header object, and the null no-action makes No simply close the
    // dialog.
    DisplayOffer({}, message, std::move(onYesAction), nullptr, false);
}

void UniversalYesNoPanel::DisplayOffer(std::string_view header, std::string_view message, Action onYesAction,
                                       Action onNoAction, bool disableYesBitton) {
    Fill(Content.Get(), HeaderContent.Get(), HeaderText.Get(), MessageText.Get(), header, message);
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    // Set on each offer, so a Yes button disabled by one offer is usable again in the next.
    if (engine::Button* yes = YesButton.Get()) yes->SetInteractable(!disableYesBitton);
}

void UniversalYesNoPanel::DisplayModelDlg(std::string_view header, std::string_view message, Action onYesAction,
                                          bool showVideoImg) {
    Fill(ModelContent.Get(), ModelHeaderContent.Get(), ModelHeaderText.Get(), ModelMessageText.Get(), header,
         message);
    currentYesAction = std::move(onYesAction);
    if (engine::GameObject* v = VideoImg.Get()) v->SetActive(showVideoImg);
}

void UniversalYesNoPanel::DisplayModelYESNODlg(std::string_view header, std::string_view message,
                                               Action onYesAction, Action onNoAction, bool showVideoImg) {
    Fill(ModelContent.Get(), ModelHeaderContent.Get(), ModelHeaderText.Get(), ModelMessageText.Get(), header,
         message);
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    if (engine::GameObject* v = VideoImg.Get()) v->SetActive(showVideoImg);
}

void UniversalYesNoPanel::DisplayADDlg(std::string_view header, std::string_view message, Action onYesAction,
                                       Action onNoAction) {
    Fill(ADModelContent.Get(), ADModelHeaderContent.Get(), ADModelHeaderText.Get(), ADModelMessageText.Get(),
         header, message);
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
}

void UniversalYesNoPanel::YesClick() {
    // The cast reaches the Action inside the NotCopied wrapper. It has to be moved out before
    // HidePanel, which sets both fields to null; afterwards there would be nothing left to run.
    Action action = std::move(static_cast<Action&>(currentYesAction));
    HidePanel();
    if (action) action();
}

void UniversalYesNoPanel::NoClick() {
    Action action = std::move(static_cast<Action&>(currentNoAction));
    HidePanel();
    if (action) action();
}

void UniversalYesNoPanel::HidePanel() {
    if (engine::GameObject* c = Content.Get()) c->SetActive(false);
    currentYesAction = nullptr;
    currentNoAction = nullptr;
    if (engine::GameObject* c = ModelContent.Get()) c->SetActive(false);
    if (engine::GameObject* c = ADModelContent.Get()) c->SetActive(false);
}

bool UniversalYesNoPanel::IsShown() const {
    // Any one layout is enough, and a layout whose handle is empty counts as not shown.
    for (const auto* h : {&Content, &ModelContent, &ADModelContent})
        if (engine::GameObject* c = h->Get(); c && c->ActiveSelf()) return true;
    return false;
}

void UniversalYesNoPanel::Awake() {
    instance.Take(this);
    // The platform bridge's offers (the rating prompt) come here.
    engine::Handle<UniversalYesNoPanel> self(this);
    // The callback holds a handle instead of a raw this and checks it on each call, so an offer
    // that finds no panel is dropped.
    GlobalComponent::SDKManager::SetDisplayOffer(
        [self](const std::string& message, std::function<void()> onYes) {
            if (UniversalYesNoPanel* p = self.Get()) p->DisplayOffer(message, std::move(onYes));
        });
}

void UniversalYesNoPanel::OnDestroy() {
    // Only the current instance clears the slot and the bridge. A panel destroyed after another
    // has taken its place must leave the newer one's registration alone.
    if (instance.Get() == this) {
        instance.Release(this);
        GlobalComponent::SDKManager::SetDisplayOffer(nullptr);
    }
}

}  // namespace Game::UI
