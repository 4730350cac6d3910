/*
 * Asks for a nickname and reports the outcome through one of two callbacks. SetView fills in a
 * proposed name and binds both buttons; signing in with a blank name keeps the popup open with a
 * hint, while the other paths close it and then run their callback.
 */
#include "screens/PlatformLoginPopupUIView.h"

#include "core/AudioManager.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(PlatformLoginPopupUIView);

namespace {
std::string Trimmed(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    // The end is found from the back: for two spaces, "ab" and a space, first is 2 and the last
    // match 3, giving length 2. Inner spaces stay.
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}
}  // namespace

void PlatformLoginPopupUIView::SetView(std::function<void(const std::string&)> onLogin, std::function<void()> onCancel) {
    // The number is padded to four digits, so 42 proposes 玩家0042.
    if (engine::TextInput* input = nickName.Get()) input->SetText(fmt::format("玩家{0:04}", engine::Random::Range(0, 10000)));
    if (engine::TextLabel* t = tips.Get()) t->SetText("");
    engine::Handle<PlatformLoginPopupUIView> self(this);
    if (engine::Button* b = login.Get())
        b->onClick.AddListener([self, onLogin] {
            PlatformLoginPopupUIView* p = self.Get();
            if (p == nullptr) return;
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            const std::string name = Trimmed(p->nickName.Get() ? p->nickName->Text() : std::string());
            // Tested after trimming, so a name of spaces alone is refused too.
            if (name.empty()) {
                if (engine::TextLabel* t = p->tips.Get()) t->SetText("昵称不能为空");
                return;
            }
            // The name is a local copy, so closing the popup first does not affect what onLogin
            // receives.
            p->CloseView();
            if (onLogin) onLogin(name);
        });
    if (engine::Button* b = cancle.Get())
        b->onClick.AddListener([self, onCancel] {
            PlatformLoginPopupUIView* p = self.Get();
            if (p == nullptr) return;
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            p->CloseView();
            if (onCancel) onCancel();
        });
}

void PlatformLoginPopupUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePopupUIView<PlatformLoginPopupUIView>();
}
