#pragma once
// Resource and item models: trees, bushes, herbs, mushrooms, rocks and ore veins; dropped item bundles,
// held tools and weapons, blueprint scrolls.
#include "Geometry.h"

#include <string>
#include <vector>

namespace models {

// A resource template by its stem and the kind its configuration gives (1 plant, 4 mineral); the
// stems of its drops tell an ore vein's crystal colour.
Model ResourceModel(const std::string& stem, int entityType, const std::vector<std::string>& drops);

struct ItemInfo {
    std::string stem;
    int itemType = 0;    // 0 material, 1 equipment, 2 blueprint
    int equipType = -1;  // equipment kind
    int quality = 0;
    vec4 qualityColour{1};
};
// Equipment is modelled for the hand: grip at the origin, the weapon along +y. Materials and
// blueprints lie on a pad of their quality colour.
Model ItemModel(const ItemInfo& item);
// The generic bundle: a sack on a pad of the given colour.
Model DropBundleModel(const vec4& colour);

}  // namespace models
