/*
 * Builds the texts and item details that a bag screen shows and writes them into labels passed by
 * the caller. Nothing is kept between calls, so a screen has to call again once the coins or the
 * stack have changed.
 */
#include "screens/BagPanels.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/SkillConfig.h"
#include "data/GameAttributeUtilies.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Text.h"
#include "ui/ItemGrid.h"

#include <fmt/format.h>

namespace {
void SetText(engine::TextLabel* label, const std::string& text) {
    // A screen may lack one of the labels; its text is then dropped and the others are still
    // written.
    if (label) label->SetText(text);
}
}  // namespace

void BagPanels::WriteCoins(const ArchiveData::PlayerData& p, engine::TextLabel* copperCoin, engine::TextLabel* sliverCoin,
                           engine::TextLabel* goldCoin, engine::TextLabel* magicCoin, engine::TextLabel* runeCoin) {
    SetText(copperCoin, fmt::format(fmt::runtime("铜币：{0}"), p._CopperCoin));
    SetText(sliverCoin, fmt::format(fmt::runtime("银币：{0}"), p._SliverCoin));
    SetText(goldCoin, fmt::format(fmt::runtime("金币：{0}"), p._GoldCoin));
    SetText(magicCoin, fmt::format(fmt::runtime("魔法币：{0}"), p._MagicCoin));
    SetText(runeCoin, fmt::format(fmt::runtime("符文币：{0}"), p._RuneCoin));
}

std::string BagPanels::MoliText(float moliTotal) {
    return "当前魔力值总合：" + engine::FormatGeneral(moliTotal) + "\r\n" + "Tip：魔力值越高，越容易受到魔物袭击";
}

void BagPanels::ShowItem(const ItemGrid* cell, engine::TextLabel* itemName, engine::TextLabel* description) {
    // The group is dereferenced on the next line, so the pointer has to be checked first.
    if (cell == nullptr || !cell->itemConfig || cell->holdItemGroup == nullptr) return;
    const HoldItem* stack = HoldItemUtilities::GetHoldItem(*cell->holdItemGroup, cell->itemID);
    const ItemConfig& item = *cell->itemConfig;
    SetText(itemName, item.itemName);
    std::string text = item.itemDescriptions + "\n";
    // Attributes are read from the held stack, not from the item config. If the group has no such
    // stack, the text goes on without attribute lines.
    if (stack)
        if (auto lines = GameAttributeUtilies::GetNonZeroPropertiesAsString(&stack->gameAttribute))
            for (const auto& line : *lines) text += line;
    if (item.subSkillsConfig)
        text += "附属技能（" + item.subSkillsConfig->skillName + "）\n" + item.subSkillsConfig->skillDescription;
    SetText(description, text);
}
