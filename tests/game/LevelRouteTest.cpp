// A first level played by real input on a fresh save root: the loading popup into the level and its task
// lines, a walk by keys with the camera turned by the mouse, trees struck by bare hands and their logs
// picked up and counted by the task list, the bag opened and closed from the HUD, a potion drunk from the quick bar
// by the left button, death to a monster of the spawner, a revival for rune coins, a second death and the
// return to the tower chosen on it.
#include "FirstLevelFixture.h"

#include "entities/MonsterManager.h"
#include "game/LoadingPopupUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/TaskGrid.h"
#include "ui/ConfirmPopup.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/WarnPopupUIView.h"

#include "core/StateMachine.h"
#include "engine/anim/Animator.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class LevelRouteTest : public FirstLevelTest {
protected:
    std::vector<std::string> TaskTexts(GameUIView* hud) {
        std::vector<std::string> out;
        for (engine::SceneObject* c : hud->taskViewParent->Children())
            if (c->IsActiveLocally()) out.push_back(c->Get<TaskGrid>()->taskDescription->Text());
        return out;
    }
    // The open confirmation popup titled `title` (any, when empty); a closed one lingers for 0.1 s.
    ConfirmPopup* Confirm(const std::string& title = {}) {
        for (ConfirmPopup* p : E().FindAll<ConfirmPopup>())
            if (p->IsAlive() && p->Owner()->IsActiveInTree() && (title.empty() || p->title->Text() == title)) return p;
        return nullptr;
    }
    // The death popup's choice labelled `name`.
    engine::Handle<engine::Button> Choice(MultiEventSelectorPopupUIView* popup, const std::string& name) {
        for (engine::SceneObject* c : popup->buttonGridParent->Children())
            if (auto* label = c->GetInChildren<engine::TextLabel>(); c->IsAlive() && label && label->Text() == name)
                return c->Get<engine::Button>();
        return {};
    }
    // The nearest living monster the spawner keeps.
    engine::Handle<engine::SceneObject> NearestMonster(MonsterManager* monsters) {
        engine::SceneObject* best = nullptr;
        for (const auto& h : monsters->monsterEntities) {
            engine::SceneObject* o = h.Get();
            if (o == nullptr || !o->IsActiveInTree() || o->Get<Monsters>()->isDie) continue;
            if (best == nullptr || LevelDriver::Flat(o->Position(), drive_.At()) < LevelDriver::Flat(best->Position(), drive_.At()))
                best = o;
        }
        return best;
    }

    // Walks up to the nearest monster of the spawner (one is made when none is about) and stands by while
    // it fights, until the player is dead; a monster that wanders off is walked up to again.
    ::testing::AssertionResult KilledByAMonster(PlayerControl* pc) {
        MonsterManager* monsters = drive_.World()->monsterManager.Get();
        if (monsters == nullptr) return ::testing::AssertionFailure() << "no monster spawner";
        const double until = E().Time().time + 300;
        engine::Handle<engine::SceneObject> monster;
        std::string tries;
        while (!pc->isDie && E().Time().time < until) {
            monster = NearestMonster(monsters);
            if (!monster) {
                tries += " none;";
                if (monsters->InstanateMonsterEntity() == nullptr) drive_.Frames(30);
                continue;
            }
            tries += " " + monster->Name() + " at " + std::to_string(LevelDriver::Flat(monster->Position(), drive_.At()));
            tries += drive_.WalkTo(monster, 2.0f, 30) ? " reached;" : " not reached: " + drive_.LastFailure() + ";";
            drive_.Until([&] { return pc->isDie || !monster || LevelDriver::Flat(monster->Position(), drive_.At()) > 4.0f; },
                         until - E().Time().time);
        }
        if (pc->isDie) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "alive with HP " << pc->playerAttribute.HP.currentValue << ";" << tries.substr(0, 600);
        if (Monsters* m = monster ? monster->Get<Monsters>() : nullptr)
            failure << "; " << monster->Name() << " at " << LevelDriver::Flat(monster->Position(), drive_.At())
                    << " (height " << monster->Position().y - drive_.At().y << ") in state "
                    << m->stateMachine->GetCurrentState() << ", animator in " << m->animator->CurrentStateName();
        return failure;
    }

    // A potion on the quick bar.
    GameUIView* EnterLevel(int coins) {
        Give(Player()._InventorySlots, "HealingPotion", 1, 7);
        return FirstLevelTest::EnterLevel(coins);
    }
    bool BackInTheTower() {
        return drive_.Until([&] { return UI().TryGetUIView<TowerPopupUIView>() != nullptr; }, 600) &&
               E().Scenes().ActiveSceneName() == "MainWorld" && UI().TryGetUIView<GameUIView>() == nullptr &&
               data_->currentArchiveData == archive_;
    }
};

