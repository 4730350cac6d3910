#pragma once
// Plays a loaded level the way a player does, by keys, the mouse and clicks only: walks the player to a
// place with W while the mouse turns the follow camera, strikes a resource by the left button until it
// yields, walks over the drops to pick them up, and (with `fightBack`) stops to fight every monster that
// comes for the player. Frames are stepped here, at a fixed step (`step`); every wait is on
// a condition with a cap in game seconds, and while the chunk workers (real threads) are behind, each frame
// also waits a little wall time for them, so a slow machine only makes the run longer.
#include "GameConfig/EntityConfig.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "entities/DropItems.h"
#include "entities/HarvestableEntity.h"
#include "entities/MonsterManager.h"
#include "entities/Monsters.h"
#include "entities/Plants.h"
#include "game/GameManager.h"
#include "player/PlayerControl.h"
#include "player/PlayerControlUIView.h"
#include "world/TerrainManager.h"
#include "world/WorldManager.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerScript.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LevelDriver {
public:
    static constexpr float kStep = 1.0f / 30.0f;
    // A bare fist reaches what is within this of the player's centre (its body is 0.3 wide).
    static constexpr float kReach = 0.5f;

    explicit LevelDriver(engine::Engine& engine, float frameStep = kStep) : step(frameStep), e_(engine) {}

    // The game time of one frame.
    float step;
    // While set, every wait first fights a monster that hunts the player from close by.
    bool fightBack = false;

    // ---- frames ----
    void Frame() {
        e_.Frame(step);
        ++frames_;
        // Give the chunk workers wall time when they are behind (a slow machine), as real frames would: a
        // frame of `step` game seconds lasts at least that long, so the game's load timeouts, counted in game
        // time, keep their meaning at a slow frame rate too.
        const auto wall = std::chrono::duration<double>(std::max(static_cast<double>(step), 0.02));
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wall);
        while (!TerrainSettled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done` holds, at most `seconds` of game time; `each` runs before every frame.
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        double until = e_.Time().time + seconds;
        while (e_.Time().time < until) {
            if (done()) return true;
            if (fightBack && !fighting_ && Hunter(kEngageDistance) != nullptr) {
                // The fight's time is not the errand's.
                const double before = e_.Time().time;
                FightBack();
                until += e_.Time().time - before;
                continue;
            }
            if (each) each();
            Frame();
        }
        return done();
    }
    // Frames, standing, until every chunk around the player is built (at most `wallSeconds` of wall time).
    bool WaitForTerrain(double wallSeconds = 120.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!TerrainSettled() && std::chrono::steady_clock::now() < until) Frame();
        return TerrainSettled();
    }
    bool TerrainSettled() const {
        const TerrainManager* terrain = e_.FindFirst<TerrainManager>();
        return terrain == nullptr || terrain->IsTerrainGenerated();
    }
    int FrameCount() const { return frames_; }
    // How many fights FightBack has taken on.
    int Fights() const { return fights_; }

    // ---- the level ----
    WorldManager* World() const {
        GameManager* gm = GameManager::Instance();
        return gm != nullptr ? gm->worldManager.Get() : nullptr;
    }
    PlayerControl* Player() const {
        WorldManager* w = World();
        engine::SceneObject* target = w != nullptr ? w->cameraTarget.Get() : nullptr;
        return target != nullptr ? target->Get<PlayerControl>() : nullptr;
    }
    engine::FollowCameraRig* Rig() const {
        WorldManager* w = World();
        return w != nullptr ? w->playerFollowCamera.Get() : nullptr;
    }
    glm::vec3 At() const { return Player()->Owner()->Position(); }
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }
    static float Wrap(float degrees) {
        while (degrees > 180.0f) degrees -= 360.0f;
        while (degrees < -180.0f) degrees += 360.0f;
        return degrees;
    }

    // ---- input ----
    void Tap(engine::Key key) {
        e_.Input().PressKey(key);
        Frame();
        e_.Input().ReleaseKey(key);
        Frame();
    }
    // Escape frees the cursor for the HUD's buttons; F1 locks it again for the camera and the strikes.
    void FreeCursor() { Tap(engine::Key::Escape); }
    void LockCursor() { Tap(engine::Key::F1); }
    bool CursorLocked() const {
        auto* view = e_.FindFirst<PlayerControlUIView>();
        return view != nullptr && view->isLockMouse;
    }
    // A click on a button where it is laid out now, and the frame that follows.
    bool Press(const engine::Handle<engine::Button>& b) {
        if (!b) return false;
        engine::LayoutGroup::ForceRebuild(b->Owner());
        const bool hit = engine::PointerScript::ClickObject(e_, b->Owner());
        Frame();
        return hit;
    }
    // One press of the left button (a strike or a use while the cursor is locked).
    void LeftClick() {
        e_.Input().PressMouse(0);
        Frame();
        e_.Input().ReleaseMouse(0);
    }

    // ---- walking ----
    // One frame of walking to `target`: the mouse turns the camera towards it, W is held while farther
    // than `stop` and let go within it.
    void Steer(const glm::vec3& target, float stop) { SteerTowards(target, Flat(At(), target) > stop); }
    void SteerUpTo(const engine::SceneObject& target, float reach) {
        SteerTowards(target.Position(), Gap(target) > reach);
    }
    // Held against something (a trunk between the player and a drop), it steps aside with A or D for a
    // moment, as a player would, then walks on.
    void SteerTowards(const glm::vec3& target, bool far) {
        const glm::vec3 at = At();
        const float want = glm::degrees(std::atan2(target.x - at.x, target.z - at.z));
        const float error = Wrap(want - Rig()->horizontalAxisValue);
        e_.Input().mouseDelta = {std::clamp(error * 2.0f, -40.0f, 40.0f), 0.0f};
        // Aside to the right, then the left, then back out (wedged between bushes).
        static constexpr engine::Key kDodges[] = {engine::Key::D, engine::Key::A, engine::Key::S};
        const engine::Key side = kDodges[dodges_ % 3];
        if (far && std::abs(error) > 25.0f && dodgeFrames_ == 0) {
            // Turn first: walking on while the camera comes round circles a near target for ever.
            for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D}) Hold(k, false);
            walkedFrames_ = 0;
        } else if (!far) {
            for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D}) Hold(k, false);
            walkedFrames_ = dodgeFrames_ = dodges_ = 0;
        } else if (dodgeFrames_ > 0) {
            --dodgeFrames_;
            for (engine::Key k : kDodges) Hold(k, k == side);
            Hold(engine::Key::W, false);
            if (dodgeFrames_ == 0) ++dodges_;
        } else {
            for (engine::Key k : kDodges) Hold(k, false);
            Hold(engine::Key::W, true);
            if (walkedFrames_++ == 0) walkedFrom_ = at;
            if (walkedFrames_ >= 15) {
                if (Flat(at, walkedFrom_) < 0.3f) dodgeFrames_ = side == engine::Key::A ? 20 : 12;
                else dodges_ = 0;
                walkedFrames_ = 0;
            }
        }
        Frame();
    }
    void Hold(engine::Key key, bool down) {
        if (down && !e_.Input().KeyDown(key)) e_.Input().PressKey(key);
        if (!down && e_.Input().KeyDown(key)) e_.Input().ReleaseKey(key);
    }
    // Lets go of the keys and the mouse, for one frame.
    void Stand() {
        e_.Input().mouseDelta = {0.0f, 0.0f};
        for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D}) Hold(k, false);
        walkedFrames_ = dodgeFrames_ = dodges_ = 0;
        Frame();
    }
    // Walks to within `stop` of where `target` is (read every frame, so it may move). False when it is
    // gone or not reached in `seconds`.
    bool WalkTo(const std::function<glm::vec3()>& target, float stop, double seconds = 30) {
        const bool reached = Until([&] { return Flat(At(), target()) <= stop; }, seconds, [&] { Steer(target(), stop); });
        Stand();
        return reached || Fail("still " + std::to_string(Flat(At(), target())) + " away");
    }
    bool WalkTo(const glm::vec3& target, float stop, double seconds = 30) {
        return WalkTo([target] { return target; }, stop, seconds);
    }
    bool WalkTo(const engine::Handle<engine::SceneObject>& target, float stop, double seconds = 30) {
        const bool reached = Until([&] { return !target || Flat(At(), target->Position()) <= stop; }, seconds,
                                   [&] { Steer(target->Position(), stop); });
        Stand();
        if (!target) return Fail("what it walked to is gone");
        return reached || Fail(target->Name() + " still " + std::to_string(Flat(At(), target->Position())) + " away");
    }

    // Flat distance from the player's centre to the surface of `target`'s solid collider (to its position
    // when it has none): a trunk is reached by its bark, not its centre.
    float Gap(const engine::SceneObject& target) const {
        const glm::vec3 at = At();
        for (engine::Collider* c : target.GetAll<engine::Collider>())
            if (!c->isTrigger && c->IsQueryable()) return Flat(at, c->ClosestPoint(at + glm::vec3(0.0f, 0.9f, 0.0f)));
        return Flat(at, target.Position());
    }
    // Walks until the gap to `target` is at most `reach`; false when it is gone or not reached in `seconds`.
    bool WalkUpTo(const engine::Handle<engine::SceneObject>& target, float reach = kReach, double seconds = 30) {
        const bool reached = Until([&] { return !target || Gap(*target) <= reach; }, seconds,
                                   [&] { SteerUpTo(*target, reach); });
        Stand();
        if (!target) return Fail("what it walked to is gone");
        return reached || Fail(target->Name() + " still " + std::to_string(Gap(*target)) + " away");
    }

    // ---- fighting ----
    // `count` monsters of `kind` from the level's spawner. Its ring is drawn in to a few units for them, so
    // they come out where they find the player at once, as a pack; a monster of another kind that it makes
    // meanwhile is taken away before it has taken a step, as it is not in this fight.
    std::vector<engine::Handle<Monsters>> Ambush(const std::shared_ptr<EntityConfig>& kind, int count) {
        std::vector<engine::Handle<Monsters>> pack;
        MonsterManager* spawner = World() != nullptr ? World()->monsterManager.Get() : nullptr;
        if (spawner == nullptr || !kind) return pack;
        const float minRadius = spawner->minRadius, maxRadius = spawner->maxRadius;
        spawner->minRadius = 3.0f;
        spawner->maxRadius = 4.5f;
        for (int tries = 0; tries < 300 && static_cast<int>(pack.size()) < count; ++tries) {
            engine::SceneObject* o = spawner->InstanateMonsterEntity();
            if (o == nullptr) continue;
            Monsters* m = o->Get<Monsters>();
            if (m != nullptr && m->entityConfig && m->entityConfig->configUUID == kind->configUUID)
                pack.emplace_back(m);
            else
                e_.Destroy(o);
        }
        spawner->minRadius = minRadius;
        spawner->maxRadius = maxRadius;
        return pack;
    }
    // A hunter this near is fought rather than walked away from.
    static constexpr float kEngageDistance = 4.0f;
    // Striking this long without a hit landing on the monster fought, the player moves.
    static constexpr double kMissingFor = 1.5;
    // The nearest living monster within `radius` (flat) that has the player as its quarry, or none.
    Monsters* Hunter(float radius) const {
        Monsters* best = nullptr;
        float bestDistance = radius;
        engine::SceneObject* self = Player() != nullptr ? Player()->Owner() : nullptr;
        for (Monsters* m : e_.FindAll<Monsters>()) {
            if (!m->IsAlive() || m->IsDie() || !m->Owner()->IsActiveInTree()) continue;
            if (!m->isPlayerDetected || m->playerTarget.Get() != self) continue;
            const float d = Flat(m->Owner()->Position(), At());
            if (d <= bestDistance) best = m, bestDistance = d;
        }
        return best;
    }
    // Fights what hunts the player within `radius` until none is left, the way a player does: walks up
    // to the nearest with W while the mouse turns the camera to it, and once a fist reaches it, stands and
    // clicks the left button every `clickEvery` seconds (the strike turns to the nearest monster itself).
    // False when the player died or `seconds` ran out first.
    bool FightBack(double seconds = 90, float radius = 10.0f, float clickEvery = 0.1f) {
        fighting_ = true;
        const double until = e_.Time().time + seconds;
        double lastClick = -1e9;
        // Strikes that keep missing send the player a step back (it pressed in closer than the fist
        // starts), then round to its far side (lower down a slope than the fist swings), in turn.
        engine::Handle<Monsters> struck;
        float struckHP = 0.0f;
        double landed = e_.Time().time;
        int misses = 0;
        bool won = false;
        while (e_.Time().time < until) {
            if (Player()->isDie) break;
            Monsters* m = Hunter(radius);
            if (m == nullptr) {
                won = true;
                break;
            }
            if (struck.Get() != m || m->monsterAttribute.HP.currentValue < struckHP) {
                struck = m;
                struckHP = m->monsterAttribute.HP.currentValue;
                landed = e_.Time().time;
            }
            if (e_.Time().time - landed > kMissingFor && misses++ % 2 == 0) {
                // Too close to swing at (the fist starts inside it): a step back.
                e_.Input().mouseDelta = {0.0f, 0.0f};
                for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::D}) Hold(k, false);
                Hold(engine::Key::S, true);
                Until([] { return false; }, 0.3);
                Hold(engine::Key::S, false);
                landed = e_.Time().time;
                continue;
            }
            if (e_.Time().time - landed > kMissingFor) {
                // Round to its far side: on a slope that swaps which of the two stands higher.
                const glm::vec3 centre = m->Owner()->Position();
                glm::vec3 away = centre - At();
                away.y = 0.0f;
                const glm::vec3 far = centre + (glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(0, 0, 1)) * 1.2f;
                const engine::Handle<Monsters> h(m);
                Until([&] { return !h || Player()->isDie || Flat(At(), far) < 0.3f; }, 1.5, [&] { Steer(far, 0.2f); });
                Stand();
                landed = e_.Time().time;
                continue;
            }
            if (Gap(*m->Owner()) > kReach) {
                SteerUpTo(*m->Owner(), kReach - 0.05f);
                continue;
            }
            // Within reach: face it with the mouse, feet still, and strike.
            for (engine::Key k : {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D}) Hold(k, false);
            walkedFrames_ = dodgeFrames_ = dodges_ = 0;
            const glm::vec3 to = m->Owner()->Position() - At();
            const float error = Wrap(glm::degrees(std::atan2(to.x, to.z)) - Rig()->horizontalAxisValue);
            e_.Input().mouseDelta = {std::clamp(error * 2.0f, -40.0f, 40.0f), 0.0f};
            if (e_.Time().time - lastClick >= clickEvery - 1e-4) {
                lastClick = e_.Time().time;
                LeftClick();
            } else {
                Frame();
            }
        }
        fighting_ = false;
        Stand();
        ++fights_;
        if (won) return true;
        return Fail(Player()->isDie ? "killed in a fight" : "the fight went on too long");
    }

    // ---- gathering ----
    // The nearest shown resource whose drops include `item` (any, when null), or none.
    HarvestableEntity* NearestResource(const std::shared_ptr<ItemConfig>& item = nullptr) const {
        HarvestableEntity* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (HarvestableEntity* h : e_.FindAll<HarvestableEntity>()) {
            if (!h->Owner()->IsActiveInTree() || h->IsUsedUp() || !Drops(*h, item)) continue;
            if (std::any_of(skipped_.begin(), skipped_.end(), [h](const auto& s) { return s.Get() == h; })) continue;
            const float d = Flat(h->Owner()->Position(), At());
            if (d < bestDistance) best = h, bestDistance = d;
        }
        return best;
    }
    // The nearest shown tree (a plant whose name ends in 树), or none.
    Plants* NearestTree() const {
        Plants* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (Plants* p : e_.FindAll<Plants>()) {
            const std::string& name = p->Owner()->Name();
            if (!p->Owner()->IsActiveInTree() || p->IsUsedUp() || name.size() < 3 ||
                name.compare(name.size() - 3, 3, "树") != 0)
                continue;
            const float d = Flat(p->Owner()->Position(), At());
            if (d < bestDistance) best = p, bestDistance = d;
        }
        return best;
    }
    static bool Drops(const HarvestableEntity& h, const std::shared_ptr<ItemConfig>& item) {
        if (!item) return true;
        if (!h.entityConfig) return false;
        for (const auto* list : {&h.entityConfig->plantsDropItems, &h.entityConfig->mineralsDropItems})
            for (const auto& d : *list)
                if (d.itemConfig && d.itemConfig->configUUID == item->configUUID) return true;
        return false;
    }
    // A strike turns the player to the nearest thing it can hit, so a resource is struck from a spot beside
    // it where nothing else (a bush by the trunk) is as near: of such spots, the one nearest the player.
    // None when every side is crowded.
    std::optional<glm::vec3> StrikingSpot(const engine::SceneObject& target) const {
        const engine::Collider* body = SolidCollider(target);
        const glm::vec3 centre = target.Position();
        const float radius = body != nullptr ? Flat(centre, body->ClosestPoint(centre + glm::vec3(10.0f, 0.9f, 0.0f))) : 0.0f;
        std::optional<glm::vec3> best;
        for (int k = 0; k < 16; ++k) {
            const float a = glm::radians(22.5f * static_cast<float>(k));
            glm::vec3 p = centre + (radius + kReach - 0.1f) * glm::vec3(std::sin(a), 0.0f, std::cos(a));
            p.y = At().y;
            const float toTarget = body != nullptr ? glm::length(body->ClosestPoint(p) - p) : Flat(p, centre);
            std::vector<engine::Collider*> around;
            engine::Physics::OverlapSphere(p + glm::vec3(0.0f, 0.5f, 0.0f), 5.0f, around);
            bool clear = true;
            for (engine::Collider* c : around) {
                engine::SceneObject* o = c->Owner();
                if (o == &target || o == Player()->Owner() || c->isTrigger) continue;
                const float d = glm::length(c->ClosestPoint(p) - p);
                // Another thing to hit as near, or something solid where the player would stand.
                if ((o->CompareTag("Entity") && d <= toTarget + 0.25f) ||
                    (!o->CompareTag("Ground") && Flat(p, c->ClosestPoint(p + glm::vec3(0.0f, 0.9f, 0.0f))) < 0.35f))
                    clear = false;
            }
            if (clear && (!best || Flat(At(), p) < Flat(At(), *best))) best = p;
        }
        return best;
    }
    static const engine::Collider* SolidCollider(const engine::SceneObject& o) {
        for (engine::Collider* c : o.GetAll<engine::Collider>())
            if (!c->isTrigger && c->IsQueryable()) return c;
        return nullptr;
    }
    // Walks to a striking spot beside the resource and strikes it by clicks until it yields a drop or is
    // used up. False when it has no free side, was not reached or yielded nothing in `seconds`. The cursor
    // must be locked.
    bool Strike(HarvestableEntity* resource, double seconds = 20) {
        if (resource == nullptr) return Fail("nothing to strike");
        const engine::Handle<engine::SceneObject> target(resource->Owner());
        const engine::Handle<HarvestableEntity> h(resource);
        const std::optional<glm::vec3> spot = StrikingSpot(*target);
        if (!spot) return Fail(target->Name() + " has no side free to strike from");
        // Something in the way (a root, a stone) may hold the player a little short; a fist still reaches.
        if (!WalkTo(*spot, 0.25f, 30) && (!target || Gap(*target) > kReach + 0.3f)) return false;
        const size_t dropsBefore = LiveDrops();
        int sinceClick = 1000;
        const bool yielded = Until(
            [&] { return !h || h->IsUsedUp() || !target->IsActiveInTree() || LiveDrops() > dropsBefore; }, seconds, [&] {
                // Back to the spot when a strike or a monster has pushed the player off it.
                if (Flat(At(), *spot) > 0.5f) {
                    Steer(*spot, 0.25f);
                    return;
                }
                if (++sinceClick >= 15) {
                    sinceClick = 0;
                    Stand();
                    LeftClick();
                }
            });
        return yielded || Fail(target->Name() + " yielded nothing, progress " + std::to_string(h ? h->captureProgress : -1.0f));
    }
    // Walks over every drop lying within `radius` of `around` until it is picked up, giving up on one after
    // `perDrop` seconds (one lodged where the player cannot step). The number taken.
    int PickUpDrops(const glm::vec3& around, float radius = 4.0f, double perDrop = 8) {
        int taken = 0;
        std::vector<engine::Handle<DropItems>> skipped;
        while (DropItems* drop = NearestDrop(around, radius, skipped)) {
            const engine::Handle<DropItems> d(drop);
            Until([&] { return !d || d->IsPickedUp(); }, perDrop, [&] { Steer(d->Owner()->Position(), 0.0f); });
            if (!d || d->IsPickedUp()) {
                ++taken;
                continue;
            }
            const glm::vec3 at = d->Owner()->Position();
            Fail("the drop at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
                 " was not picked up");
            skipped.push_back(d);
        }
        Stand();
        Frames(2);  // a picked-up drop is gone 0.02 s later
        return taken;
    }
    // The nearest drop within `radius` (flat) of `around` that still lies about, none that fell out of
    // the world and none of `skipped`.
    DropItems* NearestDrop(const glm::vec3& around, float radius,
                           const std::vector<engine::Handle<DropItems>>& skipped = {}) const {
        DropItems* best = nullptr;
        float bestDistance = radius;
        for (DropItems* d : e_.FindAll<DropItems>()) {
            if (!d->IsAlive() || d->IsPickedUp() || !d->Owner()->IsActiveInTree()) continue;
            if (d->Owner()->Position().y < around.y - 5.0f) continue;
            if (std::any_of(skipped.begin(), skipped.end(), [d](const auto& h) { return h.Get() == d; })) continue;
            const float dist = Flat(d->Owner()->Position(), around);
            if (dist <= bestDistance) best = d, bestDistance = dist;
        }
        return best;
    }
    size_t LiveDrops() const {
        size_t n = 0;
        for (DropItems* d : e_.FindAll<DropItems>()) n += d->IsAlive() && !d->IsPickedUp();
        return n;
    }
    // The current archive's count of `item`, in the bag and on the quick bar.
    static int Held(const std::shared_ptr<ItemConfig>& item) {
        const auto archive = GameLocalDataManager::Instance()->currentArchiveData;
        if (!archive || !item) return 0;
        const auto& p = archive->_ArchivePlayerData;
        return HoldItemUtilities::GetAllHoldItemNumber(p._BagItem, item->configUUID) +
               HoldItemUtilities::GetAllHoldItemNumber(p._InventorySlots, item->configUUID);
    }
    // Strikes the nearest resources that drop `item` and picks up what they yield until `number` are held.
    // False when no such resource is left in sight or a resource gives nothing.
    bool Gather(const std::shared_ptr<ItemConfig>& item, int number, int maxResources = 12) {
        for (int i = 0; i < maxResources && Held(item) < number; ++i) {
            HarvestableEntity* h = NearestResource(item);
            if (h == nullptr) return Fail("nothing in sight gives " + item->itemName);
            const engine::Handle<HarvestableEntity> handle(h);
            const glm::vec3 at = h->Owner()->Position();
            while (handle && !handle->IsUsedUp() && handle->Owner()->IsActiveInTree() && Held(item) < number) {
                if (!Strike(handle.Get())) {
                    if (!handle || !handle->Owner()->IsActiveInTree()) break;
                    skipped_.push_back(handle);  // crowded or out of reach: the next one
                    break;
                }
                PickUpDrops(at);
            }
            PickUpDrops(at);
        }
        if (Held(item) >= number) return true;
        const std::string last = failure_;
        return Fail(std::to_string(Held(item)) + " of " + std::to_string(number) + " " + item->itemName + "; last: " + last);
    }

    // Why the last walk, strike or gathering gave up.
    const std::string& LastFailure() const { return failure_; }

private:
    bool Fail(const std::string& why) {
        failure_ = why + " (player at " + std::to_string(At().x) + ", " + std::to_string(At().y) + ", " +
                   std::to_string(At().z) + ", HP " + std::to_string(Player()->playerAttribute.HP.currentValue) +
                   (Player()->isDie ? ", dead" : "") + ")";
        std::vector<engine::Collider*> near;
        engine::Physics::OverlapSphere(At() + glm::vec3(0.0f, 0.9f, 0.0f), 1.0f, near);
        failure_ += ", beside:";
        for (engine::Collider* c : near)
            if (c->Owner() != Player()->Owner() && c->Owner()->Name() != "FootstepL" && c->Owner()->Name() != "FootstepR")
                failure_ += " " + c->Owner()->Name();
        return false;
    }

    engine::Engine& e_;
    bool fighting_ = false;
    std::string failure_;
    std::vector<engine::Handle<HarvestableEntity>> skipped_;  // resources Gather gave up on
    int frames_ = 0;
    int fights_ = 0;
    glm::vec3 walkedFrom_{0.0f};
    int walkedFrames_ = 0, dodgeFrames_ = 0, dodges_ = 0;
};
