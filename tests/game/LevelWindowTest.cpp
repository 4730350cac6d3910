// The first level in a real window under Xvfb, entered through the loading popup and played by keys, mouse
// and clicks sent through the platform's own event queue. Every step is saved as PNG
// (build/screenshots/level-*.png) and checked for what it must show, never pixel by pixel.
#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameResourcesConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "entities/Minerals.h"
#include "entities/Monsters.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "player/PlayerControl.h"
#include "player/PlayerControlUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/StartUIView.h"
#include "screens/TaskGrid.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

#include "engine/render/FollowCameraRig.h"
#include "engine/render/RenderStats.h"
#include "entities/MonsterManager.h"
#include "game/WindowSize.h"
#include "screens/PerformanceMonitor.h"
#include "ui/MonsterHPWorldPopupUIView.h"

#include <SDL.h>

#include "support/CameraWalk.h"
#include "support/LevelDriver.h"
#include "support/NewArchive.h"
#include "support/GameWindow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace engine;

namespace {

// Mean colour of a box of a screenshot.
glm::vec3 Mean(const Shot& shot, glm::vec2 min, glm::vec2 max) {
    glm::dvec3 sum(0.0);
    int n = 0;
    for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(shot.height, static_cast<int>(max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(shot.width, static_cast<int>(max.x)); ++x) {
            const unsigned char* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++n;
        }
    return n > 0 ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.0f);
}

class LevelWindowTest : public GameWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenGame("试炼塔", root_.Path()));
        ui_ = UIManager::Instance();
        archive_ = StartNewArchive(*data_);
    }

    UIManager& UI() { return *ui_; }
    std::shared_ptr<LevelConfig> Level(const std::string& file) {
        return E().GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/" + file);
    }
    std::vector<std::string> TaskTexts(GameUIView* hud) {
        std::vector<std::string> out;
        for (SceneObject* c : hud->taskViewParent->Children())
            if (c->IsActiveLocally()) out.push_back(c->Get<TaskGrid>()->taskDescription->Text());
        return out;
    }
    Monsters* NearestMonster() {
        Monsters* best = nullptr;
        const glm::vec3 at = Pc()->Owner()->Position();
        for (Monsters* m : E().FindAll<Monsters>())
            if (m->IsAlive() && !m->isDie && m->Owner()->IsActiveInTree() &&
                (best == nullptr || Flat(m->Owner()->Position(), at) < Flat(best->Owner()->Position(), at)))
                best = m;
        return best;
    }
    PlayerControl* Pc() {
        WorldManager* w = GameManager::Instance()->worldManager.Get();
        return w && w->cameraTarget ? w->cameraTarget->Get<PlayerControl>() : nullptr;
    }

    // Frames (pumping the window's events) until `done` holds, at most `wallSeconds` of real time: loads and
    // chunk workers are real threads, and a slow machine needs many more frames for them.
    bool Until(const std::function<bool()>& done, double wallSeconds, const std::function<void()>& each = {}) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            if (each) each();
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Into `level` through the loading popup, with a screenshot of each of its steps; true once the HUD is up.
    bool EnterLevel(const std::string& level, int seed, glm::vec3 position, const std::string& shots = {}) {
        archive_->_ArchiveSeed = seed;
        archive_->_ArchivePlayerData._PlayerPosition = position;
        Random::Seed(static_cast<uint64_t>(seed));  // the same spawn spot on every machine
        UI().CloseUIView<StartUIView>();
        auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
        if (popup == nullptr) return false;
        popup->LoadResWorld(archive_, Level(level));
        Handle<LoadingPopupUIView> loading(popup);
        std::string lastStep;
        int step = 0;
        const bool up = Until([&] { return UI().TryGetUIView<GameUIView>() != nullptr && !loading; }, 240, [&] {
            if (shots.empty() || !loading || !loading->currentTask) return;
            const std::string text = loading->currentTask->Text();
            if (text == lastStep) return;
            lastStep = text;
            WindowTest::Save(shots + "-loading-" + std::to_string(++step), 1);
        });
        return up;
    }

    // Input as the platform delivers it: events on SDL's queue, read by the window's event pump.
    static void PushKey(SDL_Scancode code, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = code;
        SDL_PushEvent(&ev);
    }
    static void PushTurn(int dx, int dy) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = 640;
        ev.motion.y = 360;
        ev.motion.xrel = dx;
        ev.motion.yrel = dy;
        SDL_PushEvent(&ev);
    }
    static void PushButton(bool down, glm::vec2 at, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = button;
        ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = static_cast<int>(at.x);
        ev.button.y = static_cast<int>(at.y);
        ev.button.clicks = 1;
        SDL_PushEvent(&ev);
    }
    void Tap(SDL_Scancode code) {
        PushKey(code, true);
        Frames(1);
        PushKey(code, false);
        Frames(1);
    }
    void ClickAt(glm::vec2 at) {
        PushButton(true, at);
        Frames(1);
        PushButton(false, at);
        Frames(1);
    }
    // A click in the middle of a control, as laid out now.
    void ClickOn(SceneObject* control) {
        ASSERT_NE(control, nullptr);
        LayoutGroup::ForceRebuild(control);
        UISystem::LayoutNow();
        ClickAt(control->Get<UIRect>()->ScreenCenter());
    }
    FollowCameraRig* Rig() {
        WorldManager* w = GameManager::Instance()->worldManager.Get();
        return w ? w->playerFollowCamera.Get() : nullptr;
    }
    static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    static float Wrap(float degrees) {
        while (degrees > 180.0f) degrees -= 360.0f;
        while (degrees < -180.0f) degrees += 360.0f;
        return degrees;
    }

    UIManager* ui_ = nullptr;
    std::shared_ptr<ArchiveData> archive_;
};

