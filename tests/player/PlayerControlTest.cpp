// The player character from its real template, standing on flat ground with the bootstrap's UI and a fresh
// archive: turning and speed, hunger, each kind of held item, the attack button and the combo chain, a swing
// that lands, item use, skills for Moli, hits, death and the revival choice, footsteps.
#include "screens/TowerFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "GameConfig/ActionModuleConfig.h"
#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/SkillConfig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/model/AttachmentPoint.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "entities/Entity.h"
#include "player/Damage.h"
#include "player/ComboAttackSystem/Combo1.h"
#include "player/ComboAttackSystem/Combo2.h"
#include "player/ComboAttackSystem/Combo3.h"
#include "player/ComboAttackSystem/PlayerInput.h"
#include "player/ComboAttackSystem/Use.h"
#include "player/MonsterFootstep.h"
#include "player/PlayerFootstep.h"
#include "player/PlayerControl.h"
#include "player/WeaponRay.h"
#include "ui/ConfirmPopup.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/TextWorldPopupUIView.h"
#include "game/LoadingPopupUIView.h"
#include "screens/GameUIView.h"
#include "world/WorldManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <set>

using namespace engine;

namespace {

// Stores the final damage of each strike. GetFinalDamage also wears the held weapon, so it is
// called exactly once per hit, and the durability check in the swing test relies on that.
struct Target : Entity {
    std::vector<float> damages;
    void ResetEntity() override {}
    void UpdateEntity() override {}
    void GetHit(const glm::vec3&, Damage& damage) override { damages.push_back(damage.GetFinalDamage()); }
};

// An empty component that serves only as the owner of an event subscription.
struct Listener : Component {};

// Heading in degrees, with 0 along +z and 90 along +x: a forward of (1, 0, 0) gives atan2(1, 0) =
// 90. The result lies between -180 and 180, so compare headings with AngleBetween, not by plain
// subtraction.
float YawOf(const SceneObject* o) {
    const glm::vec3 f = o->Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Takes the short way round the circle. For 179 and -179 the difference is 358, which folds to -2
// and returns 2.
float AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return std::abs(d);
}

// Puts the player template on flat ground with a main camera, and lets two frames pass so that the
// components have started before a test touches them. Tests then act either through
// PlayerControl's methods directly or through the UI, and run frames to let the animator, physics
// and popups catch up.
class PlayerTest : public TowerTest {
protected:
    PlayerTest() {
        physics_test::Ground(E(), 200, {-100, 0, -100});
        camera_ = E().CreateObject("Main Camera");
        camera_->SetTag("MainCamera");
        camera_->Add<Camera>();
        player_ = E().Instantiate(*GameManager::Instance()->gameResourcesConfig->player);
        pc_ = player_->Get<PlayerControl>();
        Frames(2);
    }

    Animator& Anim() { return *pc_->animator; }
    void CameraYaw(float degrees) { camera_->SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))); }
    // Returns a pointer to the slot just added at the back of the inventory. Tests that use items
    // up keep the item's id and look the slot up again, because the slot can disappear.
    HoldItem* Slot(const std::string& file, int number = 1) {
        Give(Player()._InventorySlots, file, number, 100);
        return &Player()._InventorySlots.back();
    }
    // Every model under any attachment point, with the point it hangs under.
    std::vector<std::pair<SceneObject*, SceneObject*>> Held() {
        std::vector<std::pair<SceneObject*, SceneObject*>> out;
        // Children that are no longer alive are skipped, so a model that has just been replaced is
        // not counted beside its successor.
        for (auto* r : {&pc_->battleHammerRoot, &pc_->greatSwordRoot, &pc_->axeRoot, &pc_->pickaxeRoot, &pc_->longSwordRoot,
                        &pc_->daggerRoot, &pc_->battleAxeRoot, &pc_->bowRoot, &pc_->katanaRoot, &pc_->itemRoot, &pc_->weaponRoot})
            for (SceneObject* c : (*r)->Children())
                if (c->IsAlive()) out.emplace_back(c, r->Get());
        return out;
    }
    // Deals exactly `hp` damage, so it kills only when that is enough: Kill(10) merely wounds.
    // With no held item the multiplier has no effect and the final damage is the attacker's
    // Attack. GetHit is called directly, so no collider or physics step is involved.
    void Kill(float hp = 1000.0f) {
        SceneObject* o = E().CreateObject("Claw");
        Damage* d = o->Add<Damage>();
        GameAttribute attacker;
        attacker.Attack = {hp, hp};
        d->ReSetDamage(Damage::HitType::玩家, attacker, nullptr, 1.0f);
        pc_->GetHit(player_->Position(), *d);
        Frames(1);
    }
    MultiEventSelectorPopupUIView* Choice() { return UI().TryGetUIView<MultiEventSelectorPopupUIView>(); }
    // Needs the death popup to be open, since Choice() is used without a null check. Button 0
    // returns to the tower and button 1 offers the revival.
    void Choose(int index) {
        PointerScript::ClickObject(E(), Choice()->buttonGridParent->Child(index));
        Frames(1);
    }
    ConfirmPopup* Confirm() {
        for (ConfirmPopup* p : E().FindAll<ConfirmPopup>())
            if (p->IsAlive()) return p;
        return nullptr;
    }
    // The ASSERT only leaves this helper, so after a missing popup the calling test goes on with
    // the failure recorded. The wait gives the popup time to act and close before the caller looks
    // at the result.
    void Answer(bool yes) {
        ConfirmPopup* p = Confirm();
        ASSERT_NE(p, nullptr);
        Press(yes ? p->confire : p->cancle);
        Wait(0.2);
    }
    // Runs frames until the animator is in `state`, at most `seconds`.
    bool RunUntilState(const std::string& state, double seconds = 2.0) {
        const double until = E().Time().time + seconds;
        // At least one frame runs before the first check, so a trigger set just before the call
        // has been seen by the animator. A state counts only when no transition is in progress. On
        // timeout the result is false and the caller should assert on it.
        while (E().Time().time < until) {
            Frames(1);
            if (Anim().CurrentStateName() == state && !Anim().IsInTransition()) return true;
        }
        return false;
    }

    SceneObject* camera_ = nullptr;
    SceneObject* player_ = nullptr;
    PlayerControl* pc_ = nullptr;
};

