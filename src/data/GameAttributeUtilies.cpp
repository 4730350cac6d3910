/*
 * Turns attribute records into readable lines and value lists, and builds capped values and fill
 * fractions. The listings walk the nine direct entries first and the affinities next, in table
 * order, with durability last where it is included. The functions that return an optional log an
 * error and give nullopt for a null record, so callers must check before using the list. Numbers
 * in the text pass through one formatter, and labels come from one lookup table.
 */
#include "data/GameAttributeUtilies.h"

#include "engine/core/Text.h"

#include "engine/core/Log.h"

#include <unordered_map>

namespace {

using Value = GameAttribute::Value;

// One number above 0 is enough: 0/100 is listed, while 0/0 and -5/0 are not.
bool NonZero(const Value& v) { return v.currentValue > 0.0f || v.maximumValue > 0.0f; }

// The line break is part of the string, so callers can join lines without adding a separator.
std::string Line(std::string_view name, const Value& v) {
    return GameAttributeUtilies::GetFieldLabel(name) + ": " + GameAttributeUtilies::FormatNumber(v.currentValue) +
           " / " + GameAttributeUtilies::FormatNumber(v.maximumValue) + "\n";
}

void ListStrings(const GameAttribute::ElementAffinity& a, std::vector<std::string>& out) {
    for (const auto& e : GameAttribute::ElementAffinity::Entries())
        if (NonZero(a.*e.member)) out.push_back(Line(e.name, a.*e.member));
}

void ListStrings(const GameAttribute::EquipAttribute& a, std::vector<std::string>& out) {
    if (NonZero(a.Durability)) out.push_back(Line("Durability", a.Durability));
}

void ListValues(const GameAttribute::ElementAffinity& a, std::vector<Value>& out) {
    for (const auto& e : GameAttribute::ElementAffinity::Entries())
        if (NonZero(a.*e.member)) out.push_back(a.*e.member);
}

void ListValues(const GameAttribute::EquipAttribute& a, std::vector<Value>& out) {
    if (NonZero(a.Durability)) out.push_back(a.Durability);
}

}  // namespace

GameAttribute::Value GameAttributeUtilies::SetValue(float val) { return Value(val, val); }

GameAttribute::Value GameAttributeUtilies::SetValue(float currentValue, float maximumValue) {
    // Caps the current value at the maximum: 120 and 100 give 100/100. There is no floor, so -5
    // and 100 stay -5/100. A NaN current value fails the comparison and becomes the maximum.
    return Value(currentValue < maximumValue ? currentValue : maximumValue, maximumValue);
}

float GameAttributeUtilies::GetValuePercent(const GameAttribute::Value& value) {
    // The negated test also catches a NaN maximum, and it keeps zero and negative divisors away
    // from the division below.
    if (!(value.maximumValue > 0.0f)) return 0.0f;
    float p = value.currentValue / value.maximumValue;
    if (!(p > 0.0f)) return 0.0f;  // NaN lands here too
    // The result is a fraction from 0 to 1: 25/100 gives 0.25. Value::Subtract can leave the
    // current value above the maximum, and 40/20 would give 2 without this cap.
    return p > 1.0f ? 1.0f : p;
}

std::optional<std::vector<std::string>> GameAttributeUtilies::GetNonZeroPropertiesAsString(const GameAttribute* a) {
    if (a == nullptr) {
        engine::Log::Error("GameAttribute is NULL");
        return std::nullopt;
    }
    // An empty list means the record exists but has no positive entry, which is different from
    // nullopt.
    std::vector<std::string> out;
    for (const auto& e : GameAttribute::Entries())
        if (NonZero(a->*e.member)) out.push_back(Line(e.name, a->*e.member));
    ListStrings(a->elementAffinity, out);
    ListStrings(a->equipAttribute, out);
    return out;
}

namespace {

// The non-zero entries of a sub-record, or none (logged) for a missing one.
template <class Out, class Sub, class List>
std::optional<std::vector<Out>> SubRecordList(const Sub* a, List list) {
    if (a == nullptr) {
        engine::Log::Error("GameAttribute is NULL");
        return std::nullopt;
    }
    std::vector<Out> out;
    list(*a, out);
    return out;
}

template <class Sub>
std::optional<std::vector<std::string>> SubRecordStrings(const Sub* a) {
    // The lambda lets the compiler pick the ListStrings overload from Sub; the bare overloaded
    // name could not be deduced as the List argument.
    return SubRecordList<std::string>(a, [](const Sub& s, std::vector<std::string>& out) { ListStrings(s, out); });
}

template <class Sub>
std::optional<std::vector<GameAttribute::Value>> SubRecordValues(const Sub* a) {
    return SubRecordList<GameAttribute::Value>(a, [](const Sub& s, std::vector<GameAttribute::Value>& out) { ListValues(s, out); });
}

}  // namespace

std::optional<std::vector<std::string>> GameAttributeUtilies::GetNonZeroPropertiesAsString(
    const GameAttribute::ElementAffinity* a) {
    return SubRecordStrings(a);
}