// A world whose first ring is nearly all sea (seed 1428215381: four fifths ocean, the rest deep ocean)
// sinks the ground two units under the zero level everywhere around the spawn. Seen without its water the
// sea floor is one flat dark plane under the trees and rocks; with the water it is a lit, rippled surface
// that fades into the sky like the land does.
TEST_F(LevelWindowTest, TheSeaAroundTheSpawnIsDrawnAsWaterNotADarkFloor) {
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 1428215381, {0, 0, 0}));
    ASSERT_NE(Pc(), nullptr);
    ASSERT_NE(Rig(), nullptr);
    // From high on the orbit, looking down on the water around the player: resources float on the sea at
    // the zero level and may stand between a low camera and the player, pulling it under the surface.
    Rig()->verticalAxisValue = 0.8f;
    Frames(30);
    const Shot shot = Save("level-sea");
    // Below the horizon, right of the task panel and above the quick bar: ground only.
    const glm::vec2 min(400, 380), max(1260, 590);
    // Water is a light, clear blue; the bare sea floor a dark navy (green below 80) wherever it is seen.
    // The spawn spot and so the bushes and rocks in front are random: a share of the box is enough.
    const int water = shot.Count(min, max, [](const unsigned char* p) { return p[1] > 95 && p[2] > 140 && p[2] > p[0] + 50; });
    const glm::vec3 ground = Mean(shot, min, max);
    EXPECT_GT(water, static_cast<int>((max.x - min.x) * (max.y - min.y) * 0.15f))
        << "mean of the ground " << ground.r << "," << ground.g << "," << ground.b;
}

