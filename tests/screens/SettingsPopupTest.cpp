// The settings popup: stored values shown, every control written into the shared record, saved and
// applied on close, the resolution bounds and the performance overlay.
#include "support/StartFlowFixture.h"

#include "engine/core/Time.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/Quality.h"
#include "screens/PerformanceMonitor.h"
#include "screens/SettingPopupUIView.h"

using namespace engine;

namespace {

// Opens the settings popup, works its controls with pointer clicks and compares the shared user
// record, the file on disk and the running engine. A control writes into the shared record at
// once, while closing the popup saves the file and applies quality and frame rate; the tests look
// at both moments. Each test signs in before it opens the popup. The helpers run a frame after
// their clicks so that the effect is in place before a check.
class SettingsTest : public StartFlowTest {
protected:
    SettingPopupUIView* Open() {
        auto* p = UI().OpenPopupUIView<SettingPopupUIView>();
        Frames(1);
        return p;
    }
    UserData Stored() {
        // Loads into a fresh record, so the result comes from the file and not from the shared
        // record in memory.
        UserData u;
        Data().Store().Load("LocalData/UserData.sav", "UserData", u);
        return u;
    }
    // Picks an option of a dropdown as the player does: open the list, click the item.
    void Pick(Handle<Dropdown> d, int index) {
        // ASSERT_TRUE needs a void function, and a failure here returns from Pick only; the
        // calling test goes on.
        ASSERT_TRUE(PointerScript::ClickObject(E(), d->Owner()));
        Frames(1);
        ASSERT_TRUE(d->IsShown());
        ASSERT_TRUE(PointerScript::ClickObject(E(), d->ItemObject(index)));
        Frames(1);
    }
    // Clicks a slider at a fraction of its width.
    void SlideTo(Handle<Slider> s, float fraction) {
        const UIRect* r = s->Owner()->Get<UIRect>();
        // Aims at half the height and the given part of the width: on a slider 200 wide, 0.75
        // lands 150 from its minimum edge.
        const glm::vec2 at = r->ScreenMin() + glm::vec2(r->ScreenSize().x * fraction, r->ScreenSize().y * 0.5f);
        PointerScript::Click(E(), at);
        Frames(1);
    }
};

TEST_F(SettingsTest, ShowsStoredValuesWritesEveryControlAndSavesAndAppliesOnClose) {
    BootSignedIn();
    auto user = Data().InitUserData();
    // Written before the popup opens, with values that differ from the later picks: quality goes
    // from 2 to 0 and frame rate from 0 to 1.
    user->_GraphicsQualityPresets = 2;
    user->_FPSIndex = 0;
    user->_Horizontal_Sensitivity = 2.0f;
    user->_Vertical_Sensitivity = 0.5f;
    auto* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->currentUserData, Data().currentUserData);  // the shared record, not a copy
    EXPECT_EQ(p->qualityLevel->Value(), 2);
    EXPECT_EQ(p->fpsLevel->Value(), 0);
    EXPECT_FLOAT_EQ(p->horizontal_Sensitivity->Value(), 2.0f);
    EXPECT_FLOAT_EQ(p->vertical_Sensitivity->Value(), 0.5f);
    EXPECT_FALSE(Data().Store().FileExists("LocalData/UserData.sav"));  // showing writes nothing

    Pick(p->qualityLevel, 0);
    Pick(p->fpsLevel, 1);
    SlideTo(p->horizontal_Sensitivity, 0.75f);
    SlideTo(p->vertical_Sensitivity, 0.25f);
    EXPECT_EQ(user->_GraphicsQualityPresets, 0);
    EXPECT_EQ(user->_FPSIndex, 1);
    EXPECT_NEAR(user->_Horizontal_Sensitivity, p->horizontal_Sensitivity->Value(), 1e-6f);
    // Loose bounds, as the exact value depends on where the click lands: 2.0 must rise above 3,
    // and a quarter of the width must stay under 2.
    EXPECT_GT(user->_Horizontal_Sensitivity, 3.0f);
    // Level 1 is neither the 2 shown on opening nor the 0 just picked, so neither has been
    // applied.
    EXPECT_LT(user->_Vertical_Sensitivity, 2.0f);
    // Quality and frame rate wait for the close.
    EXPECT_EQ(RenderQuality::Level(), 1);

