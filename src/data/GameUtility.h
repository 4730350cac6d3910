#pragma once
// Small text and id helpers of the game.
#include <string>

class GameUtility {
public:
    // A new random GUID, 36 characters in the 8-4-4-4-12 lowercase form.
    static std::string GenerateUniqueId();
    // 0 "无", 1 "金", 2 "木", 3 "水", 4 "火", 5 "土"; anything else "NULL".
    static std::string WuXingAttributeToString(int index);
    // 0 "凡品" to 5 "五品"; anything else "NULL".
    static std::string QualityToString(int index);
};
