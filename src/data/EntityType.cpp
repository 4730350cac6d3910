/*
 * Turns entity kinds into text and tests whether a number is a declared kind.
 */
#include "data/EntityType.h"

std::string EntityTypeName(EntityType type) {
    switch (type) {
        case EntityType::建筑: return "建筑";
        case EntityType::植物: return "植物";
        case EntityType::NPC: return "NPC";
        case EntityType::动物: return "动物";
        case EntityType::矿物: return "矿物";
        case EntityType::怪物: return "怪物";
        case EntityType::掉落物: return "掉落物";
    }
    return std::to_string(static_cast<int>(type));
}

bool IsKnownEntityType(EntityType type) {
    int v = static_cast<int>(type);
    // 0 to 5 run without a gap and 101 stands apart, so 6 to 100 fail.
    return (v >= 0 && v <= 5) || v == 101;
}
