/*
 * Computes the Moli of a stack from its item's configuration and writes it as one line of text.
 * The smelting total uses the same MoliOf, so it agrees with the lines shown.
 */
#include "screens/MoliInfoGrid.h"

#include "GameConfig/ItemConfig.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelUtilities.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(MoliInfoGrid);

// An item with a Moli of 2.5 and a count of 4 gives 10.
float MoliInfoGrid::MoliOf(const HoldItem& item) {
    auto config = LevelUtilities::FindItemConfig(item.itemConfigID);
    if (!config) return 0.0f;
    return config->itemGameAttribute.Moli.currentValue * static_cast<float>(item.itemNumber);
}

void MoliInfoGrid::InitGrid(const HoldItem& item) {
    auto config = LevelUtilities::FindItemConfig(item.itemConfigID);
    // For an unknown item the line shows the raw key as its name and 0 as its yield.
    if (engine::TextLabel* t = moliInfo.Get())
        t->SetText(fmt::format(fmt::runtime("{0}个{1} 可熔炼出{2}魔力"), item.itemNumber,
                               config ? config->itemName : item.itemConfigID, engine::FormatGeneral(MoliOf(item))));
}
