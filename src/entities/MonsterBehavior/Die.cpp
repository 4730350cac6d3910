/*
 * Sets the death trigger, then calls the monster's own Die.
 */
#include "entities/MonsterBehavior/Die.h"

#include "entities/Monsters.h"

namespace MonsterBehavior {

void Die::Enter() {
    monster->SetTrigger("Death");
    monster->Die();
}

}  // namespace MonsterBehavior