std::optional<std::vector<std::string>> GameAttributeUtilies::GetNonZeroPropertiesAsString(
    const GameAttribute::EquipAttribute* a) {
    return SubRecordStrings(a);
}

std::optional<std::vector<GameAttribute::Value>> GameAttributeUtilies::GetNonZeroPropertiesAsValue(
    const GameAttribute* a) {
    if (a == nullptr) {
        engine::Log::Error("GameAttribute is NULL");
        return std::nullopt;
    }
    // Uses the same filter and order as the text version, so item i here belongs to line i there.
    // The names are not returned, and the copies keep their colour because push_back copies the
    // whole Value.
    std::vector<Value> out;
    for (const auto& e : GameAttribute::Entries())
        if (NonZero(a->*e.member)) out.push_back(a->*e.member);
    ListValues(a->elementAffinity, out);
    ListValues(a->equipAttribute, out);
    return out;
}

std::optional<std::vector<GameAttribute::Value>> GameAttributeUtilies::GetNonZeroPropertiesAsValue(
    const GameAttribute::ElementAffinity* a) {
    return SubRecordValues(a);
}

std::optional<std::vector<GameAttribute::Value>> GameAttributeUtilies::GetNonZeroPropertiesAsValue(
    const GameAttribute::EquipAttribute* a) {
    return SubRecordValues(a);
}

std::string GameAttributeUtilies::GetFieldLabel(std::string_view field) {
    // Built once, on the first call. Keys and labels are views of string literals, so they stay
    // valid for the life of the program and a lookup needs no temporary string.
    static const std::unordered_map<std::string_view, std::string_view> labels = {
        {"Attack", "攻击力"},
        {"Defense", "防御力"},
        {"HP", "生命值"},
        {"Moli", "魔力值"},
        {"Enengy", "精力值"},
        {"Satiety", "饱食度"},
        {"SafeValue", "安全值"},
        {"Speed", "移速"},
        {"Age", "年龄"},
        {"elementAffinity", "元素亲和度"},
        {"equipAttribute", "装备属性"},
        {"FireAffinity", "火元素亲和度"},
        {"WaterAffinity", "水元素亲和度"},
        {"WindAffinity", "风元素亲和度"},
        {"EarthAffinity", "土元素亲和度"},
        {"LightAffinity", "光元素亲和度"},
        {"DarkAffinity", "暗元素亲和度"},
        {"LifeAffinity", "生命元素亲和度"},
        {"DeathAffinity", "死元素亲和度"},
        {"LightningAffinity", "雷电元素亲和度"},
        {"IceAffinity", "冰雪元素亲和度"},
        {"MetalAffinity", "金属元素亲和度"},
        {"Durability", "耐久度"},
    };
    auto it = labels.find(field);
    // A name without a label is returned unchanged, so a new attribute shows its field name until
    // it gets a row above.
    return std::string(it == labels.end() ? field : it->second);
}

std::optional<std::vector<std::string>> GameAttributeUtilies::GetPropertyValuesAsString(const GameAttribute* a) {
    if (a == nullptr) {
        engine::Log::Error("GameAttribute is NULL");
        return std::nullopt;
    }
    // Zero entries are kept, so the list has a fixed 20 lines, nine direct and eleven affinities,
    // with raw field names instead of labels.
    std::vector<std::string> out;
    auto line = [&](std::string_view name, const Value& v) {
        out.push_back(std::string(name) + ": " + FormatNumber(v.currentValue) + " / " + FormatNumber(v.maximumValue) +
                      "\n");
    };
    for (const auto& e : GameAttribute::Entries()) line(e.name, a->*e.member);
    for (const auto& e : GameAttribute::ElementAffinity::Entries()) line(e.name, a->elementAffinity.*e.member);
    return out;
}

// Reads the record as a set of changes and tests each number separately against 0, so losses show
// up as well: HP at -5/0 gives one line for the current value and none for the maximum. A null
// record gives the same empty string as a record without changes, and nothing is logged.
std::string GameAttributeUtilies::CheckNonZeroValues(const GameAttribute* a) {
    if (a == nullptr) return {};
    std::string out;
    auto check = [&](std::string_view name, const Value& v) {
        if (v.currentValue != 0.0f) out += std::string(name) + "当前值变动: " + FormatNumber(v.currentValue) + "\n";
        if (v.maximumValue != 0.0f) out += std::string(name) + "最大值变动: " + FormatNumber(v.maximumValue) + "\n";
    };
    for (const auto& e : GameAttribute::Entries()) check(e.name, a->*e.member);
    for (const auto& e : GameAttribute::ElementAffinity::Entries()) check(e.name, a->elementAffinity.*e.member);
    return out;
}

// The text built in this namespace gets its numbers here, so changing this format changes all
// those lines together.
std::string GameAttributeUtilies::FormatNumber(float v) { return engine::FormatGeneral(v); }
