#pragma once
// Player states of an attack chain driven by a state machine instead of the animator. Nothing builds them
// into a machine yet; they are kept with the ids and phases their states use.
namespace ComboAttackSystem {

enum class StateEnum { 输入 = 0, 连招1 = 1, 受击 = 2, 死亡 = 3, 使用 = 4, 连招2 = 5, 连招3 = 6, 技能 = 7 };

enum class AttackPhase { Windup = 0, Active = 1, Recovery = 2 };

}  // namespace ComboAttackSystem
