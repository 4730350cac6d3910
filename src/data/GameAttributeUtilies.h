#pragma once
// Helpers over attribute records: making entries, fill fractions and the non-zero listings with Chinese
// labels that the information panels and floating texts show.
#include "data/GameAttribute.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameAttributeUtilies {
public:
    static GameAttribute::Value SetValue(float val);
    // Current is the smaller of the two.
    static GameAttribute::Value SetValue(float currentValue, float maximumValue);
    // The fill fraction of a bar, always within 0..1; 0 when the maximum is 0 or less.
    static float GetValuePercent(const GameAttribute::Value& value);

    // One line "label: current / max\n" per entry whose current or maximum is above 0, in declaration
    // order, descending into the sub-records. None (and "GameAttribute is NULL" logged) for no record.
    static std::optional<std::vector<std::string>> GetNonZeroPropertiesAsString(const GameAttribute* attribute);
    static std::optional<std::vector<std::string>> GetNonZeroPropertiesAsString(const GameAttribute::ElementAffinity* a);
    static std::optional<std::vector<std::string>> GetNonZeroPropertiesAsString(const GameAttribute::EquipAttribute* a);
    // The same entries, colours included.
    static std::optional<std::vector<GameAttribute::Value>> GetNonZeroPropertiesAsValue(const GameAttribute* attribute);
    static std::optional<std::vector<GameAttribute::Value>> GetNonZeroPropertiesAsValue(
        const GameAttribute::ElementAffinity* a);
    static std::optional<std::vector<GameAttribute::Value>> GetNonZeroPropertiesAsValue(
        const GameAttribute::EquipAttribute* a);

    // The Chinese label of an entry or sub-record by field name; any other name answers itself.
    static std::string GetFieldLabel(std::string_view field);

    // Every value with its raw field name, zero or not; descends into the affinities only.
    static std::optional<std::vector<std::string>> GetPropertyValuesAsString(const GameAttribute* attribute);
    // "{name}当前值变动: {n}\n" / "{name}最大值变动: {n}\n" for non-zero numbers; affinities included.
    static std::string CheckNonZeroValues(const GameAttribute* attribute);

    // Shortest general form of a number: 100 -> "100", 2.5 -> "2.5".
    static std::string FormatNumber(float v);
};
