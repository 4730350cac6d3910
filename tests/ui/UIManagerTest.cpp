// Opening and closing views by type, the registry, and the configuration order of openers.
#include "GameUIFixture.h"

#include "screens/StartUIView.h"
#include "ui/AutoDismiss.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/WarnPopupUIView.h"

using namespace engine;

// A view type that no template is listed for.
struct NotListedUIView : public PopupUIView {
    // Empty bodies will do, since the test that uses this type expects the open to fail.
    void StartInitView() override {}
    void CloseView() override {}
};

namespace {

// The registry holds one view per type. The second call returns null, leaves the first view in
// place and does not run its completion, so the count stays at 1.
TEST_F(GameUITest, RegisteredTypeOpensOnceAndTheSecondOpenerGetsNothing) {
    int completions = 0;
    auto* first = UI().OpenPopupUIView<WarnPopupUIView>([&] { ++completions; });
    auto* second = UI().OpenPopupUIView<WarnPopupUIView>([&] { ++completions; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log_.Count("WarnPopupUIView is contains"), 1);
    // Two entries for one opened view: the message is logged before the check for an existing one.
    EXPECT_EQ(log_.Count("Will Open WarnPopupUIView"), 2);
    EXPECT_EQ(E().FindAll<WarnPopupUIView>().size(), 1u);
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), first);
    EXPECT_EQ(first->Owner()->Parent(), UI().UIRoot.Get());
}

TEST_F(GameUITest, CloseThenOpenInOneFrameOpensANewViewWhileTheOldOneGoesAtTheEndOfTheFrame) {
    auto* old = UI().OpenPopupUIView<WarnPopupUIView>();
    Frames(1);
    // A handle, not a raw pointer, because it is questioned after the object has gone.
    Handle<SceneObject> oldObject = old->Owner();
    UI().ClosePopupUIView<WarnPopupUIView>();
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), nullptr);  // unregistered at once
    auto* fresh = UI().OpenPopupUIView<WarnPopupUIView>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->Owner(), oldObject.Get());
    EXPECT_FALSE(oldObject.IsNone());  // still there within this frame
    Frames(1);
    EXPECT_TRUE(oldObject.IsNone());
    // The old view is torn down after the new one has registered under the same type, so its end
    // must not remove an entry that now belongs to another view.
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), fresh);  // the old one's end did not unregister the new one
}

TEST_F(GameUITest, OpenerConfiguresBeforeTheViewStarts) {
    auto* view = UI().OpenPopupUIView<WarnPopupUIView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->uiManager.IsNone());  // set only when the engine starts the view
    std::vector<std::string> order;
    // Filling in the view before its first frame must work, since openers do it straight after the
    // open call. The title is checked after the frame, to show that starting the view does not
    // overwrite it.
    view->SetView("标题", "内容", [&] {
        order.push_back("callback");
        // Still open and registered while the callback runs.
        EXPECT_NE(UI().TryGetUIView<WarnPopupUIView>(), nullptr);
        EXPECT_EQ(ClickSounds(), 1);  // the click sound came first
    }, nullptr);
    Frames(1);
    EXPECT_EQ(view->uiManager.Get(), &UI());
    EXPECT_EQ(view->title->Text(), "标题");
    // The click closes the view, so the raw pointer cannot be used after it; the handle can still
    // tell that the view is gone.
    Handle<WarnPopupUIView> handle(view);
    ASSERT_TRUE(Click(view->confire));
    EXPECT_EQ(order, std::vector<std::string>{"callback"});
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), nullptr);
    EXPECT_TRUE(handle.IsNone());  // closed: gone at the end of the click's frame
}

