// World-space popups: floating numbers and HP bars, their tweens and lifetimes.
#include "GameUIFixture.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/tween/Tween.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"
#include "ui/TextWorldPopupUIView.h"

using namespace engine;

namespace {

// Steps the fixture's clock with Wait and Frames and reads the live objects to check popup texts,
// lifetimes, sizes and the tweens behind them. Popups are opened through UI() and fed by one call
// such as SetDamage or SetView, after which tweens change them frame by frame. Some objects are
// destroyed during a test, by themselves or on purpose, so what happens after that is as much
// under test as the motion. Several checks sit just before and just after a time or distance limit
// to pin it down from both sides.
TEST_F(GameUITest, DamageNumbersShowWholeNumbersRiseAndGoAtPointEight) {
    struct Case { float damage; const char* text; };
    // 2.5 gives 2, so halves go to the even neighbour and not always up.
    for (Case c : {Case{12.6f, "13"}, Case{0.4f, "0"}, Case{2.5f, "2"}, Case{100.0f, "100"}}) {
        auto* view = UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>();
        ASSERT_NE(view, nullptr);
        // World popups are not registered under their name, which lets several of one type be open
        // at once.
        EXPECT_EQ(UI().tempUIView.count("DamageTextWorldPopupUIView"), 0u);
        // A handle, because the popup destroys itself during the test and `view` dangles from then
        // on.
        Handle<SceneObject> obj = view->Owner();
        const glm::vec3 startScale = obj->localScale;
        view->SetDamage({1, 2, 3}, c.damage);
        EXPECT_EQ(view->damage->Text(), c.text);
        EXPECT_EQ(obj->Position(), glm::vec3(1, 2, 3));
        // One step short of the lifetime it must still exist; the single step further down must
        // remove it.
        Wait(0.8 - kDt);
        ASSERT_FALSE(obj.IsNone()) << c.damage;
        const float rise = obj->Position().y - 2.0f;
        EXPECT_GE(rise, 0.19f);
        EXPECT_LE(rise, 0.5f);
        EXPECT_GT(obj->localScale.x, startScale.x);
        Wait(kDt);
        EXPECT_TRUE(obj.IsNone()) << c.damage;
    }
}

TEST_F(GameUITest, FloatingTextTakesItsColour) {
    auto* view = UI().OpenWorldPopupUIView<TextWorldPopupUIView>();
    ASSERT_NE(view, nullptr);
    view->SetText({0, 1.7f, 0}, 15.0f, {0.2f, 0.9f, 0.3f, 1.0f});
    EXPECT_EQ(view->damage->Text(), "15");
    EXPECT_EQ(view->damage->color, glm::vec4(0.2f, 0.9f, 0.3f, 1.0f));
}

TEST_F(GameUITest, ClearedPopupsEndTheirTweensWithoutCallingBack) {
    for (int i = 0; i < 3; ++i) UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>()->SetDamage({0, 0, 0}, 5);
    auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>();
    SceneObject* monster = E().CreateObject("Monster");
    hp->SetView(monster, 3);
    GameAttribute a;
    a.HP = GameAttribute::Value(50, 100);
    hp->ReduceHP(a);
    Frames(2);
    // Without running tweens the checks after the clearing would pass for nothing.
    EXPECT_GT(Tween::ActiveCount(), 0);
    UI().ClearAllWorldUI();
    // Longer than the 0.8 second life of a damage number, so a leftover callback would have had
    // time to fire and log an error.
    Wait(1.0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    EXPECT_EQ(UI().UIWorldRoot->ChildCount(), 0);
}

TEST_F(GameUITest, MonsterBarJumpsWhileTheWhiteTrailSlidesAndANewHitTakesItOver) {
    auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>();
    ASSERT_NE(hp, nullptr);
    SceneObject* monster = E().CreateObject("Monster");
    monster->SetPosition({5, 0, 5});
    hp->SetView(monster, 7);
    EXPECT_EQ(hp->monsterLevel->Text(), "7");
    Image* bar = hp->progressBar->slider.Get();
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(hp->white->fillAmount, 1.0f);
    Frames(1);
    EXPECT_EQ(hp->Owner()->Position(), monster->Position());

    GameAttribute a;
    a.HP = GameAttribute::Value(40, 100);
    hp->ReduceHP(a);
    // Read without any frame in between: the coloured bar takes 40 / 100 at once while the white
    // one still has to slide.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.4f);
    EXPECT_EQ(bar->color, hp->progressBar->one);
    // Caught halfway, the trail must lie between the old 1.0 and the new 0.4.
    Wait(0.25);
    EXPECT_GT(hp->white->fillAmount, 0.4f);
    EXPECT_LT(hp->white->fillAmount, 1.0f);
    a.HP = GameAttribute::Value(20, 100);  // hit again mid-slide
    hp->ReduceHP(a);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.2f);
    // The colour follows the fill: `one` at 0.4, `two` at 0.2.
    EXPECT_EQ(bar->color, hp->progressBar->two);
    EXPECT_EQ(Tween::ActiveCount(), 1);  // one trail, not two pulling against each other
    Wait(0.5);
    EXPECT_NEAR(hp->white->fillAmount, 0.2f, 1e-5f);

    a.HP = GameAttribute::Value(-10, 100);  // below zero: both bars end empty
    hp->ReduceHP(a);
    Wait(0.5);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    EXPECT_NEAR(hp->white->fillAmount, 0.0f, 1e-5f);

    // The target goes: the bar stays where it was.
    const glm::vec3 last = hp->Owner()->Position();
    // Moved and destroyed with no frame between, so the bar must not pick up this last position.
    monster->SetPosition({9, 9, 9});
    E().Destroy(monster);
    Frames(2);
    EXPECT_EQ(hp->Owner()->Position(), last);
}

// A monster walking up to the camera: its bar shrinks with distance down to readable far away, stops
// growing once it is near, and is not drawn at all right at the lens, so it never covers the screen.
TEST_F(GameUITest, AMonsterBarBesideTheCameraNeverGrowsOverTheScreen) {
    SceneObject* eye = E().CreateObject("Eye");
    eye->SetTag("MainCamera");
    Camera* camera = eye->Add<Camera>();
    auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>();
    ASSERT_NE(hp, nullptr);
    SceneObject* monster = E().CreateObject("Monster");
    hp->SetView(monster, 3);
    const UIRect* rect = hp->Owner()->Get<UIRect>();
    ASSERT_NE(rect, nullptr);
    const glm::vec2 screen = glm::vec2(E().ScreenSize());
    monster->SetPosition({0, 0, -5});  // behind the camera: not drawn
    Frames(2);
    // Baseline with the bar behind the camera. Below, the bar counts as drawn when more controls
    // than this are drawn.
    const int without = UISystem::LastDrawnControls();

    // Must stay sorted from far to near: `last` checks that the width never shrinks on approach,
    // and `nearest` has to be set before closer cases use it. The two entries 0.05 either side of
    // the near plane plus margin pin the hiding limit.
    const struct {
        float distance;
        bool drawn;
    } cases[] = {{40, true}, {20, true}, {8, true}, {WorldCanvas::kClosestScaleDistance, true}, {2, true},
                 {camera->nearPlane + WorldCanvas::kHideMargin + 0.05f, true},
                 {camera->nearPlane + WorldCanvas::kHideMargin - 0.05f, false}, {0.2f, false}, {0.05f, false}};
    float nearest = 0, last = 0;
    for (const auto& c : cases) {
        monster->SetPosition({0, 0, c.distance});
        Frames(2);
        const std::string at = "at " + std::to_string(c.distance);
        EXPECT_EQ(UISystem::LastDrawnControls() > without, c.drawn) << at;
        if (!c.drawn) continue;
        // Brings the rectangle up to date before its corners are read.
        UISystem::LayoutNow();
        const float width = rect->ScreenMax().x - rect->ScreenMin().x;
        EXPECT_GE(width, last - 0.5f) << at << ": nearer is never smaller";
        last = width;
        if (c.distance == 20) {
            EXPECT_GE(width, 40.0f) << at << ": readable";
        }
        // Exact float comparison works here because the case holds this very constant.
        if (c.distance == WorldCanvas::kClosestScaleDistance) nearest = width;
        if (c.distance < WorldCanvas::kClosestScaleDistance) {
            EXPECT_NEAR(width, nearest, 0.5f) << at << ": no larger than it is at the closest scale distance";
        }
        EXPECT_LT(width, screen.x * 0.25f) << at;
        EXPECT_LT(rect->ScreenMax().y - rect->ScreenMin().y, screen.y * 0.06f) << at;
    }
}

TEST_F(GameUITest, TweensMoveTheirValuesAndCallBackOnlyForLiveTargets) {
    SceneObject* o = E().CreateObject("Target");
    int done = 0;
    Tween::Scale(o, glm::vec3(2.0f), 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Wait(0.25);
    // Linear from 1 to 2 over 0.5 seconds gives 1.5 at half time; the tolerance allows for frame
    // steps.
    EXPECT_NEAR(o->localScale.x, 1.5f, 0.02f);
    Wait(0.25);
    EXPECT_FLOAT_EQ(o->localScale.x, 2.0f);
    EXPECT_EQ(done, 1);

    SceneObject* gone = E().CreateObject("Gone");
    Tween::MoveY(gone, 3.0f, 0.5f).OnComplete([&] { ++done; });
    Wait(0.2);
    // Destroyed at 0.2 of 0.5 seconds, so the completion callback must never come and `done` stays
    // 1.
    E().Destroy(gone);
    Wait(0.5);
    EXPECT_EQ(done, 1);

    Tween killed = Tween::MoveY(o, 3.0f, 0.5f).OnComplete([&] { ++done; });
    // A plain Kill leaves the value where it is and does not call back.
    killed.Kill();
    Wait(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o->Position().y, 0.0f);
    // Kill(true) instead jumps to the end value and calls back at once, with no frame needed.
    Tween::MoveY(o, 3.0f, 0.5f).OnComplete([&] { ++done; }).Kill(true);
    EXPECT_FLOAT_EQ(o->Position().y, 3.0f);
    EXPECT_EQ(done, 2);
}

}  // namespace