TEST_F(LevelRouteTest, FirstLevelFromLoadingThroughGatheringBagPotionDeathAndRevivalBackToTheTower) {
    GameUIView* hud = EnterLevel(10);  // one revival
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(UI().TryGetUIView<PlayerControlUIView>(), nullptr);
    EXPECT_EQ(TaskTexts(hud), (std::vector<std::string>{"需要木头 0/10", "需要植物纤维 0/6", "需要浆果 0/4"}));
    PlayerControl* pc = drive_.Player();
    // The potion's slot is the one held first; an empty slot leaves the hands bare.
    drive_.FreeCursor();
    ASSERT_TRUE(drive_.Press(Slot(hud, 1)));
    drive_.LockCursor();

    // A walk by W to a spot ahead and to the right, the camera turned there by the mouse.
    const glm::vec3 start = drive_.At();
    const float yaw = drive_.Rig()->horizontalAxisValue;
    const float right = glm::radians(yaw + 60.0f);
    const glm::vec3 spot = start + 4.0f * glm::vec3(std::sin(right), 0.0f, std::cos(right));
    // From here on every text the route shows, the code's own included (the death notice, the offers),
    // was baked at start-up: none rebuilds the font atlas in play, a hitch of tens of milliseconds.
    const unsigned atlas = engine::ImGuiLayer::AtlasGeneration();
    EXPECT_TRUE(drive_.Until([&] { return LevelDriver::Flat(drive_.At(), start) > 2.0f; }, 10,
                             [&] { drive_.Steer(spot, 0.5f); }));
    drive_.Stand();
    EXPECT_GT(LevelDriver::Wrap(drive_.Rig()->horizontalAxisValue - yaw), 10.0f);

    // Trees struck by bare hands until logs fall; walking over them puts them in the bag, and the task list
    // counts them.
    ASSERT_TRUE(drive_.Gather(Item("Wood"), 2)) << drive_.LastFailure();
    const int wood = Count(Player()._BagItem, "Wood");
    EXPECT_GE(wood, 2);
    EXPECT_EQ(TaskTexts(hud).front(), "需要木头 " + std::to_string(wood) + "/10");

    // The bag from the HUD's button, closed again.
    drive_.FreeCursor();
    ASSERT_TRUE(drive_.Press(hud->btn_Bag));
    BagPopupUIView* bag = UI().TryGetUIView<BagPopupUIView>();
    ASSERT_NE(bag, nullptr);
    engine::PointerScript::Click(E(), {4.0f, 4.0f});  // the backdrop, outside the panel
    drive_.Frames(2);
    EXPECT_EQ(UI().TryGetUIView<BagPopupUIView>(), nullptr);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());

    // A potion from the quick bar, drunk by the left button.
    pc->playerAttribute.HP.currentValue = 40;
    ASSERT_TRUE(drive_.Press(Slot(hud, 0)));
    drive_.LockCursor();
    int wait = 0;
    ASSERT_TRUE(drive_.Until([&] { return pc->playerAttribute.HP.currentValue > 40; }, 5, [&] {
        if (wait++ % 15 == 0) drive_.LeftClick();
    }));
    EXPECT_EQ(Count(Player()._InventorySlots, "HealingPotion"), 0);

    // To the nearest monster of the spawner, which hunts the player down where it stands.
    ASSERT_TRUE(KilledByAMonster(pc));

    // The choice on death; a revival for ten rune coins.
    auto* choice = UI().TryGetUIView<MultiEventSelectorPopupUIView>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->title->Text(), "遣返");
    EXPECT_EQ(choice->description->Text(), "躯体损毁，将返回试炼塔");
    drive_.FreeCursor();
    ASSERT_TRUE(drive_.Press(Choice(choice, "复活")));
    ConfirmPopup* offer = Confirm("消耗10符文币复活");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->description->Text(), "立即回复100的血量，原地复活");
    drive_.Frame();
    EXPECT_EQ(engine::ImGuiLayer::AtlasGeneration(), atlas) << "the font atlas was rebuilt in play";
    const auto hp = pc->playerAttribute.HP;
    ASSERT_TRUE(drive_.Press(offer->confire));
    EXPECT_FALSE(pc->isDie);
    // From no less than 0: a revival never leaves the player alive at 0 HP or below.
    EXPECT_FLOAT_EQ(pc->playerAttribute.HP.currentValue, std::min(std::max(hp.currentValue, 0.0f) + 100.0f, hp.maximumValue))
        << "from " << hp.currentValue << " of " << hp.maximumValue;
    EXPECT_EQ(Player()._RuneCoin, 0);

    // Back to the monsters. The second revival costs twenty, more than is left: the player stays dead with
    // no popup, and the HUD's return is the way out.
    drive_.LockCursor();
    ASSERT_TRUE(KilledByAMonster(pc));
    drive_.FreeCursor();
    choice = UI().TryGetUIView<MultiEventSelectorPopupUIView>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(drive_.Press(Choice(choice, "复活")));
    offer = Confirm("消耗20符文币复活");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(drive_.Press(offer->confire));
    ConfirmPopup* refused = Confirm("回复失败");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->description->Text(), "符文币不足");
    ASSERT_TRUE(drive_.Press(refused->confire));
    EXPECT_TRUE(drive_.Until([&] { return Confirm() == nullptr; }, 1));
    EXPECT_TRUE(pc->isDie);
    EXPECT_EQ(Player()._RuneCoin, 0);
    EXPECT_EQ(UI().TryGetUIView<MultiEventSelectorPopupUIView>(), nullptr);

    ASSERT_TRUE(drive_.Press(hud->btn_ReturnTower));
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);
    ASSERT_TRUE(drive_.Press(warn->confire));
    EXPECT_TRUE(BackInTheTower());
    EXPECT_GE(Count(Player()._BagItem, "Wood"), wood);
}

TEST_F(LevelRouteTest, DeathToAMonsterAndTheReturnChosenOnIt) {
    GameUIView* hud = EnterLevel(0);
    ASSERT_NE(hud, nullptr);
    PlayerControl* pc = drive_.Player();
    drive_.FreeCursor();
    ASSERT_TRUE(drive_.Press(Slot(hud, 1)));  // bare hands
    drive_.LockCursor();
    ASSERT_TRUE(KilledByAMonster(pc));
    drive_.FreeCursor();
    auto* choice = UI().TryGetUIView<MultiEventSelectorPopupUIView>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(drive_.Press(Choice(choice, "返回")));
    EXPECT_TRUE(BackInTheTower());
    EXPECT_EQ(drive_.Player(), nullptr);
}

}  // namespace