// A rock is a low stone, its hit box 0.8 high: the pickaxe's overhead strike must come down to it. It ended
// a metre above the ground, so no pickaxe ever gathered a rock (nor hit a slime).
TEST_F(LevelWindowTest, APickaxeStrikeComesDownOntoARock) {
    auto& slots = archive_->_ArchivePlayerData._InventorySlots;
    HoldItemUtilities::AddItemToGroup(Item("StonePickaxe"), 1, slots, 7);  // the first slot: held at once
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 327688687, {-60, 0, 60}));
    PlayerControl* pc = Pc();
    ASSERT_NE(pc, nullptr);
    SceneObject* body = pc->Owner();
    // The nearest rock, the player put a short step from its side.
    Minerals* rock = nullptr;
    for (Minerals* m : E().FindAll<Minerals>())
        if (m->Owner()->IsActiveInTree() && m->Owner()->Name() == "石块" &&
            (rock == nullptr || Flat(m->Owner()->Position(), body->Position()) < Flat(rock->Owner()->Position(), body->Position())))
            rock = m;
    ASSERT_NE(rock, nullptr);
    const Handle<Minerals> target(rock);
    const glm::vec3 at = rock->Owner()->Position();
    body->SetPosition(at + glm::vec3(0.7f * rock->Owner()->localScale.x + 0.6f, 0.0f, 0.0f));
    DrawOnlyForScreenshots(true);
    Frames(10);
    int sinceClick = 1000;
    const bool struck = Until([&] { return !target || target->captureProgress > 0.0f; }, 120, [&] {
        if (++sinceClick < 20) return;
        sinceClick = 0;
        PushButton(true, {640, 360});
        Frames(1);
        PushButton(false, {640, 360});
    });
    Save("level-rock-struck");
    EXPECT_TRUE(struck) << "progress " << (target ? target->captureProgress : -1.0f);
}

