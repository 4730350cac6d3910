// Line layout of label text: where Chinese and mixed texts wrap, measured with a fixed-pitch font (a
// Chinese character or full-width mark is one unit wide, ASCII and "·" half a unit).
#include "engine/ui/TextLayout.h"

#include "UIFixture.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

float Pitch(char32_t c) { return c < 0x80 || c == U'·' ? 0.5f : 1.0f; }

struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(TextLayout, ChineseAndMixedTextsWrapAtAllowedPlaces) {
    const Case cases[] = {
        // A full stop that would open the second line takes the character before it along.
        {"一级区域的山脚下埋藏着铜矿。采集铜矿石与草药，打造更好的工具。", 13,
         {"一级区域的山脚下埋藏着铜", "矿。采集铜矿石与草药，打造", "更好的工具。"}},
        {"春眠不觉晓，处处闻啼鸟。", 5, {"春眠不觉", "晓，处处闻", "啼鸟。"}},
        // An opening title mark goes down with the text it opens.
        {"一二三《四五》", 4, {"一二三", "《四五》"}},
        // Quotes: neither "「" at a line's end nor "！」" at a line's start.
        {"「你好」他说：「再见！」", 4, {"「你好」", "他说：", "「再", "见！」"}},
        // Ellipsis and dashes stay with the text before them.
        {"他走了……然后", 3, {"他走", "了……", "然后"}},
        {"一二三——四五", 3, {"一二", "三——", "四五"}},
        // A bullet or a number stays with its text; Latin words are not split.
        {"· 本版本为 Alpha 测试版，存档可能随版本更新而不兼容。", 8,
         {"· 本版本为 Alpha", "测试版，存档可能", "随版本更新而不兼", "容。"}},
        {"1. 收集木材和石头", 3, {"1. 收", "集木材", "和石头"}},
        {"用 Alpha 测试版", 3, {"用", "Alpha", "测试版"}},
        // A word wider than the line is cut between its letters.
        {"abcdefgh", 2, {"abcd", "efgh"}},
        // A character wider than the line still gets a line of its own, the last one included.
        {"一二。", 0.5f, {"一", "二", "。"}},
        // Line feeds always break, empty lines included; text that fits stays whole.
        {"第一行\n\n第三行", 10, {"第一行", "", "第三行"}},
        {"当前版本：1.0(Alpha)", 20, {"当前版本：1.0(Alpha)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, Pitch), c.lines) << c.text << " at " << c.width;
}

TEST(TextLayout, NoLineStartsWithClosingOrEndsWithOpeningPunctuation) {
    for (const char* closing : {"。", "，", "、", "；", "：", "？", "！", "）", "」", "』", "》", "…", "—"}) {
        const std::string text = std::string("一二三") + closing + "四五";
        EXPECT_EQ(WrapText(text, 3, Pitch), (std::vector<std::string>{"一二", std::string("三") + closing + "四", "五"}))
            << closing;
    }
    for (const char* opening : {"（", "「", "『", "《"}) {
        const std::string text = std::string("一二") + opening + "三四";
        EXPECT_EQ(WrapText(text, 3, Pitch), (std::vector<std::string>{"一二", std::string(opening) + "三四"})) << opening;
    }
}

TEST(TextLayout, WithoutAWidthOnlyLineFeedsBreakAndWidthsAreMeasured) {
    const auto lines = LayoutTextLines("符文 试炼塔\nHP", 0.0f, Pitch);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 5.5f);
    EXPECT_FLOAT_EQ(lines[1].width, 1.0f);
}

TEST(TextLayout, MalformedBytesAndEmptyTextLayOut) {
    EXPECT_EQ(WrapText("", 3, Pitch), std::vector<std::string>{""});
    const std::string bad = "\xE5\x8A" "ok\xFF\xC0" "一二三四";
    std::string joined;
    for (const auto& l : WrapText(bad, 2, Pitch)) joined += l;
    EXPECT_EQ(joined, bad);
    EXPECT_EQ(LineBreakOpportunities("").back(), 0u);
    EXPECT_EQ(LineBreakOpportunities(bad).back(), bad.size());
}

// A label keeps its lines between frames; a new text, width or wrap setting lays it out again.
TEST_F(UITest, ALabelLaysOutAgainWhenItsTextWidthOrWrapChanges) {
    SceneObject* o = E().CreateObject("Label", root_);
    auto* rect = o->Add<UIRect>();
    rect->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* label = o->Add<TextLabel>();
    label->wrap = true;
    label->fontSize = 20;
    label->SetText("一二三四五六七八九十一二三四五六七八九十");
    Frames(1);
    LayoutGroup::ForceRebuild(o);
    const size_t wide = label->Lines(*rect).size();
    EXPECT_GE(wide, 2u);
    EXPECT_EQ(label->Lines(*rect).size(), wide);

    rect->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200});
    LayoutGroup::ForceRebuild(o);
    EXPECT_GT(label->Lines(*rect).size(), wide);

    label->SetText("一二三");
    EXPECT_EQ(label->Lines(*rect), std::vector<std::string>{"一二三"});

    label->SetText("一二三四五六七八九十一二三四五六七八九十");
    label->wrap = false;
    EXPECT_EQ(label->Lines(*rect).size(), 1u);
}

}  // namespace

