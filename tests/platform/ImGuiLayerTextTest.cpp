/*
 * Checks text measuring, wrapping and on-demand glyph baking through ImGuiLayer's static
 * functions, with no backend and no frame running. Outside a frame, MeasureText can bake a missing
 * character at once, while characters found in JSON files are queued and appear after UpdateAtlas.
 * The atlas is shared by the tests in the process, so each check for a missing glyph uses a
 * character of its own.
 */
#include "engine/render/ImGuiLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

TEST(ImGuiLayerText, WidthGrowsWithLength) {
    const char* texts[] = {"符", "符文", "符文试炼塔", "符文试炼塔 当前版本：1.0(Alpha)"};
    float previous = 0.0f;
    for (const char* text : texts) {
        const glm::vec2 size = ImGuiLayer::MeasureText(text, 20.0f);
        EXPECT_GT(size.x, previous) << text;
        EXPECT_NEAR(size.y, 20.0f, 0.01f) << text;
        previous = size.x;
    }
}

TEST(ImGuiLayerText, SizeScalesWithFontSize) {
    struct Case {
        float fontSize;
    };
    const glm::vec2 base = ImGuiLayer::MeasureText("当前版本 Alpha", 20.0f);
    for (Case c : {Case{14.0f}, Case{28.0f}, Case{40.0f}, Case{60.0f}}) {
        const glm::vec2 size = ImGuiLayer::MeasureText("当前版本 Alpha", c.fontSize);
        const float ratio = c.fontSize / 20.0f;
        // Widths may differ by 6% from pure scaling, while heights must match closely. At size 14
        // the ratio is 0.7, so the width must lie within 6% of 0.7 times the width at 20.
        EXPECT_NEAR(size.x, base.x * ratio, base.x * ratio * 0.06f) << c.fontSize;
        EXPECT_NEAR(size.y, c.fontSize, 0.01f) << c.fontSize;
    }
}

TEST(ImGuiLayerText, WrapsIntoLinesNoWiderThanTheWrapWidth) {
    const std::string text = "符文试炼塔符文试炼塔符文试炼塔符文试炼塔";
    const glm::vec2 line = ImGuiLayer::MeasureText(text, 20.0f);
    const glm::vec2 wrapped = ImGuiLayer::MeasureText(text, 20.0f, 110.0f);
    EXPECT_LE(wrapped.x, 110.0f);
    // At size 20 a Chinese character is about 20 wide, so five fit into 110 and the 20 characters
    // need at least four lines, 80 high. Unwrapped they take about 400, well over the 300 checked
    // below.
    EXPECT_GE(wrapped.y, 4 * 20.0f - 0.01f);
    EXPECT_GT(line.x, 300.0f);
}

TEST(ImGuiLayerText, EmptyTextHasNoWidth) {
    EXPECT_EQ(ImGuiLayer::MeasureText("", 20.0f).x, 0.0f);
}

// Outside a frame a new character is baked at once, so layout measures its real (full-width) advance.
TEST(ImGuiLayerText, MeasuringANewCharacterOutsideAFrameUsesItsRealGlyph) {
    ASSERT_FALSE(ImGuiLayer::HasGlyph(U'龖'));
    const glm::vec2 size = ImGuiLayer::MeasureText("龖", 20.0f);
    EXPECT_TRUE(ImGuiLayer::HasGlyph(U'龖'));
    // The fallback '?' is half as wide as a Chinese character.
    EXPECT_NEAR(size.x, ImGuiLayer::MeasureText("中", 20.0f).x, 0.5f);
}

TEST(ImGuiLayerText, JsonFilesUnderAFolderAddTheirCharacters) {
    const auto folder = std::filesystem::temp_directory_path() / "imgui_layer_glyph_scan";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "nested");
    std::ofstream(folder / "nested" / "items.json") << R"({"name": "爨", "escaped": "\u9F7E"})";
    std::ofstream(folder / "notes.txt") << "麤";
    ASSERT_FALSE(ImGuiLayer::HasGlyph(U'爨'));
    ASSERT_FALSE(ImGuiLayer::HasGlyph(U'齾'));

    ImGuiLayer::RequireGlyphsOfJsonFiles(folder);
    ImGuiLayer::UpdateAtlas();

    EXPECT_TRUE(ImGuiLayer::HasGlyph(U'爨'));
    EXPECT_TRUE(ImGuiLayer::HasGlyph(U'齾'));
    EXPECT_FALSE(ImGuiLayer::HasGlyph(U'麤'));
    std::filesystem::remove_all(folder);
}

TEST(ImGuiLayerText, MalformedUtf8IsHarmless) {
    // A three-byte sequence cut after two bytes, then 0xFF, which never occurs in UTF-8, then a
    // lead byte at the very end with nothing after it. Decoding must not read past the end, and
    // the valid "ok" still gives a width.
    const std::string bad = "\xE5\x8A" "ok\xFF\xC0";
    ImGuiLayer::RequireGlyphs(bad);
    EXPECT_GT(ImGuiLayer::MeasureText(bad, 20.0f).x, 0.0f);
}

}  // namespace
