/*
 * Gathers the game's shared resources in one asset. Templates are held through shared_ptr, so they
 * live at least as long as this asset refers to them, while materials are only named by key.
 */
#pragma once
// The global templates and materials, and the player's attributes at start.
#include "GameConfig/Config.h"
#include "data/GameAttribute.h"
#include "engine/scene/Template.h"

#include <memory>
#include <string>

class GameResourcesConfig : public Config {
public:
    // Templates start out null, so code that uses one has to allow for an asset that leaves it
    // unset.
    std::shared_ptr<engine::Template> cameraTargetCenter;
    std::shared_ptr<engine::Template> playerFollowCamera;
    std::shared_ptr<engine::Template> player;
    std::string terrainMaterial;       // material key
    std::string terrainWaterMaterial;  // material key
    std::shared_ptr<engine::Template> testRes;
    std::shared_ptr<engine::Template> testRes_Brush;
    std::shared_ptr<engine::Template> testRes_Stone;
    std::shared_ptr<engine::Template> monitor;
    std::shared_ptr<engine::Template> lockMark;
    std::shared_ptr<engine::Template> emptyHanded;
    GameAttribute playerDefaultAttribute;

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