TEST_F(PlayerTest, TemplateStandsUpWithItsPiecesAndStartsFromTheDefaultAttributes) {
    // A log line naming this path would mean that a piece of the character caused a message while
    // the template was being built.
    for (const LogLine& line : log_.Lines()) EXPECT_EQ(line.text.find("Characters/"), std::string::npos) << line.text;
    EXPECT_TRUE(player_->CompareTag("Player"));
    ASSERT_NE(player_->Get<CharacterMover>(), nullptr);
    ASSERT_TRUE(pc_->animator);
    EXPECT_EQ(Anim().Controller()->Key(), "Animations/EmptyHanded");
    EXPECT_EQ(pc_->weaponRoot->Parent()->Name(), "HandR");
    EXPECT_EQ(pc_->bowRoot->Parent()->Name(), "HandL");
    EXPECT_EQ(pc_->playerAttribute, GameManager::Instance()->gameResourcesConfig->playerDefaultAttribute);
    // Empty hands until the quick bar picks something: the fist's ray and the default module.
    ASSERT_EQ(Held().size(), 1u);
    EXPECT_EQ(Held()[0].second, pc_->weaponRoot.Get());
    EXPECT_TRUE(pc_->currentWeaponRay);
    EXPECT_EQ(pc_->currentActionModuleConfig->configUUID, ActionModuleConfig::EmptyHandedKey);
    int feet = 0;
    for (PlayerFootstep* f : E().FindAll<PlayerFootstep>()) {
        EXPECT_TRUE(f->Owner()->Get<Collider>()->isTrigger);
        // rfind with position 0 matches only at the start of the name, so this counts the
        // footsteps whose parent's name begins with "Foot".
        feet += f->Owner()->Parent()->Name().rfind("Foot", 0) == 0;
    }
    EXPECT_EQ(feet, 2);
}

TEST_F(PlayerTest, TurnsTowardTheInputAsTheCameraSeesIt) {
    struct Case {
        float cameraYaw, h, v, facing;
    };
    // The facing is the camera's yaw plus the input's own angle. Camera 90 with input right (90)
    // gives 180, and camera 45 with input back (180) gives 225, which is -135. The rotation is
    // reset for each case so that every turn starts from yaw 0.
    for (const Case& c : {Case{90, 0, 1, 90}, Case{90, 1, 0, 180}, Case{0, -1, 0, -90}, Case{45, 0, -1, -135}}) {
        SCOPED_TRACE(testing::Message() << c.cameraYaw << " " << c.h << "," << c.v);
        player_->SetRotation(glm::quat(1, 0, 0, 0));
        CameraYaw(c.cameraYaw);
        pc_->GetInput(c.h, c.v);
        Wait(2.0);
        EXPECT_LT(AngleBetween(YawOf(player_), c.facing), 1.0f);
    }
}

TEST_F(PlayerTest, AnyTiltAsksForFullSpeedAndReleasingFallsMoreSlowly) {
    auto rise = [&](float h) {
        // Both the smoothed speed and the smoother's velocity are reset. With either one left
        // over, the two runs could not be compared value by value.
        pc_->animatorMoveSpeed = 0.0f;
        pc_->currentSpeedVelocity = 0.0f;
        pc_->GetInput(h, 0.0f);
        std::vector<float> speeds;
        for (int i = 0; i < 6; ++i) {
            Frames(1);
            speeds.push_back(pc_->animatorMoveSpeed);
        }
        return speeds;
    };
    const std::vector<float> slight = rise(0.01f);
    // Exact equality is intended: a tilt of 0.01 and a full tilt must ask for the same target
    // speed on every one of the six frames.
    EXPECT_EQ(slight, rise(1.0f));
    EXPECT_GT(slight.back(), 0.5f);
    EXPECT_FLOAT_EQ(Anim().GetFloat("Speed"), pc_->animatorMoveSpeed);
    Wait(1.0);
    const float top = pc_->animatorMoveSpeed;
    pc_->GetInput(0.0f, 0.0f);
    Frames(6);
    // Compares six frames of falling with six frames of rising, so neither may have settled at its
    // end value by then.
    EXPECT_LT(top - pc_->animatorMoveSpeed, slight.back());  // 0.2 s to fall against 0.1 s to rise
    EXPECT_GT(top - pc_->animatorMoveSpeed, 0.0f);

    // Dead, the last input stays.
    pc_->GetInput(0.0f, 1.0f);
    pc_->isDie = true;
    // Input given after death must be dropped as a whole, so both axes keep the values set before
    // it: 0 and 1.
    pc_->GetInput(1.0f, 0.0f);
    EXPECT_EQ(pc_->inputHorizontal, 0.0f);
    EXPECT_EQ(pc_->inputVertical, 1.0f);
}

TEST_F(PlayerTest, TheWalkCarriesTheBodyUntilAWallStopsIt) {
    physics_test::Box(E(), "Wall", {0, 1, 4}, {6, 2, 0.5f});
    CameraYaw(0);
    pc_->GetInput(0, 1);
    Wait(1.0);
    const float walked = player_->Position().z;
    EXPECT_GT(walked, 0.5f);  // the clips moved it, nothing else does
    Wait(4.0);
    // The wall is 0.5 thick around z = 4, so its near face is at 3.75. The body's centre must stop
    // 0.3 before that, and with 0.05 of tolerance the limit is 3.5. The check above 3 makes sure
    // the player really reached the wall.
    EXPECT_LT(player_->Position().z, 4.0f - 0.25f - 0.3f + 0.05f);
    EXPECT_GT(player_->Position().z, 3.0f);
    EXPECT_NEAR(player_->Position().y, 0.0f, 0.05f);
}

