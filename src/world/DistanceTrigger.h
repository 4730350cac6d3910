#pragma once
// Announces each distance ring around the world origin when the player enters it: the area title shows
// the biome's name with the ring's label, once per entry.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

class BiomeConfig;
class WorldManager;

class DistanceTrigger : public engine::Component {
public:
    struct Region {
        float triggerDistanceStart = 0.0f;  // inclusive
        float triggerDistanceEnd = 0.0f;    // exclusive
        std::string regionName;
        bool triggeredOnce = false;  // the player is in the ring and it was announced
    };

    std::vector<Region> regions;
    engine::Handle<WorldManager> worldManager;

    void InitTrigger(const BiomeConfig& biomeConfig);
    // Shows the ring's title; false when the title could not open (one is still showing).
    bool TriggerEvent(const Region& region);

    void OnFrame() override;
};
