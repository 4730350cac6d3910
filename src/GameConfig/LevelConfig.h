#pragma once
// One tower level: its task, reward, prerequisites and world.
#include "GameConfig/Config.h"
#include "data/GameEnum.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

class ItemConfig;
class BiomeConfig;

class LevelConfig : public Config {
public:
    // Member names are shown to the player.
    enum class DifficultyLevel { 简单 = 0, 普通 = 1, 困难 = 2, 非常困难 = 3, 极难 = 4 };
    static std::string DifficultyName(DifficultyLevel level);

    struct ItemCell {
        std::shared_ptr<ItemConfig> itemConfig;
        int number = 1;
        void Reflect(engine::Fields& f);
    };
    struct LevelTarget {
        std::vector<ItemCell> itemTargets;
        void Reflect(engine::Fields& f) { f("itemTargets", itemTargets); }
    };
    struct LevelReward {
        std::vector<ItemCell> itemRewards;
        void Reflect(engine::Fields& f) { f("itemRewards", itemRewards); }
    };
    struct GameAreaType {
        GameEnum::WorldArea area = GameEnum::WorldArea::Level_0;
        glm::vec2 areaRange{0.0f, 0.0f};
        int requiredMoli = 10;
        std::string areaDescription = "（区域描述）";
        std::shared_ptr<BiomeConfig> biomeConfig;
        void Reflect(engine::Fields& f);
    };

    // The ring table the editor bakes into every level: range, Moli and description by area.
    struct AreaValues {
        glm::vec2 areaRange;
        int requiredMoli;
        const char* areaDescription;
    };
    static const AreaValues* AreaValuesOf(GameEnum::WorldArea area);
    // Farthest start of a level, some twenty times the outermost ring: floats still place to 1/128 there.
    static constexpr float kMaxAreaDistance = 100000.0f;

    std::string levelName = "关卡名称（未定义）";
    std::string levelDescription = "关卡描述（未定义）";
    std::string levelAreaDescription = "关卡区域描述（未定义）";
    DifficultyLevel difficultyLevel = DifficultyLevel::简单;
    LevelTarget levelTarget;
    LevelReward levelReward;
    GameAreaType areaType;
    std::vector<std::shared_ptr<LevelConfig>> dependencyTasks;

    LevelConfig();
    ~LevelConfig() override;

    // Editor hook: fills range, Moli and description from the area; any other area changes nothing.
    void SetGameAreaType();

    void Reflect(engine::Fields& f) override;
    // Warns when the ring values differ from what the editor hook writes; every cell must have an item.
    void Validate(engine::FieldContext& ctx) override;
};
