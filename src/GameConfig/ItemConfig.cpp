/*
 * Names the stored fields of an item, sets the inspector flags for its kind and checks a loaded
 * item. Reflect covers the three show flags too, so what ShowIfSetting last wrote travels with the
 * other data. Validate reports through the context and carries on, so one pass can list several
 * problems. Recipe fields are examined just for blueprints.
 */
#include "GameConfig/ItemConfig.h"

#include "GameConfig/ActionModuleConfig.h"
#include "GameConfig/ConfigChecks.h"
#include "GameConfig/SkillConfig.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(ItemConfig);

ItemConfig::ItemConfig() = default;
ItemConfig::~ItemConfig() = default;

void ItemConfig::ItemCell::Reflect(engine::Fields& f) {
    f("itemConfig", itemConfig);
    f("number", number);
}

// Clears the equipment and blueprint flags first, so nothing lingers from the kind chosen before.
// A blueprint ends with its own group alone, equipment with its group plus the attributes, and any
// other kind with the attributes alone.
void ItemConfig::ShowIfSetting() {
    showEquip = false;
    showBlueprint = false;
    showGameAttribute = true;
    if (itemType == GameEnum::ItemType::图纸) {
        showBlueprint = true;
        showGameAttribute = false;
    } else if (itemType == GameEnum::ItemType::装备) {
        showEquip = true;
    }
}

void ItemConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("showEquip", showEquip);
    f("showBlueprint", showBlueprint);
    f("showGameAttribute", showGameAttribute);
    f("itemName", itemName);
    f("itemIcon", itemIcon);
    f("itemTemplate", itemTemplate);
    f("itemDescriptions", itemDescriptions);
    f("itemQuality", itemQuality);
    f("itemType", itemType);
    f("isUse", isUse);
    f("equipItemType", equipItemType);
    f("attackRange", attackRange);
    f("actionModuleConfig", actionModuleConfig);
    f("itemGameAttribute", itemGameAttribute);
    f("useGameAttribute", useGameAttribute);
    f("requiredItems", requiredItems);
    f("productionItems", productionItems);
    f("subSkillsConfig", subSkillsConfig);
    f("hitEffect", hitEffect);
    f("exchangeInfo", exchangeInfo);
}

void ItemConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    if (itemName.empty()) {
        FieldScope s(ctx, "itemName");
        ctx.Warn("an item without a name shows an empty label");
    }
    AssetKey(ctx, "itemIcon", itemIcon);
    // The enums are compared as integers because a stored number need not match a declared member.
    // Valid values run from 0 to the count minus one.
    int quality = static_cast<int>(itemQuality);
    if (quality < 0 || quality >= GameEnum::QualityCount) {
        FieldScope s(ctx, "itemQuality");
        ctx.Fail("unknown quality " + std::to_string(quality));
    }
    int type = static_cast<int>(itemType);
    if (type < 0 || type >= GameEnum::ItemTypeCount) {
        FieldScope s(ctx, "itemType");
        ctx.Fail("unknown item type " + std::to_string(type));
    }
    int equip = static_cast<int>(equipItemType);
    if (equip < 0 || equip >= GameEnum::EquipItemTypeCount) {
        FieldScope s(ctx, "equipItemType");
        ctx.Fail("unknown equipment kind " + std::to_string(equip));
    }
    Positive(ctx, "attackRange", attackRange, Level::Warning);
    if (itemType == GameEnum::ItemType::图纸) {
        // A blueprint is a recipe: without ingredients or a result the crafting screen has nothing to make.
        if (requiredItems.empty()) {
            FieldScope s(ctx, "requiredItems");
            ctx.Warn("a blueprint without ingredients is free to make");
        }
        // The nested scopes build the path of a message, so a missing item in the third ingredient
        // is reported under requiredItems, index 2, itemConfig. They close at the end of each
        // pass, before the next index opens.
        for (size_t i = 0; i < requiredItems.size(); ++i) {
            FieldScope list(ctx, "requiredItems");
            FieldScope at(ctx, Index(i));
            if (!requiredItems[i].itemConfig) {
                FieldScope s(ctx, "itemConfig");
                ctx.Fail("no item");
            }
            AtLeast(ctx, "number", requiredItems[i].number, 1, Level::Warning);
        }
        // This scope stays open until the blueprint block ends, so the number check below is also
        // reported under productionItems.
        FieldScope p(ctx, "productionItems");
        if (!productionItems.itemConfig) {
            FieldScope s(ctx, "itemConfig");
            ctx.Fail("a blueprint makes an item");
        }
        AtLeast(ctx, "number", productionItems.number, 1);
    }
    // Zero passes as a price; just values below it are warned about.
    if (exchangeInfo.needRuneCoin < 0) {
        FieldScope e(ctx, "exchangeInfo");
        FieldScope s(ctx, "needRuneCoin");
        ctx.Warn("a negative price pays the buyer");
    }
}
