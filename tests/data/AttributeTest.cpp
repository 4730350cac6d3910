/*
 * Checks the arithmetic, comparison, copying and text listing of game attributes. A Value pairs a
 * current number with a maximum and carries a colour that equality and hashing ignore. A
 * GameAttribute holds many Values, some of them inside the affinity and equipment sub-records, and
 * adding, comparing and cloning are expected to reach those too. The utility tests turn such a
 * record into lists or text in declaration order, and a null record gives a log line and no
 * result.
 */
#include "support/EngineFixture.h"

#include "data/GameAttribute.h"
#include "data/GameAttributeUtilies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Value = GameAttribute::Value;

namespace {

// One row of the arithmetic table: start is combined with other through Add when add is true,
// otherwise through Subtract, and must end as expected.
struct ValueCase {
    const char* name;
    Value start;
    Value other;
    bool add;
    Value expected;
};

TEST(GameAttributeValue, AddAndSubtractTable) {
    // Add caps the current value at the maximum (80 + 30 becomes 100) but sets no floor (10 - 30
    // gives -20). Subtract does the reverse: both numbers stop at 0, yet current is not capped, so
    // taking 200 from a maximum of 100 leaves 20 / 0.
    const ValueCase cases[] = {
        {"add current clamps to max", {80, 100}, {30, 0}, true, {100, 100}},
        {"add max raises ceiling", {80, 100}, {0, 50}, true, {80, 150}},
        {"negative bonus has no floor", {10, 100}, {-30, 0}, true, {-20, 100}},
        {"subtract floors current", {20, 100}, {50, 10}, false, {0, 90}},
        {"subtract leaves current above max", {20, 100}, {0, 200}, false, {20, 0}},
        {"subtract plain", {50, 100}, {10, 10}, false, {40, 90}},
    };
    for (const auto& c : cases) {
        Value v = c.start;
        if (c.add) v.Add(c.other); else v.Subtract(c.other);
        EXPECT_EQ(v.currentValue, c.expected.currentValue) << c.name;
        EXPECT_EQ(v.maximumValue, c.expected.maximumValue) << c.name;
    }
}

TEST(GameAttributeValue, AddCurrentValueCapsOnlyAbove) {
    Value v(90, 100);
    v.AddCurrentValue(25);
    EXPECT_EQ(v.currentValue, 100);
    // Starts from the capped 100, not from 115, so the result is 100 - 150 = -50.
    v.AddCurrentValue(-150);
    EXPECT_EQ(v.currentValue, -50);
}

TEST(GameAttributeValue, EqualityAndHashIgnoreColourAndSignOfZero) {
    Value a(5, 10), b(5, 10);
    b.valueColor = {1, 0, 0, 1};
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The two zeros compare equal but differ in their bits, so hashing the raw bits would break
    // the rule that equal values have equal hashes.
    Value z(0.0f, 0.0f), nz(-0.0f, -0.0f);
    EXPECT_TRUE(z.Equals(nz));
    EXPECT_EQ(z.GetHashCode(), nz.GetHashCode());
    EXPECT_FALSE(a.Equals(Value(5, 11)));
    EXPECT_EQ(Value(1, 2).Clone().valueColor, glm::vec4(0));
}

// Returns a new record on each call, so a test can alter one copy and compare it with an untouched
// one. Numbers are set at the top level and in both sub-records, which lets comparisons and clones
// be checked at each depth.
GameAttribute Sample() {
    GameAttribute a;
    a.HP = {80, 100};
    a.Attack = {5, 5};
    a.elementAffinity.FireAffinity = {0, 3};
    a.equipAttribute.Durability = {50, 80};
    return a;
}

TEST(GameAttributeRecord, AddWalksEveryEntryIncludingSubRecords) {
    GameAttribute a = Sample();
    GameAttribute bonus;
    bonus.HP = {30, 0};
    bonus.elementAffinity.IceAffinity = {2, 4};
    bonus.equipAttribute.Durability = {100, 0};
    // HP stops at 100 and Durability at 80, their own maximums. IceAffinity starts at 0 / 0 and
    // ends at 2 / 4, so the maximum must rise before the cap is applied; the other order would cut
    // the 2 back to 0.
    a.Add(bonus);
    EXPECT_EQ(a.HP.currentValue, 100);
    EXPECT_EQ(a.elementAffinity.IceAffinity.currentValue, 2);
    EXPECT_EQ(a.elementAffinity.IceAffinity.maximumValue, 4);
    EXPECT_EQ(a.equipAttribute.Durability.currentValue, 80);

    GameAttribute cost;
    cost.Attack = {10, 0};
    // 5 - 10 is floored at 0, and the maximum stays 5 because the cost has none.
    a.Subtract(cost);
    EXPECT_EQ(a.Attack.currentValue, 0);
    EXPECT_EQ(a.Attack.maximumValue, 5);
}

TEST(GameAttributeRecord, EqualityAndHash) {
    GameAttribute a = Sample(), b = Sample();
    GameAttribute colours;
    colours.HP.valueColor = {1, 0, 0, 1};
    colours.elementAffinity.FireAffinity.valueColor = {1, 0.5f, 0, 1};
    // Takes over colours only. The numbers in the source record are not those of Sample, so
    // copying them as well would break the equality checked below.
    b.SetValueColor(colours);
    EXPECT_EQ(b.HP.valueColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.HP.currentValue, 80);  // numbers untouched
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

    GameAttribute worn = Sample();
    // One point less in a nested entry is enough to make the records unequal.
    worn.equipAttribute.Durability.currentValue = 49;
    EXPECT_FALSE(a.Equals(worn));
    GameAttribute otherAffinity = Sample();
    otherAffinity.elementAffinity.MetalAffinity = {1, 1};
    EXPECT_FALSE(a.Equals(otherAffinity));
    // The pointer form answers false for null instead of reading through it.
    EXPECT_FALSE(a.Equals(static_cast<const GameAttribute*>(nullptr)));
}

TEST(GameAttributeRecord, CloneCopiesNumbersResetsColoursAndOwnsSubRecords) {
    GameAttribute a = Sample();
    a.HP.valueColor = {1, 1, 1, 1};
    a.elementAffinity.FireAffinity.valueColor = {1, 0, 0, 1};
    GameAttribute c = a.Clone();
    EXPECT_TRUE(c.Equals(a));
    EXPECT_EQ(c.HP.valueColor, glm::vec4(0));
    EXPECT_EQ(c.elementAffinity.FireAffinity.valueColor, glm::vec4(0));
    // If the clone shared its sub-records with a, the last two checks would read 9 and 1.
    c.elementAffinity.FireAffinity.currentValue = 9;
    c.equipAttribute.Durability.currentValue = 1;
    EXPECT_EQ(a.elementAffinity.FireAffinity.currentValue, 0);
    EXPECT_EQ(a.equipAttribute.Durability.currentValue, 50);
}

TEST(GameAttributeUtilies, SetValue) {
    Value capped = GameAttributeUtilies::SetValue(120, 100);
    EXPECT_EQ(capped.currentValue, 100);
    EXPECT_EQ(capped.maximumValue, 100);
    Value below = GameAttributeUtilies::SetValue(30, 100);
    EXPECT_EQ(below.currentValue, 30);
    // With a single argument the number serves as both current and maximum.
    Value same = GameAttributeUtilies::SetValue(7);
    EXPECT_EQ(same.currentValue, 7);
    EXPECT_EQ(same.maximumValue, 7);
}

TEST(GameAttributeUtilies, GetValuePercentIsAlwaysAFraction) {
    // NaN fails each ordered comparison, so a clamp built from < and > alone would let it through;
    // the expected answer is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Value v;
        float expected;
    } cases[] = {
        {{50, 100}, 0.5f}, {{100, 100}, 1.0f}, {{0, 100}, 0.0f},
        {{10, 0}, 0.0f},   // no maximum
        {{10, -5}, 0.0f},  // negative maximum
        {{150, 100}, 1.0f}, {{-20, 100}, 0.0f}, {{nan, 100}, 0.0f},
    };
    // Exact comparison is enough here: 50 / 100 is exactly 0.5, and the other answers are 0 or 1.
    for (const auto& c : cases) EXPECT_EQ(GameAttributeUtilies::GetValuePercent(c.v), c.expected);
}