// The first level as a player meets it, on land (seed 327688687: grassland with rivers west of the origin).
TEST_F(LevelWindowTest, FirstLevelPlayedByKeysMouseAndClicks) {
    // Bare hands for the trees; a pickaxe on the quick bar's second slot for the rocks.
    auto& slots = archive_->_ArchivePlayerData._InventorySlots;
    HoldItemUtilities::AddItemToGroup(Item("StonePickaxe"), 1, slots, 7);
    ASSERT_EQ(slots.size(), 1u);
    slots.front().itemIndex = 1;
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 327688687, {-60, 0, 60}, "level-play"));
    int loadingShots = 0;
    for (int k = 1; std::filesystem::exists(ScreenshotPath("level-play-loading-" + std::to_string(k) + ".png")); ++k)
        ++loadingShots;
    EXPECT_GE(loadingShots, 2) << "the loading popup's steps";
    GameUIView* hud = UI().TryGetUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    PlayerControl* pc = Pc();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(Rig(), nullptr);
    Frames(30);

    // The HUD over the world: bars, position, task lines, quick bar.
    Shot shot = Save("level-play-hud");
    ExpectText(shot, hud->taskViewParent.Get(), 300, "task lines");
    ExpectText(shot, hud->worldPosition->Owner(), 20, "position");
    EXPECT_GE(shot.Colourful(Shot::Box(hud->hpSlider->Owner()).first, Shot::Box(hud->hpSlider->Owner()).second), 200) << "HP bar";

    // Walking by W until the player has gone a few steps; the HUD's position follows.
    SceneObject* body = pc->Owner();
    const glm::vec3 start = body->Position();
    PushKey(SDL_SCANCODE_W, true);
    EXPECT_TRUE(Until([&] { return Flat(body->Position(), start) > 3.0f; }, 120)) << "walked " << Flat(body->Position(), start);
    shot = Save("level-play-walking", 1);
    PushKey(SDL_SCANCODE_W, false);
    EXPECT_TRUE(Until([&] { return pc->inputVertical == 0.0f; }, 30));
    Frames(10);
    const glm::vec3 at = GameManager::Instance()->worldManager->GetCameraOffsetPosition();
    EXPECT_EQ(hud->worldPosition->Text(), GameUIView::FormatPosition(at.x, at.z));

    // Turning the camera by the mouse, the cursor locked by the input view.
    const float yaw = Rig()->horizontalAxisValue;
    EXPECT_TRUE(Until([&] { return std::abs(Wrap(Rig()->horizontalAxisValue - yaw)) > 60.0f; }, 120, [&] { PushTurn(25, 0); }))
        << "yaw " << yaw << " -> " << Rig()->horizontalAxisValue;
    shot = Save("level-play-turned");

    // A tree struck by the left button until it yields, its wood walked over into the bag; the task counts it.
    LevelDriver drive(E());
    DrawOnlyForScreenshots(true);  // the driven steps draw only their screenshots
    drive.Stand();
    const auto wood = Item("Wood");
    const engine::Handle<SceneObject> tree(drive.NearestTree() ? drive.NearestTree()->Owner() : nullptr);
    ASSERT_TRUE(tree) << "no tree in sight";
    ASSERT_TRUE(drive.Strike(tree->Get<HarvestableEntity>())) << drive.LastFailure();
    Save("level-play-tree");
    drive.PickUpDrops(tree ? tree->Position() : drive.At());
    const int logs = LevelDriver::Held(wood);
    EXPECT_GT(logs, 0) << drive.LastFailure();
    Frames(15);  // the HUD batches its item tips
    shot = Save("level-play-wood");
    EXPECT_EQ(TaskTexts(hud).front(), "需要木头 " + std::to_string(logs) + "/10");
    ExpectText(shot, hud->TipForGettingItemParent.Get(), 50, "the gain tip");

    // The pickaxe from the quick bar by a click, then a rock struck until it yields its stone.
    Tap(SDL_SCANCODE_ESCAPE);
    ClickOn(hud->InventorySlots()[1]->Owner());
    Tap(SDL_SCANCODE_F1);
    ASSERT_TRUE(Until([&] { HoldItem* held = pc->HeldStack();
        return held != nullptr && held->itemConfigID == Item("StonePickaxe")->configUUID; }, 10));
    const auto stone = Item("Stone");
    HarvestableEntity* rock = drive.NearestResource(stone);
    ASSERT_NE(rock, nullptr) << "no rock in sight";
    const glm::vec3 rockAt = rock->Owner()->Position();
    const Handle<HarvestableEntity> rockEntity(rock);
    ASSERT_TRUE(drive.Strike(rock)) << drive.LastFailure();
    Save("level-play-rock");
    // A stone may land on the rock's top, out of a walker's way: struck on until the rock is used up, the
    // stones lie on the ground.
    for (int k = 0; k < 10 && drive.PickUpDrops(rockAt) == 0 && rockEntity && !rockEntity->IsUsedUp(); ++k)
        ASSERT_TRUE(drive.Strike(rockEntity.Get())) << drive.LastFailure();
    drive.PickUpDrops(rockAt);
    EXPECT_GT(LevelDriver::Held(stone), 0) << drive.LastFailure();
    Save("level-play-stone", 15);

    // A fight at the player's own HP: the spawner's first monster, walked up to until it hunts him, then
    // fought bare-handed by clicks until it dies.
    ASSERT_TRUE(drive.Until([&] { return NearestMonster() != nullptr; }, 60)) << "no monster spawned";
    const Handle<Monsters> monster(NearestMonster());
    ASSERT_TRUE(drive.Until([&] { return !monster || monster->isPlayerDetected; }, 60,
                            [&] { drive.Steer(monster->Owner()->Position(), 1.5f); }))
        << "the monster never noticed the player";
    EXPECT_TRUE(drive.FightBack(90, 15.0f)) << drive.LastFailure();
    EXPECT_TRUE(!monster || monster->isDie) << "the monster went away alive";
    EXPECT_FALSE(pc->isDie);
    Save("level-play-fight", 2);

    DrawOnlyForScreenshots(false);

    // The bag from the HUD's button, with the cursor freed by Escape; closed by a click beside it.
    Tap(SDL_SCANCODE_ESCAPE);
    ClickOn(hud->btn_Bag->Owner());
    ASSERT_TRUE(Until([&] { return UI().TryGetUIView<BagPopupUIView>() != nullptr; }, 30));
    Frames(5);
    shot = Save("level-play-bag");
    BagPopupUIView* bag = UI().TryGetUIView<BagPopupUIView>();
    ExpectText(shot, bag->runeCoin->Owner(), 5, "rune coins");
    auto [grids, gridsEnd] = Shot::Box(bag->bagItemGridsParent.Get());
    EXPECT_GE(shot.Colourful(grids, gridsEnd), 300) << "the wood and the stone in the bag";
    ClickAt({4.0f, 4.0f});
    EXPECT_TRUE(Until([&] { return UI().TryGetUIView<BagPopupUIView>() == nullptr; }, 30));

    // The world map, drawn from the chunks' biome textures; closed the same way.
    ClickOn(hud->btn_WorldMap->Owner());
    ASSERT_TRUE(Until([&] { return UI().TryGetUIView<WorldMapPopupUIView>() != nullptr; }, 30));
    Frames(5);
    shot = Save("level-play-map");
    // The map is centred on the player: the middle of the screen shows its tiles.
    EXPECT_GE(shot.Colourful({540, 250}, {740, 450}), 20000) << "map tiles";
    ClickAt({4.0f, 4.0f});
    EXPECT_TRUE(Until([&] { return UI().TryGetUIView<WorldMapPopupUIView>() == nullptr; }, 30));
    Tap(SDL_SCANCODE_F1);
    Save("level-play-back");
}

