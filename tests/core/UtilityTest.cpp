/*
 * Checks the general helpers with small fixed inputs: text and number formatting, parsing, curve
 * maths, comparison of containers, random values and work on the scene tree. The plain tests need
 * no engine and call the helpers directly. Those on EngineTest create scene objects or use the
 * engine's random source, and run a frame where destruction is put off to its end. Several cases
 * pin down what a helper returns for bad input, so callers can count on that value.
 */
#include "support/EngineFixture.h"

#include "core/Utility.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/ui/UIRect.h"

#include <glm/gtx/norm.hpp>

using namespace engine;

namespace {

TEST(UtilityText, FormatSizeTable) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},          {1024, "1.00 KB"},
        {1536, "1.50 KB"},    {1048575, "1024.00 KB"},   {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"}, {5368709120LL, "5.00 GB"},
    };
    // The unit follows from the size before rounding: 1048575 is still below 1 MB, so it stays in
    // KB and rounds up to "1024.00 KB". The last size is 5 x 1024^3, too large for 32 bits.
    for (auto [size, text] : cases) EXPECT_EQ(Utility::StringRelate::FormatSize(size), text) << size;
}

TEST(UtilityText, NumberFormats) {
    EXPECT_EQ(FormatGeneral(100.0), "100");
    EXPECT_EQ(FormatGeneral(2.5), "2.5");
    EXPECT_EQ(FormatFixed(0.125, 2), "0.12");  // exact tie: to even
    // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(FormatFixed(2.5, 0), "2");
    EXPECT_EQ(FormatFixed(3.5, 0), "4");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    // Cuts at the first dot, not the last, so it is no way to strip just a file extension.
    EXPECT_EQ(Utility::StringRelate::RemoveDotAndFollowingCharacters("a.b.c"), "a");
    EXPECT_EQ(Utility::StringRelate::RemoveDotAndFollowingCharacters("abc"), "abc");
    EXPECT_EQ(Utility::RichString::GetColorString("文字", "#ff0000"), "<color=#ff0000>文字</color>");
    EXPECT_EQ(Utility::MathRelate::GetFloatDecimalCount(2.25f), 2);
    EXPECT_EQ(Utility::MathRelate::GetFloatDecimalCount(3.0f), 0);
    EXPECT_EQ(Utility::MathRelate::GetFloatDecimalCount(0.1f), 1);  // the float's own digits
    EXPECT_EQ(FormatGeneral(0.1f), "0.1");
}

// In the table no invalid text counts as blank, even the cut full-width space, which has two of
// that character's three bytes. "A\xff" "B" is split in two because a hex escape would otherwise
// take the B as one more digit.
TEST(UtilityText, Utf8ValidityAndBlankText) {
    const struct {
        const char* what;
        std::string text;
        bool valid, blank;
    } cases[] = {
        {"empty", "", true, true},
        {"ascii spaces", " \t\r\n", true, true},
        {"full-width spaces", "\u3000\u3000", true, true},
        {"other unicode spaces", "\u00a0\u2003\u2028\u202f\u205f", true, true},
        {"a name between spaces", "\u3000名\u3000", true, false},
        {"zero-width space is not white space", "\u200b", true, false},
        {"four-byte character", "\U0001F600", true, false},
        {"cut mid-character", "名\xe5\x90", false, false},
        {"stray continuation", "\x80", false, false},
        {"stray lead byte", "A\xff" "B", false, false},
        {"overlong slash", "\xc0\xaf", false, false},
        {"surrogate", "\xed\xa0\x80", false, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false, false},
        {"cut full-width space", "\xe3\x80", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::IsValidUtf8(c.text), c.valid) << c.what;
        EXPECT_EQ(engine::IsBlankText(c.text), c.blank) << c.what;
    }
}

