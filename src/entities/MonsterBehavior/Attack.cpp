/*
 * Runs a monster's attack as three timed phases. Enter restarts the timer and turns the monster to
 * its target; Tick waits out the windup, strikes once, and after the recovery asks for patrol.
 * Strike either opens the attack collider or uses the configured skill, and Exit closes the
 * collider again.
 */
#include "entities/MonsterBehavior/Attack.h"

#include "core/StateMachine.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "entities/Monsters.h"
#include "engine/core/Log.h"
#include "player/Damage.h"
#include "player/Skill.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace MonsterBehavior {

void Attack::Enter() {
    timer = 0.0f;
    currentPhase = AttackPhase::Windup;
    engine::SceneObject* self = monster->Owner();
    if (engine::SceneObject* player = monster->playerTarget.Get()) {
        // About the vertical axis only: a taller or shorter target never tips the body over.
        const glm::vec3 to = player->Position() - self->Position();
        // A target straight above or below gives no horizontal direction, so the old rotation is
        // kept.
        if (to.x != 0.0f || to.z != 0.0f)
            self->SetRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void Attack::Tick() {
    timer += engine::Engine::Current().Time().delta;
    switch (currentPhase) {
    case AttackPhase::Windup:
        if (timer < attackWindupTime) return;
        // Each phase counts from zero, so time beyond the windup is not carried into the next one.
        timer = 0.0f;
        currentPhase = AttackPhase::Active;
        monster->SetTrigger("Attack");
        Strike();
        return;
    // Lasts a single tick and restarts the timer. The collider opened by Strike stays enabled
    // through the recovery.
    case AttackPhase::Active:
        timer = 0.0f;
        currentPhase = AttackPhase::Recovery;
        return;
    case AttackPhase::Recovery:
        if (timer < attackRecoveryTime) return;
        if (StateMachine* sm = monster->stateMachine.Get())
            sm->ChangeState(static_cast<int>(Monsters::MonsterStateEnum::巡逻));
        // Stands outside the state machine test, so the collider is closed even when there is no
        // state machine.
        if (engine::Collider* c = monster->attackCollider.Get()) c->SetEnabled(false);
        return;
    }
}

void Attack::Strike() {
    const EntityConfig* config = monster->entityConfig.get();
    if (config == nullptr) return;
    // Without a skill the collider does the hitting, and its Damage is loaded afresh for this
    // strike. With a skill the collider stays closed.
    if (!config->subSkillConfig) {
        if (engine::Collider* c = monster->attackCollider.Get()) c->SetEnabled(true);
        if (Damage* d = monster->damage.Get())
            d->ReSetDamage(Damage::HitType::玩家, config->monstersGameAttribute, nullptr, 1.0f);
        return;
    }
    const engine::SceneObject* self = monster->Owner();
    const glm::vec3 p = self->Position();
    const glm::quat r = self->Rotation();
    const glm::vec3 f = self->Forward();
    engine::Log::InfoF("怪物位置: ({0}, {1}, {2})", p.x, p.y, p.z);
    engine::Log::InfoF("怪物旋转: ({0}, {1}, {2}, {3})", r.x, r.y, r.z, r.w);
    engine::Log::InfoF("怪物朝向: ({0}, {1}, {2})", f.x, f.y, f.z);
    if (Skill* skill = Skill::Instance())
        skill->UseSkill(config->subSkillConfig, monster->monsterAttribute, nullptr, monster->Owner(),
                        Damage::HitType::玩家);
}

// Also covers an attack cut short, which would otherwise leave the collider enabled.
void Attack::Exit() {
    timer = 0.0f;
    if (engine::Collider* c = monster->attackCollider.Get()) c->SetEnabled(false);
}

}  // namespace MonsterBehavior
