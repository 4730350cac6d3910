/*
 * Exposes the shared templates, materials and starting attributes by name, and checks the parts
 * that can be judged from their values. Material keys get the common asset key test, and the
 * player's HP gets a warning when it is not above 0.
 */
#include "GameConfig/GameResourcesConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(GameResourcesConfig);

void GameResourcesConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("cameraTargetCenter", cameraTargetCenter);
    f("playerFollowCamera", playerFollowCamera);
    f("player", player);
    f("terrainMaterial", terrainMaterial);
    f("terrainWaterMaterial", terrainWaterMaterial);
    f("testRes", testRes);
    f("testRes_Brush", testRes_Brush);
    f("testRes_Stone", testRes_Stone);
    f("monitor", monitor);
    f("lockMark", lockMark);
    f("emptyHanded", emptyHanded);
    f("playerDefaultAttribute", playerDefaultAttribute);
}

void GameResourcesConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    AssetKey(ctx, "terrainMaterial", terrainMaterial);
    AssetKey(ctx, "terrainWaterMaterial", terrainWaterMaterial);
    // Every level load starts the player from these numbers: without HP he would die at once.
    const GameAttribute& a = playerDefaultAttribute;
    // Both numbers count: a maximum of 100 with a current value of 0 still warns, and so does NaN.
    if (!(a.HP.maximumValue > 0.0f && a.HP.currentValue > 0.0f)) {
        // The two scopes together name the nested field as playerDefaultAttribute, then HP.
        FieldScope p(ctx, "playerDefaultAttribute");
        FieldScope s(ctx, "HP");
        ctx.Warn("a player with HP 0 dies at once");
    }
}
