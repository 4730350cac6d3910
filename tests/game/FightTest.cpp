// Fights in the first level as a new player meets them: the level entered through the loading popup, the
// player from its template with its default attributes and empty hands, monsters made by the level's own
// spawner, strikes by the left button at a smooth and at a slow frame rate. Also the weapon ray, armed
// only inside an attack's active window whatever cuts the attack short.
#include "FirstLevelFixture.h"

#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameResourcesConfig.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelInstance.h"
#include "game/LoadingPopupUIView.h"
#include "player/Damage.h"
#include "player/WeaponRay.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"
#include "ui/ConfirmPopup.h"
#include "ui/MultiEventSelectorPopupUIView.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Watches, every frame, which animator states some monsters and the player pass through.
class StateWatch : public engine::Component {
public:
    std::vector<engine::Handle<engine::Animator>> watched;
    std::map<const void*, std::set<std::string>> seen;
    void OnLateFrame() override {
        for (const auto& h : watched)
            if (engine::Animator* a = h.Get()) {
                seen[a].insert(a->CurrentStateName());
                if (a->IsInTransition()) seen[a].insert(a->NextStateName());
            }
    }
    bool Saw(const void* a, const std::string& state) { return seen[a].count(state) != 0; }
};

class LevelFightTest : public FirstLevelTest {
protected:
    explicit LevelFightTest(float step) : FirstLevelTest(step) {}

    // Nothing in hand unless the test gives it.
    GameUIView* EnterLevel(int coins = 0) { return FirstLevelTest::EnterLevel(coins); }
    engine::Handle<engine::Button> Slot(int index) { return FirstLevelTest::Slot(UI().TryGetUIView<GameUIView>(), index); }

    std::shared_ptr<EntityConfig> Kind(const std::string& file) {
        return E().GetAssets().Load<EntityConfig>("GameConfig/LocalConfig/Entities/" + file);
    }
};

struct Fight {
    const char* name;
    const char* kind;  // an entity configuration of the first level's monsters
    int count;
    float step;        // the game time of a frame
};

class FightTest : public LevelFightTest, public ::testing::WithParamInterface<Fight> {
protected:
    FightTest() : LevelFightTest(GetParam().step) {}
};

TEST_P(FightTest, ABareHandedNewPlayerKillsWhatTheSpawnerSends) {
    const Fight& f = GetParam();
    ASSERT_NE(EnterLevel(), nullptr);
    PlayerControl* pc = drive_.Player();
    // The new player's HP and bare-hand attack (a long load may already have cost a point of satiety).
    const GameAttribute& defaults = GameManager::Instance()->gameResourcesConfig->playerDefaultAttribute;
    ASSERT_EQ(pc->playerAttribute.HP, defaults.HP);
    ASSERT_EQ(pc->playerAttribute.Attack, defaults.Attack);
    ASSERT_EQ(pc->currentHoldItem, nullptr);

    const std::shared_ptr<EntityConfig> kind = Kind(f.kind);
    ASSERT_NE(kind, nullptr);
    std::vector<engine::Handle<Monsters>> pack = drive_.Ambush(kind, f.count);
    ASSERT_EQ(static_cast<int>(pack.size()), f.count);
    auto* watch = E().CreateObject("StateWatch")->Add<StateWatch>();
    std::vector<const void*> monsterAnimators;  // keys of what the watch saw, read after the bodies are gone
    for (const auto& m : pack) {
        EXPECT_EQ(m->monsterAttribute.HP.currentValue, kind->monstersGameAttribute.HP.currentValue) << "level 1";
        watch->watched.emplace_back(m->animator.Get());
        monsterAnimators.push_back(m->animator.Get());
    }
    // They find the player where he stands.
    ASSERT_TRUE(drive_.Until(
        [&] {
            for (const auto& m : pack)
                if (m && !m->isPlayerDetected) return false;
            return true;
        },
        5));

    const double start = E().Time().time;
    const bool won = drive_.FightBack(120, 15.0f);
    const float hp = pc->playerAttribute.HP.currentValue;
    std::string left;
    for (const auto& m : pack)
        if (m && !m->isDie)
            left += fmt::format(" {} HP {} at {:.2f};", m->Owner()->Name(), m->monsterAttribute.HP.currentValue,
                                LevelDriver::Flat(m->Owner()->Position(), drive_.At()));
    EXPECT_TRUE(won) << drive_.LastFailure() << ";" << left;
    EXPECT_FALSE(pc->isDie);
    for (const auto& m : pack) EXPECT_TRUE(!m || m->isDie) << "alive:" << left;
    RecordProperty("hp_left", std::to_string(hp));
    RecordProperty("seconds", std::to_string(E().Time().time - start));
    std::printf("[ fight ] %s: won %d in %.1f s with %.0f HP left\n", f.name, won, E().Time().time - start, hp);

    // Each struck monster showed its hit reaction.
    for (size_t i = 0; i < monsterAnimators.size(); ++i) EXPECT_TRUE(watch->Saw(monsterAnimators[i], "Hit")) << "monster " << i;
}

