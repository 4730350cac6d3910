/*
 * Does the arithmetic, comparison, hashing and JSON storage of attribute records by walking tables
 * that pair a name with a member pointer. An operation on a record runs on its nine direct entries
 * through Value, then on the affinity and equipment sub-records. A table row is therefore what
 * brings a member into these walks, and row order shapes the hash. FieldWrite drops default
 * entries, while FieldRead visits only the keys that are present, so the two fit together when the
 * target starts as a default record.
 */
#include "data/GameAttribute.h"

#include <cstring>

namespace {

// Equal floats (0 and -0 included) hash alike: the bit pattern, with -0 folded onto 0.
uint32_t FloatHash(float v) {
    if (v == 0.0f) return 0;
    uint32_t bits;
    // Copying the bytes gets at the bits without the aliasing violation of reading a float through
    // an integer pointer.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// h * 397 ^ next, in wrapping 32-bit arithmetic.
uint32_t Combine(uint32_t h, uint32_t next) { return (h * 397u) ^ next; }

}  // namespace

void GameAttribute::Value::Add(const Value& value) {
    currentValue += value.currentValue;
    maximumValue += value.maximumValue;
    // Runs after both sums, so the new maximum is the limit: 90/100 plus 30/10 makes 120/110 and
    // ends at 110/110. A negative maximum in the bonus can pull the current value down too:
    // 100/100 plus 0/-20 ends at 80/80.
    if (currentValue > maximumValue) currentValue = maximumValue;
}

void GameAttribute::Value::Subtract(const Value& value) {
    currentValue -= value.currentValue;
    maximumValue -= value.maximumValue;
    // Each floor works on its own number: 50/100 minus 10/80 leaves 40/20. Subtracting also need
    // not undo an earlier Add that hit the limit: 90/100 plus 30/10 is 110/110, and taking 30/10
    // off again gives 80/100.
    if (currentValue < 0.0f) currentValue = 0.0f;
    if (maximumValue < 0.0f) maximumValue = 0.0f;
}

void GameAttribute::Value::AddCurrentValue(float value) {
    currentValue += value;
    if (currentValue > maximumValue) currentValue = maximumValue;
}

// Leaves the colour out, as Equals does, so two values that compare equal also hash equal.
int32_t GameAttribute::Value::GetHashCode() const {
    return static_cast<int32_t>(Combine(FloatHash(currentValue), FloatHash(maximumValue)));
}

// ---- ElementAffinity ----

const std::array<GameAttribute::ElementAffinity::Entry, 11>& GameAttribute::ElementAffinity::Entries() {
    using E = ElementAffinity;
    // Holds pointers to members rather than to one object's fields, so a single table, built on
    // the first call, serves all records. Reordering rows changes hash results and the order of
    // listings.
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

// Goes through Value::Clone, which resets the colour; plain assignment of the record would keep
// it.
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
    // The first entry seeds the hash and each later one is folded in after a multiplication by
    // 397, so position matters as well as content. The sums stay unsigned because signed overflow
    // would be undefined.
    uint32_t h = static_cast<uint32_t>((this->*entries[0].member).GetHashCode());
    for (size_t i = 1; i < entries.size(); ++i)
        h = Combine(h, static_cast<uint32_t>((this->*entries[i].member).GetHashCode()));
    return static_cast<int32_t>(h);
}

void GameAttribute::ElementAffinity::Reflect(engine::Fields& f) {
    // The names are views of whole string literals, so data() ends in a null character and can be
    // passed without a length.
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
    // The two sub-records are not of type Value and cannot be rows here, which is why the methods
    // below handle them separately after the loop.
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

// Floats are compared exactly, so a NaN in any number makes a record unequal even to itself.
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
    // Folds in the same two parts that Equals checks after the entries, keeping equal records at
    // equal hashes.
    h = Combine(h, static_cast<uint32_t>(elementAffinity.GetHashCode()));
    h = Combine(h, static_cast<uint32_t>(equipAttribute.GetHashCode()));
    return static_cast<int32_t>(h);
}

void GameAttribute::Reflect(engine::Fields& f) {
    for (const auto& e : Entries()) f(e.name.data(), this->*e.member);
    f("elementAffinity", elementAffinity);
    f("equipAttribute", equipAttribute);
}

// ---- stored form ----

namespace {

// Checks the colour as well, unlike Equals: a 0/0 value with a colour set is not default and is
// still stored.
bool IsDefault(const GameAttribute::Value& v) {
    return v.currentValue == 0.0f && v.maximumValue == 0.0f && v.valueColor == glm::vec4(0.0f);
}

void WriteValue(engine::Json& j, const GameAttribute::Value& v, engine::FieldContext& ctx) {
    j = engine::Json::object();
    engine::Fields::Write(j["currentValue"], v.currentValue, ctx);
    engine::Fields::Write(j["maximumValue"], v.maximumValue, ctx);
    if (v.valueColor != glm::vec4(0.0f)) engine::Fields::Write(j["valueColor"], v.valueColor, ctx);
}

// Errors name the field path through the context's stack.
struct At {
    engine::FieldContext& ctx;
    size_t pushed = 0;
    // Pushes the path parts, and the destructor pops exactly as many, so an early return also
    // restores the stack. Empty parts are skipped and not counted: with no group, the path {"",
    // "HP"} pushes only "HP".
    At(engine::FieldContext& c, std::initializer_list<std::string_view> path) : ctx(c) {
        for (auto p : path)
            if (!p.empty()) ctx.stack.emplace_back(p), ++pushed;
    }
    ~At() {
        for (size_t i = 0; i < pushed; ++i) ctx.stack.pop_back();
    }
};

// Accepts a partial record: a missing number or colour leaves that member of v as it was, and a j
// that is not an object leaves v untouched.
void ReadValue(const engine::Json& j, GameAttribute::Value& v, engine::FieldContext& ctx, std::string_view entry,
               std::string_view group = {}) {
    At at(ctx, {group, entry});
    if (!j.is_object()) return engine::detail::TypeError(ctx, "a record", j);
    for (auto [name, out] : {std::pair{"currentValue", &v.currentValue}, std::pair{"maximumValue", &v.maximumValue}}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        // Lives for one pass of the loop, so "currentValue" is off the stack before "maximumValue"
        // goes on.
        At field(ctx, {name});
        engine::Fields::Read(*it, *out, ctx);
    }
    auto c = j.find("valueColor");
    if (c == j.end()) return;
    At field(ctx, {"valueColor"});
    engine::Fields::Read(*c, v.valueColor, ctx);
}

}  // namespace

void FieldWrite(engine::Json& j, const GameAttribute& a, engine::FieldContext& ctx) {
    j = engine::Json::object();
    // The test comes before j[...], because indexing with a new key inserts it and would leave an
    // entry behind for a default value.
    for (const auto& e : GameAttribute::Entries())
        if (!IsDefault(a.*e.member)) WriteValue(j[e.name.data()], a.*e.member, ctx);
    // Both sub-records are written even when nothing is in them: an all-default record becomes
    // {"elementAffinity":{},"equipAttribute":{}}.
    engine::Json& affinity = j["elementAffinity"];
    affinity = engine::Json::object();
    for (const auto& e : GameAttribute::ElementAffinity::Entries())
        if (!IsDefault(a.elementAffinity.*e.member)) WriteValue(affinity[e.name.data()], a.elementAffinity.*e.member, ctx);
    engine::Json& equip = j["equipAttribute"];
    equip = engine::Json::object();
    if (!IsDefault(a.equipAttribute.Durability)) WriteValue(equip["Durability"], a.equipAttribute.Durability, ctx);
}

void FieldRead(const engine::Json& j, GameAttribute& a, engine::FieldContext& ctx) {
    if (!j.is_object()) return engine::detail::TypeError(ctx, "a record", j);
    // Driven by the stored keys rather than by the table, which is how unknown names get noticed.
    // An entry without a key keeps whatever a already held, so reading into a used record mixes
    // old and new values.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "elementAffinity") {
            if (!it->is_object()) {
                At at(ctx, {"elementAffinity"});
                engine::detail::TypeError(ctx, "a record", *it);
                // When TypeError returns, only this sub-record is skipped and the remaining keys
                // are still read.
                continue;
            }
            for (auto e = it->begin(); e != it->end(); ++e) {
                bool known = false;
                for (const auto& entry : GameAttribute::ElementAffinity::Entries()) {
                    if (entry.name != e.key()) continue;
                    // The entry name is passed before the group, but ReadValue pushes the group
                    // first, giving elementAffinity and then FireAffinity.
                    ReadValue(*e, a.elementAffinity.*entry.member, ctx, entry.name, "elementAffinity");
                    known = true;
                    break;
                }
                // The group is spelled out in the message because no At has put it on the
                // context's stack at this point.
                if (!known) ctx.Warn("unknown field 'elementAffinity." + e.key() + "'");
            }
        } else if (key == "equipAttribute") {
            if (!it->is_object()) {
                At at(ctx, {"equipAttribute"});
                engine::detail::TypeError(ctx, "a record", *it);
                continue;
            }
            for (auto e = it->begin(); e != it->end(); ++e) {
                if (e.key() == "Durability") ReadValue(*e, a.equipAttribute.Durability, ctx, "Durability", "equipAttribute");
                else ctx.Warn("unknown field 'equipAttribute." + e.key() + "'");
            }
        } else {
            bool known = false;
            for (const auto& entry : GameAttribute::Entries()) {
                if (entry.name != key) continue;
                ReadValue(*it, a.*entry.member, ctx, entry.name);
                known = true;
                break;
            }
            if (!known) ctx.Warn("unknown field '" + key + "'");
        }
    }
}
