#pragma once
// Animated models: the player (a biped with attachment points "HandR", "HandL" and "Back") and the
// monsters, each with its clips. Every model has a node "Root" at its feet: walk and run clips move it,
// and the animator hands that motion to whoever moves the body.
#include "Geometry.h"

#include <string>
#include <vector>

namespace models {

// Weapon action modules with their number of combo attacks: the player gets "Attack_<Module>_<i>"
// clips for i = 1..n.
struct AttackSet {
    std::string module;
    int combos = 0;
};

// Idle, Walk, Run, Use, Hit, Death, GetUp and every attack clip.
Model PlayerModel(const std::vector<AttackSet>& attacks);

// A monster by its template stem and rank (0 smallest .. 4 strongest): Idle, Walk, Attack, Hit, Death.
// False for a stem this tool has no shape for; the caller then uses the generic beast.
Model MonsterModel(const std::string& stem, int rank);

}  // namespace models
