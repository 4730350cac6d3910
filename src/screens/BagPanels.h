#pragma once
// What the tower's bag and the level's bag show alike: the five coin counts, the carried Moli with its
// warning, and the details of the item in a cell.
#include "data/ArchiveData.h"
#include "engine/ui/Graphics.h"

#include <string>

class ItemGrid;

class BagPanels {
public:
    static void WriteCoins(const ArchiveData::PlayerData& player, engine::TextLabel* copperCoin, engine::TextLabel* sliverCoin,
                           engine::TextLabel* goldCoin, engine::TextLabel* magicCoin, engine::TextLabel* runeCoin);
    static std::string MoliText(float moliTotal);
    // Name and description of the cell's stack; a cell without an item leaves both labels as they are.
    static void ShowItem(const ItemGrid* cell, engine::TextLabel* itemName, engine::TextLabel* description);
};