TEST(UtilityParse, ColoursAndVectors) {
    LogCapture log;
    // Keeps the expected error messages off the console while LogCapture collects them. The checks
    // are all EXPECT, which do not return early, so the line that turns the console back on is
    // reached.
    Log::SetConsole(false);
    EXPECT_EQ(Utility::HexToColor("#FF8000"), Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(Utility::HexToColor("ff8000"), Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    // The three-digit short form is not accepted: it logs an error and gives opaque black. The
    // count of 1 below also shows that the two good calls before it logged nothing.
    EXPECT_EQ(Utility::HexToColor("fff"), Color(0, 0, 0, 1));
    EXPECT_EQ(log.Count("Invalid hex color format"), 1);
    EXPECT_EQ(Utility::ConfigRelate::ConvertString2Color("255,0,51"), Color(1, 0, 0.2f, 1));
    // A failed list of numbers gives opaque magenta, unlike the black of a failed hex colour, so
    // the two fallbacks must not be mixed up.
    EXPECT_EQ(Utility::ConfigRelate::ConvertString2Color("1,2"), Color(1, 0, 1, 1));
    EXPECT_TRUE(log.Contains("转换字符串： 1,2 成颜色失败"));
    EXPECT_EQ(Utility::ConfigRelate::ConvertString2Vector2("1.5,-2"), glm::vec2(1.5f, -2));
    EXPECT_EQ(Utility::ConfigRelate::ConvertString2Vector2("x"), glm::vec2(0));
    EXPECT_TRUE(log.Contains("转换字符串： x 成Vector2失败"));
    Log::SetConsole(true);
}

TEST(UtilityMath, CurvesAndRanges) {
    glm::vec3 a(0), b(10, 0, 0), c(5, 10, 0);
    // The control point goes between start and end. At t = 0.5 the weights are 0.25, 0.5 and 0.25,
    // so x = 0.5 x 5 + 0.25 x 10 = 5 and y = 0.5 x 10 = 5.
    EXPECT_EQ(Utility::MathRelate::GetBezierPoint(0.5f, a, c, b), glm::vec3(5, 5, 0));
    EXPECT_EQ(Utility::MathRelate::Parabola(a, b, 2.0f, 0.5f), glm::vec3(5, 2, 0));
    // An input beyond the source range is clamped: 15 in 0..10 gives 100, not 150.
    EXPECT_FLOAT_EQ(Utility::MathRelate::ConvertRange(0, 10, 0, 100, 15), 100.0f);
    EXPECT_FLOAT_EQ(Utility::MathRelate::ConvertRange(0, 10, 0, 100, 2.5f), 25.0f);
    EXPECT_FLOAT_EQ(Utility::MathRelate::GetTargetDirectionAngle(a, glm::vec3(0, 3, 0)), 90.0f);
    // Equal points have no direction; the answer is 0.
    EXPECT_FLOAT_EQ(Utility::MathRelate::GetTargetDirectionAngle(a, a), 0.0f);
}

TEST(UtilityCompare, ListsAndMaps) {
    std::vector<int> x{1, 2, 2, 3}, y{2, 3, 2, 1}, z{1, 2, 3, 3};
    // Order does not matter but repeats do: x and y both hold 2 twice, while z holds 3 twice and
    // so differs although the lengths match.
    EXPECT_TRUE(Utility::EqualList(&x, &y));
    EXPECT_FALSE(Utility::EqualList(&x, &z));
    EXPECT_TRUE(Utility::EqualList(&x, &x));
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(Utility::EqualList<int>(&x, nullptr));
    std::map<std::string, int> m1{{"a", 1}}, m2{{"a", 1}}, m3{{"a", 2}};
    EXPECT_TRUE(Utility::EqualDictionary(&m1, &m2));
    EXPECT_FALSE(Utility::EqualDictionary(&m1, &m3));
    EXPECT_EQ(Utility::StatisticRepetition(x), (std::map<int, int>{{1, 1}, {2, 2}, {3, 1}}));
}

TEST_F(EngineTest, RandomPositions) {
    // A fixed seed makes the 200 draws the same on each run.
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p = Utility::RandomValue::GetRandomPositionInCircle({5, 5});
        // Despite the name, the points for {5, 5} lie on the circle's edge in the XZ plane, not
        // inside it.
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 5.0f, 1e-4f);
        EXPECT_EQ(p.y, 0.0f);
        glm::vec3 q = Utility::RandomValue::GenerateRandomPosition(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
        EXPECT_LE(std::abs(q.x), 0.5f);
        EXPECT_LE(std::abs(q.y), 0.5f);
        EXPECT_LE(std::abs(q.z), 0.5f);
        int y = static_cast<int>(Utility::RandomValue::RotateY({1, 0, 2}).y);
        EXPECT_GE(y, -360);
        EXPECT_LE(y, 359);
    }
    EXPECT_EQ(Utility::RandomValue::GetRandomPositionInCircle({0, 0}), glm::vec3(0));
    // Weighted choice: the last index when the rates do not reach the draw.
    EXPECT_EQ(Utility::ConfigRelate::GetWeightByRateArray({0.0f, 0.0f}), 1);
    EXPECT_EQ(Utility::ConfigRelate::GetWeightByRateArray({1.0f, 0.0f}), 0);
    auto [ms, ticks] = PerformanceMonitorUtility::MeasureExecutionTimeWithDetails([] {});
    EXPECT_EQ(ms, 0);
    // An empty call may be too short for the clock to see, so 0 ticks is allowed.
    EXPECT_GE(ticks, 0);
}

TEST_F(EngineTest, ClearChildrenDetachesAtOnceAndDestroysLastFirst) {
    struct Tracker : Component {
        std::vector<std::string>* order = nullptr;
        void OnDestroyed() override { order->push_back(Owner()->Name()); }
    };
    std::vector<std::string> order;
    for (bool immediate : {false, true}) {
        order.clear();
        SceneObject* parent = E().CreateObject("parent");
        for (const char* n : {"a", "b", "c"}) {
            SceneObject* c = E().CreateObject(n, parent);
            // The tracker sits on the three children and not on their grandchildren, so the order
            // holds exactly three names. It points at a local list, which outlives the objects
            // because the frame below destroys them.
            c->Add<Tracker>()->order = &order;
            E().CreateObject(std::string(n) + "-grandchild", c);
        }
        Handle<SceneObject> first(parent->Child(0));
        if (immediate)
            Utility::SceneObjectRelate::ClearChildrenImmediate(parent);
        else
            Utility::SceneObjectRelate::ClearChildren(parent);
        EXPECT_EQ(parent->ChildCount(), 0);
        EXPECT_EQ(first.IsNone(), immediate);  // deferred: still exists until the end of the frame
        // Added between the clearing and the end of the frame. It must survive the deferred
        // destruction, which shows that the old children were picked at the call and not looked up
        // again later.
        SceneObject* fresh = E().CreateObject("fresh", parent);
        Handle<SceneObject> hf(fresh);
        Frames(1);
        EXPECT_TRUE(first.IsNone());
        EXPECT_FALSE(hf.IsNone());
        EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
        EXPECT_EQ(E().FindObject("a-grandchild"), nullptr);
    }
    // An empty parent is left as it is.
    SceneObject* lone = E().CreateObject("lone");
    Utility::SceneObjectRelate::ClearChildren(lone);
    EXPECT_EQ(lone->ChildCount(), 0);
}

TEST_F(EngineTest, SceneObjectHelpers) {
    SceneObject* root = E().CreateObject("root");
    SceneObject* b = E().CreateObject("item_b", root);
    SceneObject* a = E().CreateObject("item_a", root);
    E().CreateObject("deep", a);
    EXPECT_EQ(Utility::SceneObjectRelate::SearchChild(root, "deep")->Parent(), a);
    EXPECT_EQ(Utility::SceneObjectRelate::SearchChild(root, "nope"), nullptr);
    // Matches part of a name: both "item_b" and "item_a" count, "deep" does not.
    EXPECT_EQ(Utility::SceneObjectRelate::SearchChildsPartName(root, "item").size(), 2u);
    // item_b was created first, so the order checked below can only come from the sort.
    Utility::SceneObjectRelate::SortHierarchyObjectChildByName(root);
    EXPECT_EQ(root->Child(0), a);
    EXPECT_EQ(root->Child(1), b);
    std::vector<SceneObject*> tabs{a, b};
    EXPECT_EQ(Utility::SceneObjectRelate::SetObjectArrayOneActive(tabs, 1, nullptr), b);
    EXPECT_FALSE(a->IsActiveLocally());
    // An index of -1 selects nothing: all the objects are switched off and none is returned.
    EXPECT_EQ(Utility::SceneObjectRelate::SetObjectArrayOneActive(tabs, -1, nullptr), nullptr);
    EXPECT_FALSE(b->IsActiveLocally());
    Utility::SceneObjectRelate::SetLayerRecursively(root, 5);
    // Reads the layer two levels below root, where setting only the direct children would not
    // reach.
    EXPECT_EQ(a->Children()[0]->Layer(), 5);
    EXPECT_TRUE(Utility::SceneObjectRelate::CompareSceneObject(a, a));
    EXPECT_FALSE(Utility::SceneObjectRelate::CompareSceneObject(a, b));
    EXPECT_THROW(Utility::ReflectionRelate::GetFieldValue(static_cast<Component*>(nullptr), "x"), std::invalid_argument);

    // UI rectangles: reset puts them exactly on their anchors.
    SceneObject* panel = E().CreateObject("panel");
    auto* rect = panel->Add<UIRect>();
    rect->position = {5, 6};
    rect->size = {40, 30};
    Utility::SceneObjectRelate::ResetTransform(panel);
    EXPECT_EQ(rect->position, glm::vec2(0));
    EXPECT_EQ(rect->size, glm::vec2(0));
}

}  // namespace