TEST(GameAttributeUtilies, NonZeroListingInDeclarationOrder) {
    GameAttribute a;
    a.Attack = {5, 5};
    // Listed although its current value is 0, because a maximum above 0 is enough.
    a.elementAffinity.FireAffinity = {0, 3};
    a.Defense = {-1, 0};  // both at or below 0: skipped
    auto lines = GameAttributeUtilies::GetNonZeroPropertiesAsString(&a);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0], "攻击力: 5 / 5\n");
    EXPECT_EQ((*lines)[1], "火元素亲和度: 0 / 3\n");

    a.equipAttribute.Durability = {2.5f, 80};
    a.elementAffinity.FireAffinity.valueColor = {1, 0, 0, 1};
    auto values = GameAttributeUtilies::GetNonZeroPropertiesAsValue(&a);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 3u);
    // Attack comes first, so index 1 is the fire entry; unlike Clone, this listing keeps the
    // colour.
    EXPECT_EQ((*values)[1].valueColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(GameAttributeUtilies::GetNonZeroPropertiesAsString(&a)->back(), "耐久度: 2.5 / 80\n");
}

TEST(GameAttributeUtilies, AbsentRecordLogsAndAnswersNone) {
    engine::Log::SetConsole(false);
    engine::LogCapture log;
    EXPECT_FALSE(GameAttributeUtilies::GetNonZeroPropertiesAsString(static_cast<const GameAttribute*>(nullptr)));
    EXPECT_FALSE(GameAttributeUtilies::GetNonZeroPropertiesAsValue(static_cast<const GameAttribute*>(nullptr)));
    EXPECT_FALSE(GameAttributeUtilies::GetPropertyValuesAsString(nullptr));
    // Each of the three calls logs one line and returns an empty optional.
    EXPECT_EQ(log.Count("GameAttribute is NULL"), 3);
    engine::Log::SetConsole(true);
}