INSTANTIATE_TEST_SUITE_P(
    FirstLevel, FightTest,
    ::testing::Values(Fight{"TwoSlimesAt60", "Slime", 2, 1.0f / 60.0f}, Fight{"ThreeSlimesAt60", "Slime", 3, 1.0f / 60.0f},
                      Fight{"OneBoarAt60", "Boar", 1, 1.0f / 60.0f}, Fight{"TwoSlimesAt10", "Slime", 2, 0.1f},
                      Fight{"ThreeSlimesAt10", "Slime", 3, 0.1f}, Fight{"OneBoarAt10", "Boar", 1, 0.1f}),
    [](const ::testing::TestParamInfo<Fight>& info) { return std::string(info.param.name); });

// ---- the weapon ray ----

class StrikeWindowTest : public LevelFightTest, public ::testing::WithParamInterface<float> {
protected:
    StrikeWindowTest() : LevelFightTest(GetParam()) {}

    // Whether the player's animator is inside the active window of an attack state now: past the clip
    // time of the state's AttackStart event and not past its AttackEnd.
    bool InsideActiveWindow(PlayerControl* pc) {
        engine::Animator* a = pc->animator.Get();
        const auto& controller = a->Controller();
        const int index = controller->StateIndex(a->CurrentStateName());
        if (index < 0) return false;
        const engine::AnimatorState& state = controller->states[static_cast<size_t>(index)];
        float start = -1.0f, end = -1.0f;
        for (const auto& e : state.events) {
            if (e.function == "AttackStart") start = e.time;
            if (e.function == "AttackEnd") end = e.time;
        }
        if (start < 0.0f || end < 0.0f) return false;
        const auto* clip = a->Owner()->Get<engine::ModelInstance>()->Asset()->FindClip(state.clip);
        if (clip == nullptr) return false;
        const float t = a->NormalizedTime() * clip->length;
        return t >= start - 1e-4f && t <= end + 1e-4f;
    }
    // After a frame: every armed ray in the world is the player's, alive, inside an active window.
    void CheckArmed(PlayerControl* pc, const std::string& when) {
        for (WeaponRay* ray : E().FindAll<WeaponRay>()) {
            if (!ray->IsAlive() || !ray->isCheck) continue;
            ++armedFrames_;
            const bool held = pc != nullptr && pc->IsAlive() && ray == pc->currentWeaponRay.Get();
            EXPECT_TRUE(held && !pc->isDie && InsideActiveWindow(pc))
                << when << ": armed outside an attack's active window (state "
                << (held ? pc->animator->CurrentStateName() : std::string("of no held model")) << ")";
        }
    }
    void Frame(PlayerControl* pc, const std::string& when) {
        drive_.Frame();
        CheckArmed(pc, when);
    }
    // A press of the left button, then frames until the ray is armed (the active window has begun).
    bool StrikeUntilArmed(PlayerControl* pc, const std::string& when) {
        drive_.LeftClick();
        CheckArmed(pc, when);
        for (int i = 0; i < 60; ++i) {
            if (pc->currentWeaponRay && pc->currentWeaponRay->isCheck) return true;
            Frame(pc, when);
        }
        return false;
    }
    // A strike from a monster's claw, of `attack` damage.
    void Claw(PlayerControl* pc, float attack) {
        engine::SceneObject* o = E().CreateObject("Claw");
        Damage* d = o->Add<Damage>();
        GameAttribute attacker;
        attacker.Attack = {attack, attack};
        d->ReSetDamage(Damage::HitType::玩家, attacker, nullptr, 1.0f);
        pc->GetHit(pc->Owner()->Position(), *d);
        E().Destroy(o);
    }

    int armedFrames_ = 0;
};