// A new player's fight in the window: bare hands, the default attributes, three slimes of the level's own
// spawner coming for him at once; he strikes by clicks until the last one falls.
TEST_F(LevelWindowTest, ABareHandedNewPlayerBeatsAPackOfThreeSlimes) {
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 20261226, {60, 0, 40}));
    PlayerControl* pc = Pc();
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->currentHoldItem, nullptr);
    const GameAttribute& defaults = GameManager::Instance()->gameResourcesConfig->playerDefaultAttribute;
    ASSERT_EQ(pc->playerAttribute.HP, defaults.HP);
    ASSERT_EQ(pc->playerAttribute.Attack, defaults.Attack);
    Frames(30);
    LevelDriver drive(E());
    drive.Stand();
    const auto pack = drive.Ambush(E().GetAssets().Load<EntityConfig>("GameConfig/LocalConfig/Entities/Slime"), 3);
    ASSERT_EQ(pack.size(), 3u);
    ASSERT_TRUE(drive.Until([&] { return drive.Hunter(10.0f) != nullptr; }, 10)) << "the slimes never noticed the player";
    drive.Frames(20);
    Save("fight-pack", 1);
    DrawOnlyForScreenshots(true);
    EXPECT_TRUE(drive.FightBack(120, 15.0f)) << drive.LastFailure();
    DrawOnlyForScreenshots(false);
    for (const auto& m : pack) EXPECT_TRUE(!m || m->isDie);
    EXPECT_FALSE(pc->isDie);
    EXPECT_GT(pc->playerAttribute.HP.currentValue, 0.0f);
    Save("fight-won", 10);
}

}  // namespace

namespace {

// A spawn in the cold biome, whose colour is white (1, 1, 1): the lit ground under the player is grey-white,
// never full white, so its cells, banks and shadows still show.
TEST_F(LevelWindowTest, WhiteBiomeGroundIsNotClippedToFullWhite) {
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 2, {18, 0, -10}));
    ASSERT_NE(Rig(), nullptr);
    ASSERT_TRUE(LevelDriver(E()).WaitForTerrain());
    Rig()->verticalAxisValue = 0.7f;  // looking down on the ground around the player
    // Below the horizon, right of the task panel and above the quick bar: ground only.
    const glm::vec2 min(400, 380), max(1260, 590);
    const int enough = static_cast<int>((max.x - min.x) * (max.y - min.y) * 0.3f);
    const auto whiteIn = [&](const Shot& s) {
        return s.Count(min, max, [](const unsigned char* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; });
    };
    // On a loaded machine the chunks round the player are shown over several frames.
    Frames(30);
    Shot shot = Save("camera-white-biome");
    for (int tries = 0; tries < 10 && whiteIn(shot) <= enough; ++tries) {
        Frames(30);
        shot = Save("camera-white-biome");
    }
    const int clipped = shot.Count(min, max, [](const unsigned char* p) { return p[0] == 255 || p[1] == 255 || p[2] == 255; });
    const int white = whiteIn(shot);
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(white, enough) << "the ground is white";
}