TEST_F(PlayerTest, HungerTakesSatietyEveryTenSecondsThenHPDownToZeroOnly) {
    pc_->playerAttribute.Satiety = {1, 100};
    pc_->playerAttribute.HP = {3, 100};
    // The frames run by the fixture have already advanced this timer, so it is cleared to make the
    // ten seconds start here.
    pc_->timer = 0.0f;
    Wait(9.9);
    EXPECT_EQ(pc_->playerAttribute.Satiety.currentValue, 1.0f);
    Wait(0.2);
    EXPECT_EQ(pc_->playerAttribute.Satiety.currentValue, 0.0f);
    // The tick that brings satiety from 1 to 0 also takes 2 HP, from 3 to 1. The next tick would
    // reach -1 but stops at 0, and a further one changes nothing. Hunger alone does not kill:
    // isDie stays false at 0 HP.
    EXPECT_EQ(pc_->playerAttribute.HP.currentValue, 1.0f);
    Wait(10.0);
    EXPECT_EQ(pc_->playerAttribute.HP.currentValue, 0.0f);
    Wait(10.0);
    EXPECT_EQ(pc_->playerAttribute.HP.currentValue, 0.0f);
    EXPECT_FALSE(pc_->isDie);
}

TEST_F(PlayerTest, EachKindOfItemHangsItsModelAndSetsItsModule) {
    struct Case {
        const char* item;  // none: empty hands
        // A pointer to member, because the expected attachment point is read from the player at
        // hand when the case runs.
        Handle<SceneObject> PlayerControl::*root;
        bool ray;
    };
    std::vector<std::shared_ptr<ItemConfig>> raised;
    pc_->switchItemEvent.AddListener([&](std::shared_ptr<ItemConfig> c) { raised.push_back(c); });
    for (const Case& c : {Case{"StarStaff", &PlayerControl::weaponRoot, true},
                          Case{"StonePickaxe", &PlayerControl::pickaxeRoot, true},
                          Case{"IronAxe", &PlayerControl::axeRoot, true},
                          Case{"HuntingBow", &PlayerControl::bowRoot, true},
                          Case{"BoneDagger", &PlayerControl::daggerRoot, true},
                          Case{"Wood", &PlayerControl::itemRoot, false},
                          Case{"Blueprint_IronAxe", &PlayerControl::itemRoot, false},
                          Case{nullptr, &PlayerControl::weaponRoot, true}}) {
        SCOPED_TRACE(c.item ? c.item : "empty hands");
        // Kept so that the blueprint case can be compared with whatever the previous case left.
        // The order of the cases therefore matters.
        const auto before = pc_->currentActionModuleConfig;
        HoldItem* stack = c.item ? Slot(c.item) : nullptr;
        pc_->SwitchHeldItem(stack);
        // Lets the previous model go before counting, so that exactly one remains.
        Frames(1);
        const auto held = Held();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].second, (pc_->*c.root).Get());
        EXPECT_EQ(pc_->currentHoldItem, stack);
        EXPECT_EQ(bool(pc_->currentWeaponRay), c.ray);
        std::shared_ptr<ItemConfig> config = c.item ? Item(c.item) : nullptr;
        ASSERT_FALSE(raised.empty());
        EXPECT_EQ(raised.back(), config);
        if (config) {
            SceneObject* model = held[0].first;
            // The held model is the item's drop model made harmless for the hand: without a rigid
            // body it does not fall, and with triggers only it does not push the player about.
            EXPECT_TRUE(model->CompareTag("DropItem"));
            EXPECT_EQ(model->Get<RigidBody>(), nullptr);
            for (Collider* col : model->GetAll<Collider>()) EXPECT_TRUE(col->isTrigger);
        }
        std::shared_ptr<ActionModuleConfig> module;
        // Expected module by kind: empty hands and materials use the empty-handed one, a blueprint
        // keeps the current one, and the rest bring their own. The animator's controller must
        // follow in each case.
        if (!config || config->itemType == GameEnum::ItemType::材料)
            module = GameConfigUtility::GetConfig<ActionModuleConfig>(ActionModuleConfig::EmptyHandedKey);
        else if (config->itemType == GameEnum::ItemType::图纸)
            module = before;  // a blueprint changes nothing
        else
            module = config->actionModuleConfig;
        EXPECT_EQ(pc_->currentActionModuleConfig, module);
        EXPECT_EQ(Anim().Controller()->Key(), module->runtimeAnimatorController);
    }
}

TEST_F(PlayerTest, TriggerKindsKeepTheModuleAndSetTheirTrigger) {
    pc_->SwitchHeldItem(Slot("IronAxe"));
    const auto axe = pc_->currentActionModuleConfig;
    for (auto [kind, trigger] : {std::pair{GameEnum::EquipItemType::弩, "弩"}, std::pair{GameEnum::EquipItemType::双刀, "双刀"},
                                 std::pair{GameEnum::EquipItemType::小圆盾, "小圆盾"}}) {
        SCOPED_TRACE(trigger);
        // Changes the loaded config in place, so the same sword stands for each of the three kinds
        // in turn. Giving it a module of its own would not show up here: the axe's module and
        // controller have to stay.
        Item("CopperSword")->equipItemType = kind;
        pc_->SwitchHeldItem(Slot("CopperSword"));
        Frames(1);
        EXPECT_EQ(pc_->currentActionModuleConfig, axe);
        EXPECT_EQ(Anim().Controller()->Key(), "Animations/Axe");
        EXPECT_TRUE(Anim().IsTriggerSet(trigger));
        EXPECT_EQ(Held().at(0).second, pc_->weaponRoot.Get());
    }
}

TEST_F(PlayerTest, AStaleItemIsHeldAsEmptyHands) {
    pc_->SwitchHeldItem(Slot("IronAxe"));
    // Lives on the test's stack and has an id with no config. The player must not keep its
    // address, so currentHoldItem has to end up null instead of pointing at an item that cannot be
    // resolved.
    HoldItem stale("no-longer-made", GameAttribute(), 1, 3);
    pc_->SwitchHeldItem(&stale);
    Frames(1);
    EXPECT_EQ(pc_->currentHoldItem, nullptr);
    EXPECT_EQ(pc_->currentActionModuleConfig->configUUID, ActionModuleConfig::EmptyHandedKey);
    ASSERT_EQ(Held().size(), 1u);
    EXPECT_EQ(Held()[0].second, pc_->weaponRoot.Get());
    EXPECT_TRUE(log_.Contains("手持物品的配置不存在，改为空手: no-longer-made"));
}

