/*
 * Keeps one name table per enumeration, in value order, and turns a value into its name by
 * position, so adding or reordering an enum member means changing its table to match.
 */
#include "data/GameEnum.h"

namespace {

// Both bounds are tested before the cast to size_t, because a negative value would wrap to a huge
// index. With the 14 equipment names, 13 gives "魔法书" and 14 gives the text "14".
std::string NameIn(const std::vector<std::string_view>& names, int v) {
    if (v >= 0 && v < static_cast<int>(names.size())) return std::string(names[static_cast<size_t>(v)]);
    return std::to_string(v);
}

}  // namespace

const std::vector<std::string_view>& GameEnum::ItemTypeNames() {
    static const std::vector<std::string_view> names = {"材料", "装备", "图纸"};
    return names;
}

const std::vector<std::string_view>& GameEnum::EquipItemTypeNames() {
    static const std::vector<std::string_view> names = {"法杖", "斧",   "镐",   "长剑",   "大剑", "短剑",   "双刀",
                                                        "战锤", "弓箭", "弩",   "小圆盾", "战斧", "武士刀", "魔法书"};
    return names;
}

const std::vector<std::string_view>& GameEnum::QualityNames() {
    static const std::vector<std::string_view> names = {"普通", "优秀", "稀有", "史诗", "传说", "神话"};
    return names;
}

const std::vector<std::string_view>& GameEnum::WorldAreaNames() {
    static const std::vector<std::string_view> names = {"Level_0", "Level_1", "Level_2",
                                                        "Level_3", "Level_4", "Level_5"};
    return names;
}

std::string GameEnum::NameOf(ItemType v) { return NameIn(ItemTypeNames(), static_cast<int>(v)); }
std::string GameEnum::NameOf(EquipItemType v) { return NameIn(EquipItemTypeNames(), static_cast<int>(v)); }
std::string GameEnum::NameOf(Quality v) { return NameIn(QualityNames(), static_cast<int>(v)); }
std::string GameEnum::NameOf(WorldArea v) { return NameIn(WorldAreaNames(), static_cast<int>(v)); }
