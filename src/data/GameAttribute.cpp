#include "data/GameAttribute.h"

#include <cstring>

namespace {

// Equal floats (0 and -0 included) hash alike: the bit pattern, with -0 folded onto 0.
uint32_t FloatHash(float v) {
    if (v == 0.0f) return 0;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// h * 397 ^ next, in wrapping 32-bit arithmetic.
uint32_t Combine(uint32_t h, uint32_t next) { return (h * 397u) ^ next; }

}  // namespace

void GameAttribute::Value::Add(const Value& value) {
    currentValue += value.currentValue;
    maximumValue += value.maximumValue;
    if (currentValue > maximumValue) currentValue = maximumValue;
}

void GameAttribute::Value::Subtract(const Value& value) {
    currentValue -= value.currentValue;
    maximumValue -= value.maximumValue;
    if (currentValue < 0.0f) currentValue = 0.0f;
    if (maximumValue < 0.0f) maximumValue = 0.0f;
}

void GameAttribute::Value::AddCurrentValue(float value) {
    currentValue += value;
    if (currentValue > maximumValue) currentValue = maximumValue;
}

int32_t GameAttribute::Value::GetHashCode() const {
    return static_cast<int32_t>(Combine(FloatHash(currentValue), FloatHash(maximumValue)));
}

// ---- ElementAffinity ----

const std::array<GameAttribute::ElementAffinity::Entry, 11>& GameAttribute::ElementAffinity::Entries() {
    using E = ElementAffinity;
    static const std::array<Entry, 11> entries = {{
        {"FireAffinity", &E::FireAffinity},
        {"WaterAffinity", &E::WaterAffinity},
        {"WindAffinity", &E::WindAffinity},
        {"EarthAffinity", &E::EarthAffinity},
        {"LightAffinity", &E::LightAffinity},
        {"DarkAffinity", &E::DarkAffinity},
        {"LifeAffinity", &E::LifeAffinity},
        {"DeathAffinity", &E::DeathAffinity},
        {"LightningAffinity", &E::LightningAffinity},
        {"IceAffinity", &E::IceAffinity},
        {"MetalAffinity", &E::MetalAffinity},
    }};
    return entries;
}

void GameAttribute::ElementAffinity::Add(const ElementAffinity& other) {
    for (const auto& e : Entries()) (this->*e.member).Add(other.*e.member);
}

void GameAttribute::ElementAffinity::Subtract(const ElementAffinity& other) {
    for (const auto& e : Entries()) (this->*e.member).Subtract(other.*e.member);
}

void GameAttribute::ElementAffinity::SetValueColor(const ElementAffinity& colors) {
    for (const auto& e : Entries()) (this->*e.member).valueColor = (colors.*e.member).valueColor;
}

GameAttribute::ElementAffinity GameAttribute::ElementAffinity::Clone() const {
    ElementAffinity out;
    for (const auto& e : Entries()) out.*e.member = (this->*e.member).Clone();
    return out;
}

bool GameAttribute::ElementAffinity::Equals(const ElementAffinity& other) const {
    for (const auto& e : Entries())
        if (!(this->*e.member).Equals(other.*e.member)) return false;
    return true;
}

int32_t GameAttribute::ElementAffinity::GetHashCode() const {
    const auto& entries = Entries();
    uint32_t h = static_cast<uint32_t>((this->*entries[0].member).GetHashCode());
    for (size_t i = 1; i < entries.size(); ++i)
        h = Combine(h, static_cast<uint32_t>((this->*entries[i].member).GetHashCode()));
    return static_cast<int32_t>(h);
}

void GameAttribute::ElementAffinity::Reflect(engine::Fields& f) {
    for (const auto& e : Entries()) f(e.name.data(), this->*e.member);
}

GameAttribute::EquipAttribute GameAttribute::EquipAttribute::Clone() const {
    EquipAttribute out;
    out.Durability = Durability.Clone();
    return out;
}

// ---- GameAttribute ----

const std::array<GameAttribute::Entry, 9>& GameAttribute::Entries() {
    using G = GameAttribute;
    static const std::array<Entry, 9> entries = {{
        {"Attack", &G::Attack},
        {"Defense", &G::Defense},
        {"HP", &G::HP},
        {"Moli", &G::Moli},
        {"Enengy", &G::Enengy},
        {"Satiety", &G::Satiety},
        {"SafeValue", &G::SafeValue},
        {"Speed", &G::Speed},
        {"Age", &G::Age},
    }};
    return entries;
}

void GameAttribute::Add(const GameAttribute& other) {
    for (const auto& e : Entries()) (this->*e.member).Add(other.*e.member);
    elementAffinity.Add(other.elementAffinity);
    equipAttribute.Add(other.equipAttribute);
}

void GameAttribute::Subtract(const GameAttribute& other) {
    for (const auto& e : Entries()) (this->*e.member).Subtract(other.*e.member);
    elementAffinity.Subtract(other.elementAffinity);
    equipAttribute.Subtract(other.equipAttribute);
}

void GameAttribute::SetValueColor(const GameAttribute& colors) {
    for (const auto& e : Entries()) (this->*e.member).valueColor = (colors.*e.member).valueColor;
    elementAffinity.SetValueColor(colors.elementAffinity);
    equipAttribute.SetValueColor(colors.equipAttribute);
}

GameAttribute GameAttribute::Clone() const {
    GameAttribute out;
    for (const auto& e : Entries()) out.*e.member = (this->*e.member).Clone();
    out.elementAffinity = elementAffinity.Clone();
    out.equipAttribute = equipAttribute.Clone();
    return out;
}

bool GameAttribute::Equals(const GameAttribute& other) const {
    for (const auto& e : Entries())
        if (!(this->*e.member).Equals(other.*e.member)) return false;
    return elementAffinity.Equals(other.elementAffinity) && equipAttribute.Equals(other.equipAttribute);
}

int32_t GameAttribute::GetHashCode() const {
    const auto& entries = Entries();
    uint32_t h = static_cast<uint32_t>((this->*entries[0].member).GetHashCode());
    for (size_t i = 1; i < entries.size(); ++i)
        h = Combine(h, static_cast<uint32_t>((this->*entries[i].member).GetHashCode()));
    h = Combine(h, static_cast<uint32_t>(elementAffinity.GetHashCode()));
    h = Combine(h, static_cast<uint32_t>(equipAttribute.GetHashCode()));
    return static_cast<int32_t>(h);
}

void GameAttribute::Reflect(engine::Fields& f) {
    for (const auto& e : Entries()) f(e.name.data(), this->*e.member);
    f("elementAffinity", elementAffinity);
    f("equipAttribute", equipAttribute);
}