TEST_F(PlayerTest, SwitchListenersLeaveWithTheirOwners) {
    SceneObject* gone = E().CreateObject("Gone");
    SceneObject* kept = E().CreateObject("Kept");
    int goneCalls = 0, keptCalls = 0;
    pc_->switchItemEvent.AddListener(gone->Add<Listener>(), [&](std::shared_ptr<ItemConfig>) { ++goneCalls; });
    pc_->switchItemEvent.AddListener(kept->Add<Listener>(), [&](std::shared_ptr<ItemConfig>) { ++keptCalls; });
    pc_->SwitchHeldItem(nullptr);
    // The next switch follows at once, without a frame in between, so the destroyed owner's
    // listener must already be silent. It heard one switch, while the other heard both.
    E().Destroy(gone);
    pc_->SwitchHeldItem(Slot("Wood"));
    EXPECT_EQ(goneCalls, 1);
    EXPECT_EQ(keptCalls, 2);
}

TEST_F(PlayerTest, TheAttackButtonUsesRefusesOrAttacksByWhatIsHeld) {
    struct Case {
        const char* item;
        const char* trigger;  // none: refused
    };
    for (const Case& c : {Case{"HealingPotion", "Use"}, Case{"HuntingBow", nullptr}, Case{"IronAxe", "Attack"},
                          Case{"Wood", "Attack"}, Case{nullptr, "Attack"}}) {
        SCOPED_TRACE(c.item ? c.item : "empty hands");
        pc_->SwitchHeldItem(c.item ? Slot(c.item) : nullptr);
        // Triggers stay set until a transition uses them, and no frame runs here. Without the
        // resets a trigger from the previous case would pass for a new one.
        Anim().ResetTrigger("Use");
        Anim().ResetTrigger("Attack");
        // The log collects over all cases, so each case compares with the count taken just before
        // its press.
        const int toasts = log_.Count("箭矢不足");
        pc_->Interactor();
        EXPECT_EQ(Anim().IsTriggerSet("Use"), c.trigger && std::string(c.trigger) == "Use");
        EXPECT_EQ(Anim().IsTriggerSet("Attack"), c.trigger && std::string(c.trigger) == "Attack");
        EXPECT_EQ(log_.Count("箭矢不足"), toasts + (c.trigger ? 0 : 1));
    }
}

TEST_F(PlayerTest, TheComboChainTakesTheModuleEntriesInTurnAndRestartsAfterLocomotion) {
    pc_->SwitchHeldItem(Slot("IronAxe"));  // two entries, two attack states
    const auto& combos = pc_->currentActionModuleConfig->combos;
    ASSERT_TRUE(RunUntilState("Locomotion"));
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Attack1"));
    // currentComboIndex names the entry for the next attack: entering Attack1 takes combos[0] and
    // moves the index to 1, and Attack2 takes combos[1] and moves it to 2. Returning to Locomotion
    // sets it back to 0.
    EXPECT_EQ(pc_->currentComboIndex, 1);
    EXPECT_EQ(pc_->currentOneShotAttack->damageMultiplier, combos[0].damageMultiplier);
    // Pressed while Attack1 is still playing, which is what leads on to Attack2 instead of a new
    // Attack1.
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Attack2"));
    EXPECT_EQ(pc_->currentComboIndex, 2);
    EXPECT_EQ(pc_->currentOneShotAttack->damageMultiplier, combos[1].damageMultiplier);
    ASSERT_TRUE(RunUntilState("Locomotion"));
    EXPECT_EQ(pc_->currentComboIndex, 0);
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Attack1"));
    EXPECT_EQ(pc_->currentComboIndex, 1);

    // A chain longer than the module starts the list again, with a warning.
    pc_->currentComboIndex = 2;
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Attack2"));
    EXPECT_EQ(pc_->currentComboIndex, 1);
    EXPECT_TRUE(log_.Contains("连招序号超出动作模组的连招数，从第一招重新开始: Attack2"));

    // Another module starts from its first entry.
    pc_->SwitchHeldItem(Slot("CopperSword"));
    EXPECT_EQ(pc_->currentComboIndex, 0);
    EXPECT_FALSE(pc_->currentOneShotAttack.has_value());
}

TEST_F(PlayerTest, AnAttackEventBeforeAnyComboStateArmsNothing) {
    pc_->SwitchHeldItem(Slot("IronAxe"));
    // The event is called by hand before a combo state has chosen an attack. With no current
    // attack there is no multiplier or sound to use, so the ray must stay off.
    pc_->AttackStart();
    EXPECT_FALSE(pc_->currentWeaponRay->isCheck);
}

TEST_F(PlayerTest, ASwingTurnsToTheTargetAndHitsItOnceWithTheComboMultiplier) {
    HoldItem* axe = Slot("IronAxe");
    // Read before the swing, because the hit lowers the durability of the same inventory item.
    const float durability = axe->gameAttribute.equipAttribute.Durability.currentValue;
    pc_->SwitchHeldItem(axe);
    // Beside the player, in reach: the attack turns to face it first.
    BoxCollider* box = physics_test::Box(E(), "Stump", {1.1f, 0.9f, 0}, {0.8f, 1.8f, 0.8f}, "Entity");
    Target* target = box->Owner()->Add<Target>();
    Frames(1);
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Attack1"));
    ASSERT_TRUE(RunUntilState("Locomotion"));
    // The stump lies along +x, which is heading 90, while the player starts facing elsewhere.
    EXPECT_LT(AngleBetween(YawOf(player_), 90.0f), 1.0f);
    ASSERT_EQ(target->damages.size(), 1u);
    const float attack = pc_->playerAttribute.Attack.currentValue + Item("IronAxe")->itemGameAttribute.Attack.currentValue;
    // Player attack plus weapon attack, times the first combo entry's multiplier. One strike must
    // also cost exactly one point of durability, even though the ray checks the same collider over
    // several frames.
    EXPECT_FLOAT_EQ(target->damages[0], attack * pc_->currentActionModuleConfig->combos[0].damageMultiplier);
    EXPECT_EQ(Player()._InventorySlots.back().gameAttribute.equipAttribute.Durability.currentValue, durability - 1);
    EXPECT_FLOAT_EQ(pc_->attackRange, Item("IronAxe")->attackRange);
    EXPECT_FALSE(pc_->currentWeaponRay->isCheck);
}

