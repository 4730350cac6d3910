/*
 * Holds the data of one item, with defaults that describe a plain material. Items refer to each
 * other through ItemCell, which pairs an item with an amount, and a blueprint uses such cells for
 * its ingredients and its result. Other configurations and templates are held by shared pointers,
 * which may be null.
 */
#pragma once
// Every item the player can hold: materials, equipment and blueprints.
#include "GameConfig/Config.h"
#include "data/GameAttribute.h"
#include "data/GameEnum.h"
#include "engine/scene/Template.h"

#include <memory>
#include <string>
#include <vector>

class ActionModuleConfig;
class SkillConfig;

class ItemConfig : public Config {
public:
    struct ItemCell {
        std::shared_ptr<ItemConfig> itemConfig;
        int number = 1;
        void Reflect(engine::Fields& f);
    };

    struct ExchangeInfo {
        bool isExchange = true;
        int needRuneCoin = 5;
        void Reflect(engine::Fields& f) {
            f("isExchange", isExchange);
            f("needRuneCoin", needRuneCoin);
        }
    };

    // These start out false, even for a material, until ShowIfSetting derives them from itemType.
    // Run it again after changing the type.
    bool showEquip = false;
    bool showBlueprint = false;
    bool showGameAttribute = false;
    std::string itemName;
    std::string itemIcon;  // sprite key
    std::shared_ptr<engine::Template> itemTemplate;
    std::string itemDescriptions;
    GameEnum::Quality itemQuality = GameEnum::Quality::普通;
    GameEnum::ItemType itemType = GameEnum::ItemType::材料;
    bool isUse = false;
    GameEnum::EquipItemType equipItemType = GameEnum::EquipItemType::法杖;
    float attackRange = 1.0f;
    std::shared_ptr<ActionModuleConfig> actionModuleConfig;
    GameAttribute itemGameAttribute;
    GameAttribute useGameAttribute;
    // Validate reads this and productionItems just when itemType is the blueprint kind; other
    // items may leave them at their defaults.
    std::vector<ItemCell> requiredItems;
    ItemCell productionItems;
    std::shared_ptr<SkillConfig> subSkillsConfig;
    std::shared_ptr<engine::Template> hitEffect;
    ExchangeInfo exchangeInfo;

    ItemConfig();
    ~ItemConfig() override;

    // Editor hook: which field groups the inspector shows for the item's kind.
    void ShowIfSetting();

    void Reflect(engine::Fields& f) override;
    void Validate(engine::FieldContext& ctx) override;
};
