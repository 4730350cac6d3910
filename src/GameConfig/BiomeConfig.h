#pragma once
// What a level world looks like and what spawns in it.
#include "GameConfig/Config.h"
#include "data/GameEnum.h"
#include "engine/scene/Template.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

class BiomeConfig : public Config {
public:
    // Monsters always spawn from this one, whatever biome a level uses.
    static constexpr const char* MonsterSpawnKey = "4576ab6e-3fc6-4613-9b4a-6495b9ba78b7";

    enum class BiomeResSizeType { 小型 = 0, 中型 = 1, 大型 = 2 };

    // worldArea is the innermost ring an entry may appear in; it qualifies there and farther out.
    struct BiomeResConfig {
        std::shared_ptr<engine::Template> resTemplate;
        GameEnum::WorldArea worldArea = GameEnum::WorldArea::Level_0;
        BiomeResSizeType sizeType = BiomeResSizeType::小型;
        float weight = 0.0f;
        void Reflect(engine::Fields& f) {
            f("resTemplate", resTemplate);
            f("worldArea", worldArea);
            f("sizeType", sizeType);
            f("weight", weight);
        }
    };

    struct BiomeMonsterConfig {
        std::shared_ptr<engine::Template> resTemplate;
        GameEnum::WorldArea worldArea = GameEnum::WorldArea::Level_0;
        int weight = 0;
        void Reflect(engine::Fields& f) {
            f("resTemplate", resTemplate);
            f("worldArea", worldArea);
            f("weight", weight);
        }
    };

    std::string _BiomeName;
    glm::vec4 _BiomeColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<BiomeResConfig> biomeResConfigs;
    std::vector<BiomeMonsterConfig> biomeMonsterConfigs;
    std::string terrainMaterial;  // material key

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