// A slow machine's long frames: the punch's short active window gets one or two frames (or lies inside
// one), yet its fist must sweep the whole arc and land as at a smooth frame rate, at any phase of the frames.
TEST_F(PlayerTest, APunchLandsAtLongFramesWhateverTheirPhase) {
    pc_->SwitchHeldItem(nullptr);
    Frames(1);
    struct Case {
        float dt;     // frames through the swing
        float phase;  // a first, shorter frame of phase * dt after the cross-fade starts
    };
    std::vector<Case> cases = {{1.0f / 60.0f, 0.0f}, {0.5f, 0.0f}};  // 0.5: the whole window in one frame
    // Adds eight cases to the two above. With dt 0.2 and phase 0.25, the first frame lasts 0.05 s
    // and shifts all later frame borders by that much relative to the punch.
    for (float dt : {0.1f, 0.2f})
        for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) cases.push_back({dt, phase});
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + ", phase " + std::to_string(c.phase));
        // The fist's reach ends just past this face.
        BoxCollider* box = physics_test::Box(E(), "Stump", {0.67f, 0.9f, 0}, {0.4f, 1.8f, 1.2f}, "Entity");
        Target* target = box->Owner()->Add<Target>();
        Frames(1);
        pc_->Interactor();
        Frames(1);  // the attack's cross-fade starts
        // The cross-fade has only just begun, so Attack1 is still the next state and not the
        // current one.
        ASSERT_EQ(Anim().NextStateName(), "Attack1");
        if (c.phase > 0.0f) E().Frame(c.phase * c.dt);
        // During the cross-fade the current state is still Locomotion, hence the extra test for a
        // transition. The limit of 100 frames ends the loop if the animator gets stuck, and the
        // ASSERT below reports it.
        for (int i = 0; i < 100 && (Anim().CurrentStateName() != "Locomotion" || Anim().IsInTransition()); ++i)
            E().Frame(c.dt);
        ASSERT_EQ(Anim().CurrentStateName(), "Locomotion");
        EXPECT_EQ(target->damages.size(), 1u);
        EXPECT_FALSE(pc_->currentWeaponRay->isCheck);
        // Removes the target before the next case adds its own at the same place. Otherwise one
        // punch could strike both.
        E().Destroy(box->Owner());
        Frames(30);  // the combo chain restarts after a while in locomotion
    }
}

TEST_F(PlayerTest, UsingTakesTheUnitFirstAndTheLastLeavesTheHandEmpty) {
    pc_->playerAttribute.HP = {10, 100};
    HoldItem* potion = Slot("HealingPotion", 2);
    const std::string id = potion->itemID;
    const float heal = Item("HealingPotion")->useGameAttribute.HP.currentValue;
    // A potion that heals nothing would let the HP checks below pass without proving anything.
    ASSERT_GT(heal, 0.0f);
    pc_->SwitchHeldItem(potion);
    // Through the use animation and its event.
    pc_->Interactor();
    ASSERT_TRUE(RunUntilState("Use"));
    ASSERT_TRUE(RunUntilState("Locomotion"));
    EXPECT_FLOAT_EQ(pc_->playerAttribute.HP.currentValue, 10 + heal);
    ASSERT_NE(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, id), nullptr);
    // One of the two potions is gone after one press, so the animation must raise its use event
    // exactly once.
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, id)->itemNumber, 1);
    EXPECT_TRUE(log_.Contains("使用" + Item("HealingPotion")->itemName + "1次"));
    EXPECT_FALSE(E().FindAll<TextWorldPopupUIView>().empty());

    // Called directly, as the animation event would do. It takes the last unit, which removes the
    // slot, so the held item must be cleared as well or it would refer to a slot that no longer
    // exists.
    pc_->UseItem();
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, id), nullptr);
    EXPECT_EQ(pc_->currentHoldItem, nullptr);
    Frames(1);
    EXPECT_EQ(Held().at(0).second, pc_->weaponRoot.Get());
    const float after = pc_->playerAttribute.HP.currentValue;
    pc_->UseItem();  // nothing left: no free healing
    EXPECT_EQ(pc_->playerAttribute.HP.currentValue, after);

    // A use event that arrives after a switch to a weapon costs the weapon nothing.
    HoldItem* axe = Slot("IronAxe");
    const std::string axeId = axe->itemID;
    pc_->SwitchHeldItem(axe);
    // The axe must neither be used up nor leave the hand, so UseItem has to check the kind of item
    // held when the event arrives, not when the button was pressed.
    pc_->UseItem();
    ASSERT_NE(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, axeId), nullptr);
    EXPECT_EQ(pc_->currentHoldItem, HoldItemUtilities::GetHoldItem(Player()._InventorySlots, axeId));
}