TEST_P(StrikeWindowTest, TheWeaponRayIsArmedOnlyInsideAnAttacksActiveWindowWhateverCutsItShort) {
    Give(Player()._InventorySlots, "IronAxe", 1, 7);
    ASSERT_NE(EnterLevel(10), nullptr);  // one revival
    PlayerControl* pc = drive_.Player();
    const engine::Handle<PlayerControl> player(pc);
    // Bare hands first: the slot after the axe's is empty.
    drive_.FreeCursor();
    ASSERT_TRUE(drive_.Press(Slot(1)));
    drive_.LockCursor();
    ASSERT_EQ(pc->currentHoldItem, nullptr);
    auto* watch = E().CreateObject("StateWatch")->Add<StateWatch>();
    watch->watched.emplace_back(pc->animator.Get());

    struct Interruption {
        const char* name;
        std::function<void()> cut;    // made while the ray is armed
        std::function<void()> after;  // frames and checks that follow
    };
    const std::vector<Interruption> table = {
        {"hit",
         [&] { Claw(pc, 4.0f); },
         [&] {
             // The attack plays on: no reaction cuts it, and none waits for its end.
             for (int i = 0; i < 60 && (pc->animator->CurrentStateName() != "Locomotion" || pc->animator->IsInTransition()); ++i)
                 Frame(pc, "hit");
             EXPECT_FALSE(watch->Saw(pc->animator.Get(), "Hit"));
             EXPECT_FALSE(pc->currentWeaponRay->isCheck);
             for (int i = 0; i < 10; ++i) Frame(pc, "hit");
             EXPECT_FALSE(watch->Saw(pc->animator.Get(), "Hit"));
             // Standing, the same claw shows the reaction.
             Claw(pc, 4.0f);
             for (int i = 0; i < 5; ++i) Frame(pc, "hit in locomotion");
             EXPECT_TRUE(watch->Saw(pc->animator.Get(), "Hit"));
             for (int i = 0; i < 60 && pc->animator->CurrentStateName() != "Locomotion"; ++i) Frame(pc, "hit");
         }},
        {"death",
         [&] { Claw(pc, 1000.0f); },
         [&] {
             EXPECT_TRUE(pc->isDie);
             EXPECT_FALSE(pc->currentWeaponRay->isCheck);
             for (int i = 0; i < 20; ++i) Frame(pc, "death");
             // Revived for ten rune coins: the swing does not come back, a new one arms and ends as usual.
             auto* choice = UI().TryGetUIView<MultiEventSelectorPopupUIView>();
             ASSERT_NE(choice, nullptr);
             drive_.FreeCursor();
             engine::PointerScript::ClickObject(E(), choice->buttonGridParent->Child(1));
             Frame(pc, "revival");
             ConfirmPopup* confirm = E().FindFirst<ConfirmPopup>();
             ASSERT_NE(confirm, nullptr);
             ASSERT_TRUE(drive_.Press(confirm->confire));
             ASSERT_FALSE(pc->isDie);
             drive_.LockCursor();
             for (int i = 0; i < 60 && (pc->animator->CurrentStateName() != "Locomotion" || pc->animator->IsInTransition()); ++i)
                 Frame(pc, "revival");
             EXPECT_FALSE(pc->currentWeaponRay->isCheck);
             ASSERT_TRUE(StrikeUntilArmed(pc, "after revival"));
             for (int i = 0; i < 60 && pc->currentWeaponRay->isCheck; ++i) Frame(pc, "after revival");
             EXPECT_FALSE(pc->currentWeaponRay->isCheck);
         }},
        {"item change",
         // The quick bar's slot, as its click selects it (the locked cursor keeps the pointer off the HUD).
         [&] {
             ASSERT_TRUE(Slot(0));
             Slot(0)->Click();
         },
         [&] {
             EXPECT_NE(pc->currentHoldItem, nullptr) << "the axe from the quick bar";
             for (int i = 0; i < 30; ++i) Frame(pc, "item change");
             EXPECT_FALSE(pc->currentWeaponRay && pc->currentWeaponRay->isCheck);
             drive_.LockCursor();
             // The axe's own swing arms and ends in its window.
             ASSERT_TRUE(StrikeUntilArmed(pc, "axe"));
             for (int i = 0; i < 60 && pc->currentWeaponRay->isCheck; ++i) Frame(pc, "axe");
         }},
        {"level exit",
         [&] { drive_.World()->ReturnTower(); },
         [&] {
             for (int i = 0; i < 6000 && UI().TryGetUIView<TowerPopupUIView>() == nullptr; ++i)
                 Frame(player.Get(), "level exit");
             EXPECT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
             EXPECT_FALSE(player) << "the player went with the level";
         }},
    };
    for (const Interruption& row : table) {
        SCOPED_TRACE(row.name);
        watch->seen.clear();
        for (int i = 0; i < 30; ++i) Frame(pc, row.name);  // back in locomotion, the chain restarted
        ASSERT_TRUE(StrikeUntilArmed(pc, row.name));
        EXPECT_TRUE(InsideActiveWindow(pc));
        row.cut();
        CheckArmed(player.Get(), row.name);
        row.after();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(armedFrames_, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, StrikeWindowTest, ::testing::Values(1.0f / 60.0f, 0.1f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param < 0.05f ? std::string("At60") : std::string("At10");
                         });

}  // namespace
