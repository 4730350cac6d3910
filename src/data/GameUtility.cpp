/*
 * Hands out ids and turns an index into a fixed label; the bounds are tested before the cast, so
 * index 6 or -1 gives "NULL" instead of reading outside the table.
 */
#include "data/GameUtility.h"

#include "engine/core/Guid.h"

#include <array>

std::string GameUtility::GenerateUniqueId() { return engine::NewGuid(); }

std::string GameUtility::WuXingAttributeToString(int index) {
    static const std::array<const char*, 6> names = {"无", "金", "木", "水", "火", "土"};
    return index >= 0 && index < 6 ? names[static_cast<size_t>(index)] : "NULL";
}

std::string GameUtility::QualityToString(int index) {
    static const std::array<const char*, 6> names = {"凡品", "一品", "二品", "三品", "四品", "五品"};
    return index >= 0 && index < 6 ? names[static_cast<size_t>(index)] : "NULL";
}