TEST_F(PlayerTest, SkillsNeedOneAndEnoughMoli) {
    pc_->SwitchHeldItem(Slot("IronAxe"));
    pc_->UseSkill();
    EXPECT_TRUE(log_.Contains("技能不存在"));
    pc_->SwitchHeldItem(Slot("StarStaff"));
    const float cost = Item("StarStaff")->subSkillsConfig->mpCost;
    // One point short: the refusal must come before anything is deducted, so the value stays at
    // cost - 1.
    pc_->playerAttribute.Moli = {cost - 1, 100};
    pc_->UseSkill();
    EXPECT_TRUE(log_.Contains("魔力不足"));
    EXPECT_EQ(pc_->playerAttribute.Moli.currentValue, cost - 1);

    // Exactly enough: cast, and nothing left.
    auto shots = [&] { return E().FindAll<Damage>().size(); };
    const size_t before = shots();
    pc_->playerAttribute.Moli = {cost, 100};
    pc_->UseSkill();
    EXPECT_GT(shots(), before);
    EXPECT_EQ(pc_->playerAttribute.Moli.currentValue, 0.0f);

    // A skill that makes no shot costs nothing.
    Item("StarStaff")->subSkillsConfig->skillType = static_cast<SkillConfig::SkillType>(99);
    pc_->playerAttribute.Moli = {cost, 100};
    pc_->UseSkill();
    EXPECT_EQ(pc_->playerAttribute.Moli.currentValue, cost);
}

TEST_F(PlayerTest, AHitAtZeroKillsOnceAndDeadPressesDoNothing) {
    // The player starts with 100 HP: 60 damage leaves 40 and no popup, and the next 40 bring it to
    // exactly 0, which already counts as dead.
    Kill(60);
    EXPECT_FLOAT_EQ(pc_->playerAttribute.HP.currentValue, 40);
    EXPECT_FALSE(pc_->isDie);
    EXPECT_EQ(Choice(), nullptr);
    Kill(40);
    EXPECT_TRUE(pc_->isDie);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(Choice()->title->Text(), "遣返");
    EXPECT_EQ(Choice()->description->Text(), "躯体损毁，将返回试炼塔");
    ASSERT_EQ(Choice()->buttonGridParent->ChildCount(), 2);
    // HP stays at 0 and does not fall to -40, because a dead player ignores further strikes.
    Kill(40);  // a second strike arriving together is ignored
    EXPECT_FLOAT_EQ(pc_->playerAttribute.HP.currentValue, 0);

    Anim().ResetTrigger("Attack");
    Anim().ResetTrigger("Use");
    pc_->Interactor();
    // Switching the held item is still allowed when dead, but neither the button nor a direct
    // UseItem may then consume the potion. Its count stays at 1 and HP at 0.
    pc_->SwitchHeldItem(Slot("HealingPotion"));
    pc_->Interactor();
    pc_->UseItem();
    EXPECT_FALSE(Anim().IsTriggerSet("Attack"));
    EXPECT_FALSE(Anim().IsTriggerSet("Use"));
    EXPECT_FLOAT_EQ(pc_->playerAttribute.HP.currentValue, 0);
    EXPECT_EQ(Player()._InventorySlots.back().itemNumber, 1);
}

TEST_F(PlayerTest, RevivalCostsMoreEachTimeAndNeverLeavesTheHPAtOrBelowZero) {
    // Exactly enough for the first three revivals, 10 + 20 + 30, so the fourth at 40 finds an
    // empty purse.
    Player()._RuneCoin = 60;
    struct Case {
        GameAttribute::Value before;
        float hit;
        int price;
        float hp;
    };
    // Dead at -5, at -150 (the revival gives its full 100, never -50) and at exactly 0.
    for (const Case& c : {Case{{80, 80}, 85, 10, 80}, Case{{100, 150}, 250, 20, 100}, Case{{50, 150}, 50, 30, 100}}) {
        SCOPED_TRACE(c.price);
        const int coins = Player()._RuneCoin;
        pc_->playerAttribute.HP = c.before;
        Kill(c.hit);
        ASSERT_TRUE(pc_->isDie);
        Wait(0.3);
        EXPECT_EQ(Anim().CurrentStateName(), "Death");  // the hit that kills plays no hit reaction
        Choose(1);
        ASSERT_NE(Confirm(), nullptr);
        EXPECT_EQ(Confirm()->title->Text(), "消耗" + std::to_string(c.price) + "符文币复活");
        EXPECT_EQ(Confirm()->description->Text(), "立即回复100的血量，原地复活");
        Press(Confirm()->confire);
        EXPECT_FALSE(pc_->isDie);
        EXPECT_EQ(Player()._RuneCoin, coins - c.price);
        EXPECT_FLOAT_EQ(pc_->playerAttribute.HP.currentValue, c.hp);
        Frames(2);
        // Two frames after the revival the animator may still be blending, so the state it is
        // heading for is taken when a transition is running.
        EXPECT_EQ(Anim().IsInTransition() ? Anim().NextStateName() : Anim().CurrentStateName(), "GetUp");
        Wait(0.2);
    }
    EXPECT_EQ(pc_->reviveCount, 3);
    // Too poor for the fourth (40): refused, still dead.
    Kill();
    Choose(1);
    Answer(true);
    EXPECT_TRUE(pc_->isDie);
    ASSERT_NE(Confirm(), nullptr);
    EXPECT_EQ(Confirm()->title->Text(), "回复失败");
    EXPECT_EQ(Confirm()->description->Text(), "符文币不足");
    // The refused revival takes nothing, so the purse stays at 0 and does not go negative.
    EXPECT_EQ(Player()._RuneCoin, 0);
}

TEST_F(PlayerTest, RevivalDropsDeadPressesAndMatchesTheControllerToTheModel) {
    Kill();
    pc_->SwitchHeldItem(Slot("IronAxe"));  // dead: the model changes, the animator does not
    EXPECT_EQ(Held().size(), 1u);
    EXPECT_TRUE(log_.Contains("角色死亡，无法切换状态"));
    EXPECT_EQ(Anim().Controller()->Key(), "Animations/EmptyHanded");
    // Stands for presses and hits that arrived while dead. Triggers stay set until used, so
    // without clearing them the player would attack, use or flinch right after getting up.
    Anim().SetTrigger("Hit");
    Anim().SetTrigger("Attack");
    Anim().SetTrigger("Use");
    Choose(1);
    Answer(true);
    ASSERT_FALSE(pc_->isDie);
    // The axe was picked up while dead, when the animator could not change. The revival has to
    // catch up, so that the controller and module fit the model already in the hand.
    EXPECT_EQ(Anim().Controller()->Key(), "Animations/Axe");
    EXPECT_EQ(pc_->currentActionModuleConfig, Item("IronAxe")->actionModuleConfig);
    EXPECT_FALSE(Anim().IsTriggerSet("Hit"));
    EXPECT_FALSE(Anim().IsTriggerSet("Attack"));
    EXPECT_FALSE(Anim().IsTriggerSet("Use"));
}