// The follow camera as the player sees it: in the densest wood near the spawn, with a crown between the
// camera and the player drawn see-through; on a shore with the camera out over the water; a monster's HP
// bar right beside the camera; the performance overlay over the HUD at 1280x720 and at the smallest
// window. Each is saved (build/screenshots/camera-*.png) and checked for what it must show.
TEST_F(LevelWindowTest, FollowCameraInAWoodOnAShoreAndBesideAMonster) {
    ASSERT_TRUE(EnterLevel("L0_FirstSteps", 20261226, {60, 0, 40}));
    LevelDriver drive(E());
    DrawOnlyForScreenshots(true);
    ASSERT_TRUE(drive.WaitForTerrain());
    drive.LockCursor();
    camera_walk::Watch watch(drive);

    int trees = 0;
    const glm::vec3 wood = camera_walk::DensestWood(E(), drive, trees);
    bool seen = false;
    for (const glm::vec3& d : {glm::vec3(-9, 0, -3), glm::vec3(9, 0, 3), glm::vec3(-2, 0, 9), glm::vec3(2, 0, -9)}) {
        for (const double leg = E().Time().time + 12; !seen && E().Time().time < leg && LevelDriver::Flat(drive.At(), wood + d) > 1.0f;) {
            watch.Check();
            seen = watch.list.stats.seeThrough > 0;
            if (!seen) drive.Steer(wood + d, 1.0f);
        }
        if (seen) break;
    }
    EXPECT_TRUE(seen) << "no crown came between the camera and the player";
    Shot shot = Save("camera-forest", 1);
    EXPECT_GT(RenderStats::Last().seeThrough, 0) << "a model drawn see-through in the shot";

    glm::vec3 shore(0.0f), along(0.0f), seaward(0.0f);
    ASSERT_TRUE(camera_walk::Shore(drive, 60, shore, along, seaward));
    bool overWater = false;
    for (const glm::vec3& target : {shore, shore + along * 12.0f, shore - along * 12.0f, shore, shore - seaward * 10.0f}) {
        for (const double leg = E().Time().time + 15; !overWater && E().Time().time < leg && LevelDriver::Flat(drive.At(), target) > 1.0f;) {
            const int before = watch.overWater;
            watch.Check();
            overWater = watch.overWater > before && LevelDriver::Flat(drive.At(), shore) > 2.0f;
            if (!overWater) drive.Steer(target, 1.0f);
        }
        if (overWater) break;
    }
    EXPECT_TRUE(overWater) << "the camera never went out over the water";
    Save("camera-coast", 1);
    EXPECT_EQ(watch.failures, 0) << watch.report;

    // A monster of the spawner right beside the camera, between it and the player.
    MonsterManager* monsters = GameManager::Instance()->worldManager->monsterManager.Get();
    ASSERT_NE(monsters, nullptr);
    SceneObject* monster = monsters->InstanateMonsterEntity();
    ASSERT_NE(monster, nullptr);
    SceneObject* eye = Camera::Main()->Owner();
    monster->SetPosition(eye->Position() + eye->Forward() * 1.2f - glm::vec3(0, 1.0f, 0));
    Physics::SyncTransforms();
    shot = Save("camera-monster-bar", 1);
    for (MonsterHPWorldPopupUIView* bar : E().FindAll<MonsterHPWorldPopupUIView>()) {
        if (!bar->target || !camera_walk::Within(bar->target.Get(), monster)) continue;
        auto [min, max] = Shot::Box(bar->Owner());
        EXPECT_LT(max.x - min.x, 1280 * 0.25f) << "the bar of a monster beside the camera stays small";
    }

    // The overlay over the HUD, at the usual window and at the smallest one.
    SceneObject* overlay = E().Instantiate(*GameManager::Instance()->gameResourcesConfig->monitor, nullptr);
    ASSERT_NE(overlay, nullptr);
    Save("camera-overlay-1280", 40);
    E().GetBackend().SetScreenSize({kMinWindowWidth, kMinWindowHeight});
    Save("camera-overlay-smallest", 40);
    E().GetBackend().SetScreenSize({1280, 720});
}

}  // namespace
