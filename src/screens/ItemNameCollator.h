#pragma once
// Compares item names in the order a Chinese reader expects (pinyin for Chinese, then the rest).
#include <string>

class ItemNameCollator {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int Compare(const std::string& a, const std::string& b);
};