TEST_F(PlayerTest, FootstepsSoundOnTheGroundAndNowhereElse) {
    // Collects instance ids, so one sound source that lives for several frames counts once. Two or
    // more ids mean separate steps.
    std::set<uint64_t> sounds;
    auto walk = [&](double seconds) {
        sounds.clear();
        const double until = E().Time().time + seconds;
        while (E().Time().time < until) {
            Frames(1);
            for (AudioSource* s : E().FindAll<AudioSource>())
                if (s->Owner()->Name() == "3D_AudioSource") sounds.insert(s->InstanceId());
        }
        return sounds.size();
    };
    CameraYaw(0);
    pc_->GetInput(0, 1);
    EXPECT_GT(walk(2.0), 1u);
    // On a floor that is not ground (an entity's top, a drop), silence.
    const glm::vec3 at = player_->Position();
    // The deck is 20 long and centred 8 ahead, so it reaches from 2 behind the player to 18 in
    // front, with its top at 0.5. The player is set down at 0.55, just above it, and has room to
    // walk without stepping off.
    physics_test::Box(E(), "Deck", glm::vec3(at.x, 0.25f, at.z + 8), {20, 0.5f, 20}, "Entity");
    player_->SetPosition(glm::vec3(at.x, 0.55f, at.z));
    // This first stretch is not checked: it lets sounds started on the ground fade and the player
    // settle on the deck. walk clears the set when called again, so the next count covers the deck
    // alone.
    walk(0.5);
    EXPECT_EQ(walk(1.5), 0u);

    // The walking monsters carry a thudding foot on each leg.
    for (const char* stem : {"Skeleton", "Golem"}) {
        SceneObject* monster = E().Instantiate(*E().GetAssets().Load<Template>(std::string("GameResources/Entities/") + stem));
        int feet = 0;
        // FindAll also returns the feet of other monsters, so the entity above each foot is
        // compared with this monster's own.
        for (MonsterFootstep* f : E().FindAll<MonsterFootstep>())
            if (f->Owner()->GetInParent<Entity>() == monster->Get<Entity>()) feet += f->Owner()->Parent()->Name().rfind("Foot", 0) == 0;
        EXPECT_EQ(feet, 2) << stem;
        E().Destroy(monster);
    }

    // A monster's foot thuds by key on the ground only.
    SceneObject* foot = E().CreateObject("MonsterFoot");
    // Starts in the air, far from the player, so that lowering it to 0.2 gives one fresh contact
    // with the ground. The request list only grows, so the check compares the count of this key
    // before and after.
    foot->localPosition = {50, 1, 50};
    foot->Add<SphereCollider>()->isTrigger = true;
    foot->Add<MonsterFootstep>();
    Frames(2);
    const auto before = std::count(AudioManager::Requests().begin(), AudioManager::Requests().end(), "Popup4b");
    foot->localPosition.y = 0.2f;
    Frames(2);
    EXPECT_EQ(std::count(AudioManager::Requests().begin(), AudioManager::Requests().end(), "Popup4b"), before + 1);
}

TEST_F(PlayerTest, AWeaponHitShakesTheCameraByTheWeaponKindAndStrikesOnlyEntities) {
    FollowCameraRig* rig = E().CreateObject("Rig")->Add<FollowCameraRig>();
    // A second rig that is given the expected impulse by hand. Comparing the two offsets checks
    // strength and direction without repeating the shake formula here.
    FollowCameraRig* reference = E().CreateObject("Reference")->Add<FollowCameraRig>();
    pc_->impulseSource = rig;
    BoxCollider* stump = physics_test::Box(E(), "Stump", {0, 1, 1}, {1, 1, 1}, "Entity");
    Target* target = stump->Owner()->Add<Target>();
    BoxCollider* wall = physics_test::Box(E(), "Wall", {3, 1, 0}, {1, 1, 1});
    BoxCollider* bare = physics_test::Box(E(), "Bare", {-3, 1, 0}, {1, 1, 1}, "Entity");
    struct Case {
        const char* item;  // none: empty hands
        float shake;
    };
    for (const Case& c : {Case{"BoneDagger", 0.2f}, Case{"IronGreatsword", 1.0f}, Case{"HuntingBow", 0.5f},
                          Case{"StonePickaxe", 0.5f}, Case{nullptr, 0.5f}}) {
        SCOPED_TRACE(c.item ? c.item : "empty hands");
        pc_->SwitchHeldItem(c.item ? Slot(c.item) : nullptr);
        const auto& combos = pc_->currentActionModuleConfig->combos;
        // Chooses the attack by hand instead of playing the animation, since AttackStart arms
        // nothing without one. A module with no combos gets a default attack.
        pc_->currentOneShotAttack = combos.empty() ? ActionModuleConfig::OneShotAttack{} : combos[0];
        pc_->AttackStart();
        ASSERT_TRUE(pc_->currentWeaponRay->isCheck);
        const size_t hits = target->damages.size();
        const size_t sounds = AudioManager::Requests().size();
        // Misses first: a wall, and an entity-tagged object with no entity.
        pc_->currentWeaponRay->hitEvent.Invoke(wall, wall->Owner()->Position());
        pc_->currentWeaponRay->hitEvent.Invoke(bare, bare->Owner()->Position());
        rig->Step(0.02f);
        EXPECT_EQ(glm::length(rig->ShakeOffset()), 0.0f);
        EXPECT_EQ(log_.Count("Entity is NULL"), 1);
        // Cleared so that the next weapon kind again expects a count of exactly 1.
        log_.Clear();
        pc_->currentWeaponRay->hitEvent.Invoke(stump, glm::vec3(0, 1, 0.5f));
        EXPECT_EQ(target->damages.size(), hits + 1);
        // The impulse points where the player faces and is scaled by weapon kind, for example 0.2
        // for the dagger and 1 for the greatsword. Both rigs then step by the same time, so their
        // offsets must agree.
        reference->GenerateImpulse(player_->Forward() * c.shake);
        rig->Step(0.02f);
        reference->Step(0.02f);
        EXPECT_NEAR(glm::length(rig->ShakeOffset() - reference->ShakeOffset()), 0.0f, 1e-5f);
        EXPECT_GT(glm::length(rig->ShakeOffset()), 0.0f);
        if (!pc_->currentOneShotAttack->hitAudioEffect.empty()) {
            ASSERT_GT(AudioManager::Requests().size(), sounds);
            EXPECT_EQ(AudioManager::Requests().back(), pc_->currentOneShotAttack->hitAudioEffect);
        }
        pc_->AttackEnd();
        EXPECT_FALSE(pc_->currentWeaponRay->isCheck);
        // Let both shakes die away before the next kind.
        for (int i = 0; i < 400; ++i) {
            rig->Step(0.02f);
            reference->Step(0.02f);
        }
    }
}

