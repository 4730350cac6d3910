#pragma once
// Every world entity: plants, minerals, monsters and the placeholder kinds.
#include "GameConfig/Config.h"
#include "data/EntityType.h"
#include "data/GameAttribute.h"

#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough for shared_ptr members and keeps both headers out of every file
// that includes this one.
class ItemConfig;
class SkillConfig;

class EntityConfig : public Config {
public:
    enum class MonsterRank { 普通怪物 = 0, 优秀怪物 = 1, 稀有怪物 = 2, 史诗怪物 = 3, 传说怪物 = 4, 神话怪物 = 5 };

    struct DropItemConfig {
        std::shared_ptr<ItemConfig> itemConfig;
        int number = 0;
        void Reflect(engine::Fields& f);
    };

    EntityType entityType = EntityType::建筑;
    // ShowIfSetting derives these six from entityType, yet they are stored as ordinary fields, so
    // assigning entityType alone leaves them at their old values.
    bool isBuilds = false;
    bool isPlants = false;
    bool isNPCs = false;
    bool isAnimals = false;
    bool isMinerals = false;
    bool isMonsters = false;
    float plantsHP = 100.0f;
    std::vector<DropItemConfig> plantsDropItems;
    std::string plantHitAudio;  // sound key
    float mineralsHP = 100.0f;
    std::vector<DropItemConfig> mineralsDropItems;
    std::string mineralsHitAudio;  // sound key
    int monsterLevel = 1;
    MonsterRank monsterRank = MonsterRank::普通怪物;
    GameAttribute monstersGameAttribute;
    std::vector<DropItemConfig> monstersDropItems;
    float monstersDetectionRange = 5.0f;
    float monsterAttackRange = 1.0f;
    std::shared_ptr<SkillConfig> subSkillConfig;

    EntityConfig();
    ~EntityConfig() override;

    // Editor hook: raises the one flag that matches the kind (none for 掉落物).
    void ShowIfSetting();

    // The drops of one entry are made at once, at a death or a harvest.
    static constexpr int kMaxDropNumber = 1000;

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