// Neither an open without a template nor a close without an open view counts as an error. The
// failed open returns null, skips its completion and leaves no entry behind under the type's name.
TEST_F(GameUITest, FailedOpensAndClosesOnlyLog) {
    bool ran = false;
    EXPECT_EQ(UI().OpenPopupUIView<NotListedUIView>([&] { ran = true; }), nullptr);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log_.Contains("NotListedUIViewUIConfig View is NULL"));
    EXPECT_EQ(UI().tempUIView.count("NotListedUIView"), 0u);
    UI().ClosePopupUIView<WarnPopupUIView>();
    EXPECT_TRUE(log_.Contains("WarnPopupUIView is NULL"));
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// The three opens differ: the one-shot returns null and leaves the configuration unset, the first
// registered open returns null but fetches it, and the second finds it and succeeds. The saved
// pointer shows that the fetch brings back the same configuration.
TEST_F(GameUITest, WithoutConfigurationTheFirstRequestFetchesItAndOpensNothing) {
    auto config = UI().uiConfig;
    UI().uiConfig.reset();
    EXPECT_EQ(UI().OpenOneShotPopupUIView<AutoDismiss>(), nullptr);  // unregistered: nothing, no fetch
    EXPECT_EQ(UI().uiConfig, nullptr);
    EXPECT_EQ(UI().OpenPopupUIView<WarnPopupUIView>(), nullptr);
    EXPECT_EQ(UI().uiConfig, config);
    EXPECT_NE(UI().OpenPopupUIView<WarnPopupUIView>(), nullptr);
}

TEST_F(GameUITest, AViewDestroyedWithoutClosingLeavesTheRegistry) {
    auto* view = UI().OpenPopupUIView<WarnPopupUIView>();
    ASSERT_NE(view, nullptr);
    SceneObject* holder = E().CreateObject("Holder", UI().UIRoot.Get());
    // Moving the popup under another object lets it die with that parent, without any call to
    // ClosePopupUIView. The entry must vanish without a frame in between, or the reopen below
    // would be refused as a duplicate.
    view->Owner()->SetParent(holder, false);
    E().Destroy(holder);  // the popup goes with its parent, never closed
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), nullptr);
    EXPECT_NE(UI().OpenPopupUIView<WarnPopupUIView>(), nullptr);
    EXPECT_FALSE(log_.Contains("WarnPopupUIView is contains"));
}

// Both toasts open at once, but the second runs from 0.5, when its text is set. At 1 - kDt the
// first is still there, at 1 it is gone while the second remains, and at 1.5 the second is gone
// too. The time thus counts from SetView, not from the open.
TEST_F(GameUITest, ToastsAreUnregisteredAndGoneOneSecondAfterTheirText) {
    auto* a = UI().OpenOneShotPopupUIView<AutoDismiss>();
    auto* b = UI().OpenOneShotPopupUIView<AutoDismiss>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(UI().tempUIView.count("AutoDismiss"), 0u);
    Handle<SceneObject> ha = a->Owner(), hb = b->Owner();
    a->SetView("物品不足");
    Wait(0.5);
    b->SetView("背包容量不足");
    EXPECT_EQ(b->description->Text(), "背包容量不足");
    Wait(0.5 - kDt);
    EXPECT_FALSE(ha.IsNone());
    Wait(kDt);
    EXPECT_TRUE(ha.IsNone());
    EXPECT_FALSE(hb.IsNone());
    Wait(0.5);
    EXPECT_TRUE(hb.IsNone());
}

TEST_F(GameUITest, StartViewIsRegisteredAndShowsTheVersionLine) {
    // The test opens nothing before this, so the start view is already up when the fixture is
    // ready.
    auto* start = UI().TryGetUIView<StartUIView>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->currentVersion->Text(), "当前版本：1.0(Alpha)");
    for (auto* b : {&start->btn_StartGame, &start->btn_QuitGame, &start->btn_Post, &start->btn_Login}) EXPECT_FALSE(b->IsNone());
    UI().CloseUIView<StartUIView>();
    // This frame lets the closed view go, and the one after the reopen lets the new view start and
    // fill in its version line.
    Frames(1);
    auto* again = UI().OpenUIView<StartUIView>();
    ASSERT_NE(again, nullptr);
    Frames(1);
    EXPECT_EQ(again->currentVersion->Text(), "当前版本：1.0(Alpha)");
}