TEST_F(PlayerTest, TheUnwiredComboStatesRunTheirPhases) {
    struct Case {
        std::unique_ptr<ComboAttackSystem::ComboStep> state;
        const char *enter, *combo;
    };
    Case cases[] = {{std::make_unique<ComboAttackSystem::Combo1>(pc_), "进入连招1", "接Combo2"},
                    {std::make_unique<ComboAttackSystem::Combo2>(pc_), "进入连招2", "接Combo3"}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.enter);
        Anim().ResetTrigger("Attack");
        // Set beforehand so that the check below can tell that Enter clears it.
        c.state->isCombo = true;
        c.state->Enter();
        EXPECT_TRUE(Anim().IsTriggerSet("Attack"));
        EXPECT_FALSE(c.state->isCombo);
        EXPECT_TRUE(log_.Contains(c.enter));
        for (int i = 0; i < 30; ++i) c.state->Tick();
        EXPECT_EQ(c.state->currentPhase, ComboAttackSystem::AttackPhase::Windup);  // nothing moves it on
        // The phase is moved by the test, since Tick alone does not leave Windup. From Active a
        // single Tick goes on to Recovery and resets the timer.
        c.state->currentPhase = ComboAttackSystem::AttackPhase::Active;
        c.state->Tick();
        EXPECT_EQ(c.state->currentPhase, ComboAttackSystem::AttackPhase::Recovery);
        EXPECT_EQ(c.state->timer, 0.0f);
        c.state->Tick();
        EXPECT_FALSE(c.state->isCombo);
        // Only a press during Recovery asks for the next combo step. The Tick just before, without
        // the key, must leave isCombo false.
        E().Input().PressKey(Key::J);
        c.state->Tick();
        E().Input().ReleaseKey(Key::J);
        // No frame runs here to clear the pressed keys, so J would still count as pressed in the
        // next case.
        E().Input().keysPressed.clear();
        EXPECT_TRUE(c.state->isCombo);
        EXPECT_TRUE(log_.Contains(c.combo));
    }
    ComboAttackSystem::Combo3 last(pc_);
    last.Enter();
    EXPECT_TRUE(log_.Contains("进入连招3"));

    // Use: the item takes effect once the module's wind-up has passed.
    HoldItem* potion = Slot("HealingPotion", 2);
    const std::string id = potion->itemID;
    pc_->SwitchHeldItem(potion);
    ComboAttackSystem::Use use(pc_);
    use.Enter();
    EXPECT_TRUE(Anim().IsTriggerSet("Use"));
    const float windup = pc_->currentActionModuleConfig->useWindupTime;
    while (use.timer + E().Time().delta < windup) use.Tick();
    // The loop stops when one more tick would reach the wind-up time, so both potions must still
    // be there. The following tick crosses it, takes one potion and enters Active, and the one
    // after that enters Recovery.
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, id)->itemNumber, 2);
    use.Tick();
    EXPECT_EQ(use.currentPhase, ComboAttackSystem::AttackPhase::Active);
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(Player()._InventorySlots, id)->itemNumber, 1);
    use.Tick();
    EXPECT_EQ(use.currentPhase, ComboAttackSystem::AttackPhase::Recovery);

    ComboAttackSystem::PlayerInput walk(pc_);
    pc_->GetInput(0, 1);
    // Ticking the state is enough to raise the move speed: no frame runs between the input and the
    // check.
    walk.Tick();
    EXPECT_GT(pc_->animatorMoveSpeed, 0.0f);
}

TEST_F(PlayerTest, HitsShowTheirEffectInTheWorldAndTheReturnChoiceStartsAfreshInTheTower) {
    WorldManager* world = E().CreateObject("WorldManager")->Add<WorldManager>();
    // The hit effect is placed under the world manager, so one has to be registered with the game
    // manager before the player is struck.
    world->cameraTarget = player_;
    GameManager::Instance()->worldManager = world;
    Frames(1);
    GameUIView* hud = UI().OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    hud->SetTaskView(Level("L0_FirstSteps"));
    Frames(1);
    // Taken before the hit, so the checks below count only the effect: one child more shortly
    // after the strike, and none left once 1.6 s have passed.
    const int effects = world->Owner()->ChildCount();
    Kill(10);
    EXPECT_FLOAT_EQ(hud->hpSlider->fillAmount, 0.9f);  // the HUD's bar follows the hit
    Frames(2);
    EXPECT_EQ(world->Owner()->ChildCount(), effects + 1);  // "GetHit" at the hit, under the world manager
    Wait(1.6);
    EXPECT_EQ(world->Owner()->ChildCount(), effects);

    Kill();
    Choose(1);
    Answer(true);
    // The revival first brings the count to 1, so the return to the tower has something to reset.
    // The second death then picks button 0, which must set the count back to 0 and open the
    // loading popup.
    ASSERT_EQ(pc_->reviveCount, 1);
    Kill();
    Choose(0);
    EXPECT_EQ(pc_->reviveCount, 0);
    EXPECT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
}

}  // namespace
