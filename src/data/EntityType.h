#pragma once
// Kinds of world entity. 掉落物 is 101, not 6: stored data and templates carry the number.
#include <string>

enum class EntityType { 建筑 = 0, 植物 = 1, NPC = 2, 动物 = 3, 矿物 = 4, 怪物 = 5, 掉落物 = 101 };

// The member name as text; an unknown value answers its number.
std::string EntityTypeName(EntityType type);
// True for the seven declared values (data files may hold any number).
bool IsKnownEntityType(EntityType type);
inline bool FieldEnumValid(EntityType type) { return IsKnownEntityType(type); }