    const int sounds = ClickSounds();
    PointerScript::Click(E(), {20, 20});  // the background, outside the panel
    EXPECT_EQ(ClickSounds(), sounds + 1);
    EXPECT_EQ(UI().TryGetUIView<SettingPopupUIView>(), nullptr);
    EXPECT_EQ(RenderQuality::Level(), 0);
    EXPECT_EQ(E().Time().targetFrameRate, 60);
    const UserData stored = Stored();
    EXPECT_EQ(stored._GraphicsQualityPresets, 0);
    EXPECT_EQ(stored._FPSIndex, 1);
    EXPECT_FLOAT_EQ(stored._Horizontal_Sensitivity, user->_Horizontal_Sensitivity);
    EXPECT_FLOAT_EQ(stored._Vertical_Sensitivity, user->_Vertical_Sensitivity);

    // Any frame-rate choice but 1 runs at 30.
    p = Open();
    Pick(p->fpsLevel, 0);
    p->CloseView();
    EXPECT_EQ(E().Time().targetFrameRate, 30);
}

TEST_F(SettingsTest, QuittingKeepsANewSensitivityInUseButUnsaved) {
    BootSignedIn();
    // Puts a file with the old sensitivity on disk, so the check after quitting has something to
    // compare with.
    Data().SaveUserData(Data().InitUserData());
    auto* p = Open();
    // Just inside the far edge, which gives nearly the maximum of 5.
    SlideTo(p->horizontal_Sensitivity, 0.999f);
    EXPECT_NEAR(Data().currentUserData->_Horizontal_Sensitivity, 5.0f, 0.01f);
    ASSERT_TRUE(Click(p->quitGame));
    EXPECT_TRUE(E().QuitRequested());
    EXPECT_FLOAT_EQ(Stored()._Horizontal_Sensitivity, 1.0f);
}

TEST_F(SettingsTest, StoredIndexesOutsideTheListsAreClamped) {
    BootSignedIn();
    auto user = Data().InitUserData();
    user->_GraphicsQualityPresets = 9;
    user->_FPSIndex = -4;
    auto* p = Open();
    EXPECT_EQ(p->qualityLevel->Value(), 2);
    EXPECT_EQ(p->fpsLevel->Value(), 0);
    p->CloseView();
    // The clamped values also reach the file, though no control was touched: 9 became 2 and -4
    // became 0.
    EXPECT_EQ(Stored()._GraphicsQualityPresets, 2);
    EXPECT_EQ(Stored()._FPSIndex, 0);
}

TEST_F(SettingsTest, ResolutionHasALowerBoundAndTheOverlayTogglesOneInstance) {
    BootSignedIn();
    auto* p = Open();
    // 0.3 lies below the lower bound, so both scales stop at 0.5.
    p->SetResolution(0.3f);
    EXPECT_FLOAT_EQ(p->m_widthScale, 0.5f);
    EXPECT_FLOAT_EQ(p->m_heightScale, 0.5f);
    EXPECT_FLOAT_EQ(DynamicResolution::Scale().x, 0.5f);
    SlideTo(p->dynamicresolution, 0.999f);
    EXPECT_NEAR(p->m_widthScale, 1.0f, 0.01f);
    p->SetResolution(0.8f);
    EXPECT_FLOAT_EQ(p->m_widthScale, 0.8f);
    EXPECT_FLOAT_EQ(DynamicResolution::Scale().y, 0.8f);

    ASSERT_TRUE(Click(p->monitor));
    // Gives the overlay time to fill in its text before it is read.
    Frames(40);
    auto shown = E().FindAll<PerformanceMonitor>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0]->text->Text().find("FPS"), std::string::npos);
    // The same button removes the overlay again, so a second click must leave none.
    ASSERT_TRUE(Click(p->monitor));
    Frames(1);
    EXPECT_TRUE(E().FindAll<PerformanceMonitor>().empty());
}

}  // namespace