TEST_F(GameUITest, ClearAllWorldUIRemovesEveryWorldPopupAndLeavesScreenPopups) {
    auto* warn = UI().OpenPopupUIView<WarnPopupUIView>();
    // Three popups of one type can be open together here, unlike screen popups, where a second is
    // refused.
    for (int i = 0; i < 3; ++i) ASSERT_NE(UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>(), nullptr);
    EXPECT_EQ(UI().UIWorldRoot->ChildCount(), 3);
    UI().ClearAllWorldUI();
    // No frame runs after the clear, so the world popups have to be gone at once, both from the
    // root and from searches by type.
    EXPECT_EQ(UI().UIWorldRoot->ChildCount(), 0);
    EXPECT_TRUE(E().FindAll<DamageTextWorldPopupUIView>().empty());
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), warn);
}

}  // namespace

namespace {

// Every listed template builds cleanly, its top object carries the view it is named after, and every
// reference field of its components points at something.
TEST_F(GameUITest, EveryListedTemplateBuildsWithItsViewAndAllReferences) {
    // The lower bound keeps the test from passing on an empty or shortened list, for which the
    // loop below would check little or nothing.
    ASSERT_GE(UI().uiConfig->all_View.size(), 13u);
    std::vector<std::string> keys;
    for (const auto& entry : UI().uiConfig->all_View) {
        ASSERT_NE(entry.view, nullptr) << entry.name;
        keys.push_back(entry.view->Key());
    }
    // These templates are not taken from the view list, so they are added by key to go through the
    // same checks.
    for (const char* cell : {"GameResources/GameUI/Grids/ItemGrid", "GameResources/GameUI/Grids/RewardItemGrid",
                             "GameResources/GameUI/Grids/EventButton"})
        keys.push_back(cell);
    for (const std::string& key : keys) {
        // Cleared for each template, so that a message is blamed on the key that caused it.
        log_.Clear();
        auto tmpl = E().GetAssets().Load<Template>(key);
        ASSERT_NE(tmpl, nullptr) << key;
        SceneObject* o = E().Instantiate(*tmpl, UI().UIRoot.Get());
        ASSERT_NE(o, nullptr) << key;
        EXPECT_TRUE(log_.Texts(LogLevel::Error).empty()) << key << ": " << (log_.Texts(LogLevel::Error).empty() ? "" : log_.Texts(LogLevel::Error)[0]);
        EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty()) << key;
        // The last part of the key is the expected component type:
        // GameResources/GameUI/Grids/ItemGrid gives ItemGrid. A key without a slash is used whole,
        // as npos + 1 wraps to 0.
        const std::string type = key.substr(key.find_last_of('/') + 1);
        bool found = false;
        for (const auto& c : o->Components()) found |= c->TypeName() == type;
        if (type != "EventButton") {  // a plain button
            EXPECT_TRUE(found) << key << " lacks its " << type;
        }
        // No reference field left empty in any component of the tree.
        std::vector<SceneObject*> stack{o};
        // Walks the whole tree with an explicit stack, so a gap deep inside a template is found as
        // well as one at the top.
        while (!stack.empty()) {
            SceneObject* s = stack.back();
            stack.pop_back();
            for (const auto& c : s->Components()) {
                Json fields = Json::object();
                FieldContext ctx;
                ctx.describeObject = [](const SceneObject* t) { return t ? t->Name() : std::string(); };
                // Writing a component's fields to JSON lists them without knowing its type.
                Fields f(Fields::Mode::Write, fields, ctx);
                c->Reflect(f);
                // A reference that points at nothing shows up as null. Five field names may stay
                // empty, whichever component they belong to; anything else is reported with its
                // object and field, and the walk goes on, so one run lists all gaps.
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    if (it.value().is_null() && it.key() != "targetGraphic" && it.key() != "sprite" && it.key() != "texture" &&
                        it.key() != "target" && it.key() != "clip")
                        ADD_FAILURE() << key << ": " << s->Name() << "." << c->TypeName() << "." << it.key() << " is empty";
            }
            for (SceneObject* k : s->Children()) stack.push_back(k);
        }
        // Each tree is removed before the next is built, so the instances do not pile up under the
        // root.
        E().Destroy(o);
    }
}

}  // namespace
