#pragma once
// One line of the smelting screen: a stack in the smelting slots and the Moli it yields.
#include "engine/data/Fields.h"
#include "data/HoldItem.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

class MoliInfoGrid : public engine::Component {
public:
    engine::Handle<engine::TextLabel> moliInfo;

    void Reflect(engine::Fields& f) override { f("moliInfo", moliInfo); }
    void InitGrid(const HoldItem& item);
    // The stack's Moli: its item's Moli (configuration) times its count; 0 for an unknown item.
    static float MoliOf(const HoldItem& item);
};
