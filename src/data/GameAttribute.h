#pragma once
// The one record of numeric attributes: the player, monsters, item kinds and every owned stack carry one.
// Each entry pairs a current and a maximum value, so the record is a state, a bonus and a stat line alike.
#include "engine/data/Fields.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>

class GameAttribute {
public:
    struct Value {
        float currentValue = 0.0f;
        float maximumValue = 0.0f;
        glm::vec4 valueColor{0.0f, 0.0f, 0.0f, 0.0f};  // display only: arithmetic and equality ignore it

        Value() = default;
        Value(float current, float maximum) : currentValue(current), maximumValue(maximum) {}

        // Adds both numbers, then lowers the current value to the new maximum; no lower bound.
        void Add(const Value& value);
        // Subtracts both numbers and floors each at 0; the current value may stay above the maximum.
        void Subtract(const Value& value);
        // Adds to the current value, lowered to the maximum when it passes it; no lower bound.
        void AddCurrentValue(float value);
        // Same numbers, colour reset.
        Value Clone() const { return Value(currentValue, maximumValue); }
        bool Equals(const Value& other) const {
            return currentValue == other.currentValue && maximumValue == other.maximumValue;
        }
        bool operator==(const Value& other) const { return Equals(other); }
        int32_t GetHashCode() const;

        void Reflect(engine::Fields& f) {
            f("currentValue", currentValue);
            f("maximumValue", maximumValue);
            f("valueColor", valueColor);
        }
    };

    class ElementAffinity {
    public:
        Value FireAffinity, WaterAffinity, WindAffinity, EarthAffinity, LightAffinity, DarkAffinity, LifeAffinity,
            DeathAffinity, LightningAffinity, IceAffinity, MetalAffinity;

        struct Entry {
            std::string_view name;
            Value ElementAffinity::*member;
        };
        static const std::array<Entry, 11>& Entries();

        void Add(const ElementAffinity& other);
        void Subtract(const ElementAffinity& other);
        void SetValueColor(const ElementAffinity& colors);
        ElementAffinity Clone() const;
        bool Equals(const ElementAffinity& other) const;
        bool operator==(const ElementAffinity& other) const { return Equals(other); }
        int32_t GetHashCode() const;
        void Reflect(engine::Fields& f);
    };

    class EquipAttribute {
    public:
        Value Durability;

        void Add(const EquipAttribute& other) { Durability.Add(other.Durability); }
        void Subtract(const EquipAttribute& other) { Durability.Subtract(other.Durability); }
        void SetValueColor(const EquipAttribute& colors) { Durability.valueColor = colors.Durability.valueColor; }
        EquipAttribute Clone() const;
        bool Equals(const EquipAttribute& other) const { return Durability.Equals(other.Durability); }
        bool operator==(const EquipAttribute& other) const { return Equals(other); }
        int32_t GetHashCode() const { return Durability.GetHashCode(); }
        void Reflect(engine::Fields& f) { f("Durability", Durability); }
    };

    Value Attack, Defense, HP, Moli, Enengy, Satiety, SafeValue, Speed, Age;
    // Owned by value: no two records can share a sub-record, so wearing one stack never wears another.
    ElementAffinity elementAffinity;
    EquipAttribute equipAttribute;

    struct Entry {
        std::string_view name;
        Value GameAttribute::*member;
    };
    // The nine values in declaration order (the order of every walk and printout).
    static const std::array<Entry, 9>& Entries();

    void Add(const GameAttribute& other);
    void Subtract(const GameAttribute& other);
    // Copies every entry's colour from the template record; numbers untouched.
    void SetValueColor(const GameAttribute& colors);
    // Same numbers, every colour reset.
    GameAttribute Clone() const;
    bool Equals(const GameAttribute& other) const;
    // An absent record is never equal.
    bool Equals(const GameAttribute* other) const { return other != nullptr && Equals(*other); }
    bool operator==(const GameAttribute& other) const { return Equals(other); }
    int32_t GetHashCode() const;

    void Reflect(engine::Fields& f);
};

// Stored form: the record under its field names; entries still at their defaults (both numbers 0, no
// colour) and unset colours are left out and read back as defaults, which keeps item-heavy saves small
// and fast.
void FieldRead(const engine::Json& j, GameAttribute& value, engine::FieldContext& ctx);
void FieldWrite(engine::Json& j, const GameAttribute& value, engine::FieldContext& ctx);