TEST(GameAttributeUtilies, LabelsAndRawListings) {
    const std::pair<const char*, const char*> labels[] = {
        {"Attack", "攻击力"}, {"Enengy", "精力值"}, {"SafeValue", "安全值"}, {"Speed", "移速"},
        {"elementAffinity", "元素亲和度"}, {"equipAttribute", "装备属性"}, {"LightningAffinity", "雷电元素亲和度"},
        {"IceAffinity", "冰雪元素亲和度"}, {"Durability", "耐久度"}, {"Unknown", "Unknown"},
    };
    // A field name without a label comes back unchanged, as "Unknown" does.
    for (const auto& [field, label] : labels) EXPECT_EQ(GameAttributeUtilies::GetFieldLabel(field), label);

    GameAttribute a;
    a.HP = {-3, 0};
    a.elementAffinity.WaterAffinity = {0, 2};
    a.equipAttribute.Durability = {5, 5};  // not descended into
    // Works per number and not per entry: the negative -3 is reported, while the 0 maximum of HP
    // and the 0 current of WaterAffinity are left out.
    EXPECT_EQ(GameAttributeUtilies::CheckNonZeroValues(&a), "HP当前值变动: -3\nWaterAffinity最大值变动: 2\n");
    auto all = GameAttributeUtilies::GetPropertyValuesAsString(&a);
    ASSERT_EQ(all->size(), 20u);  // nine values and eleven affinities, no durability
    // Zero entries are listed too, so the index follows declaration order, where HP is third.
    EXPECT_EQ((*all)[2], "HP: -3 / 0\n");
}

TEST(GameAttributeUtilies, GeneralNumberFormat) {
    // Whole numbers print without decimals and negative zero loses its sign. 1234567 keeps all its
    // digits, where a general format limited to six would give 1.23457e+06.
    const std::pair<float, const char*> cases[] = {{100, "100"}, {2.5f, "2.5"}, {0, "0"}, {-0.0f, "0"},
                                                   {0.1f, "0.1"}, {-3, "-3"}, {1234567, "1234567"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(GameAttributeUtilies::FormatNumber(v), text);
}

}  // namespace
