#pragma once
// Skill projectiles and their hit effects. Projectiles fly along +z: the model's nose points that way.
#include "Geometry.h"

#include <string>

namespace models {

// A projectile template by its stem; an unknown stem gets a plain glowing orb.
Model ProjectileModel(const std::string& stem);
// A burst of glowing shards around the origin.
Model HitEffectModel(const std::string& stem);

}  // namespace models
