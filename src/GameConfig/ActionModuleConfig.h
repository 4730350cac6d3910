#pragma once
// The animation set and combo steps of a weapon kind.
#include "GameConfig/Config.h"
#include "engine/scene/Template.h"

#include <memory>
#include <string>
#include <vector>

class ActionModuleConfig : public Config {
public:
    // Fixed keys other code looks up: the empty hand, and the bow module that refuses attacks without arrows.
    static constexpr const char* EmptyHandedKey = "d38617c7-0c58-4fe1-8c9e-1e9044c8c139";
    static constexpr const char* NoArrowKey = "3d20be1d-6191-443a-938c-d5834de7fafa";

    struct OneShotAttack {
        std::string attackAudio;     // sound key
        std::string hitAudioEffect;  // sound key
        std::shared_ptr<engine::Template> hitEffect;
        float damageMultiplier = 1.0f;
        void Reflect(engine::Fields& f) {
            f("attackAudio", attackAudio);
            f("hitAudioEffect", hitAudioEffect);
            f("hitEffect", hitEffect);
            f("damageMultiplier", damageMultiplier);
        }
    };

    bool isEmpty = false;
    std::string runtimeAnimatorController;  // animation-set key
    std::vector<OneShotAttack> combos;
    float useWindupTime = 0.5f;
    float useRecoveryTime = 0.83f;
    std::string useAudio;  // sound key

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
