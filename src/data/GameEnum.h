#pragma once
// The game's enumerations. Member names are the names designers and players see; their texts come from
// the tables below, next to the enums, so a name is written once.
#include <string>
#include <string_view>
#include <vector>

struct GameEnum {
    enum class ItemType { 材料 = 0, 装备 = 1, 图纸 = 2 };
    enum class EquipItemType {
        法杖 = 0, 斧 = 1, 镐 = 2, 长剑 = 3, 大剑 = 4, 短剑 = 5, 双刀 = 6,
        战锤 = 7, 弓箭 = 8, 弩 = 9, 小圆盾 = 10, 战斧 = 11, 武士刀 = 12, 魔法书 = 13
    };
    enum class Quality { 普通 = 0, 优秀 = 1, 稀有 = 2, 史诗 = 3, 传说 = 4, 神话 = 5 };
    enum class WorldArea { Level_0 = 0, Level_1 = 1, Level_2 = 2, Level_3 = 3, Level_4 = 4, Level_5 = 5 };

    GameEnum() = default;

    // Stored values outside these ranges are refused when read (tables are indexed by them).
    friend constexpr bool FieldEnumValid(ItemType v) { return v >= ItemType::材料 && v <= ItemType::图纸; }
    friend constexpr bool FieldEnumValid(EquipItemType v) { return v >= EquipItemType::法杖 && v <= EquipItemType::魔法书; }
    friend constexpr bool FieldEnumValid(Quality v) { return v >= Quality::普通 && v <= Quality::神话; }
    friend constexpr bool FieldEnumValid(WorldArea v) { return v >= WorldArea::Level_0 && v <= WorldArea::Level_5; }

    static constexpr int ItemTypeCount = 3;
    static constexpr int EquipItemTypeCount = 14;
    static constexpr int QualityCount = 6;
    static constexpr int WorldAreaCount = 6;

    // Member names in value order; an out-of-range value answers its number as text.
    static const std::vector<std::string_view>& ItemTypeNames();
    static const std::vector<std::string_view>& EquipItemTypeNames();
    static const std::vector<std::string_view>& QualityNames();
    static const std::vector<std::string_view>& WorldAreaNames();

    static std::string NameOf(ItemType v);
    static std::string NameOf(EquipItemType v);
    static std::string NameOf(Quality v);
    static std::string NameOf(WorldArea v);
};
