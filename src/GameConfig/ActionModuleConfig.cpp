/*
 * Exposes the combo and timing data of an action module by field name, and checks its sound and
 * animation keys along with each combo step.
 */
#include "GameConfig/ActionModuleConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(ActionModuleConfig);

void ActionModuleConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("isEmpty", isEmpty);
    f("runtimeAnimatorController", runtimeAnimatorController);
    f("combos", combos);
    f("useWindupTime", useWindupTime);
    f("useRecoveryTime", useRecoveryTime);
    f("useAudio", useAudio);
}

void ActionModuleConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    AssetKey(ctx, "runtimeAnimatorController", runtimeAnimatorController);
    AssetKey(ctx, "useAudio", useAudio);
    // This scope stays open to the end of the function, so a bad sound in the second step is
    // reported under combos, [1], attackAudio.
    FieldScope list(ctx, "combos");
    for (size_t i = 0; i < combos.size(); ++i) {
        FieldScope at(ctx, Index(i));
        AssetKey(ctx, "attackAudio", combos[i].attackAudio);
        AssetKey(ctx, "hitAudioEffect", combos[i].hitAudioEffect);
        // Zero passes silently; only a value below it is flagged, and as a warning.
        if (combos[i].damageMultiplier < 0.0f) {
            FieldScope s(ctx, "damageMultiplier");
            ctx.Warn("a negative damage multiplier heals");
        }
    }
}
