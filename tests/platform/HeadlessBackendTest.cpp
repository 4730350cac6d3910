/*
 * Runs the headless backend through whole frames and checks what can be observed without pixels:
 * screen size, input, overlay draw lists, logged failures and the glyphs in the font atlas. The
 * fixture creates and initialises one backend per test and shuts it down afterwards, with console
 * logging off in between. A test passes a drawer to Frame, which hands it to RenderFrame, then
 * reads the captured values or the draw data left by that frame. Glyph queries are static
 * ImGuiLayer calls that name no backend, so the tests that need a missing glyph each pick a
 * different rare character.
 */
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <stdexcept>

using namespace engine;

namespace {

constexpr const char* kLoadingLine = "加载中... 符文试炼塔 当前版本：1.0(Alpha)";

// Decodes by hand so that the expected glyphs do not depend on the engine's own decoder. The lead
// byte gives the length, and 0x7F >> length strips its marker bits. For 符 (E7 AC A6) the length is
// 3 and the mask 0x0F, so the value goes 0x7, 0x1EC, 0x7B26. Continuation bytes are not checked,
// so the input must be well-formed UTF-8.
std::vector<char32_t> NonSpaceCodepoints(std::string_view utf8) {
    std::vector<char32_t> out;
    std::u32string wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (cp != U' ') out.push_back(cp);
        i += length;
    }
    return out;
}

// Null draw data counts as zero vertices, because the loop condition tests the pointer before
// reading CmdListsCount.
int TotalVertices(const ImDrawData* data) {
    int total = 0;
    for (int i = 0; data != nullptr && i < data->CmdListsCount; ++i) total += data->CmdLists[i]->VtxBuffer.Size;
    return total;
}

class HeadlessBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        backend = CreateHeadlessBackend();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs, so
        // backend must already be assigned by then.
        ASSERT_TRUE(backend->Init(BackendConfig{}));
    }
    void TearDown() override {
        backend->Shutdown();
        Log::SetConsole(true);
    }
    // The default argument is an empty drawer, so a plain Frame() also checks that RenderFrame
    // copes with having nothing to call.
    void Frame(const OverlayDrawer& draw = {}) { backend->RenderFrame(glm::vec4(0.0f), draw, 1.0f / 60.0f); }

    std::unique_ptr<Backend> backend;
};

TEST_F(HeadlessBackendTest, ScreenSizeDefaultsFollowsConfigAndCanBeSet) {
    EXPECT_TRUE(backend->IsHeadless());
    EXPECT_EQ(backend->ScreenSize(), glm::ivec2(1280, 720));

    auto sized = CreateHeadlessBackend();
    ASSERT_TRUE(sized->Init(BackendConfig{"t", 800, 600, true}));
    EXPECT_EQ(sized->ScreenSize(), glm::ivec2(800, 600));

    // Resizing after Init must reach both the getter and the size passed to the drawer, which is
    // why a frame is run as well.
    backend->SetScreenSize({640, 360});
    EXPECT_EQ(backend->ScreenSize(), glm::ivec2(640, 360));
    glm::vec2 seen{0.0f};
    Frame([&](ImDrawList&, glm::vec2 size) { seen = size; });
    EXPECT_EQ(seen, glm::vec2(640.0f, 360.0f));
}

TEST_F(HeadlessBackendTest, PumpEventsKeepsRunningAndLeavesInputAsSet) {
    InputState input;
    input.mousePosition = {12.0f, 34.0f};
    input.PressKey(Key::W);
    input.PressMouse(1);
    input.textInput = "符文";
    input.touches.push_back({7, {5.0f, 6.0f}, true, false});

    EXPECT_TRUE(backend->PumpEvents(input));

    EXPECT_EQ(input.mousePosition, glm::vec2(12.0f, 34.0f));
    EXPECT_TRUE(input.KeyDown(Key::W));
    EXPECT_TRUE(input.KeyPressed(Key::W));
    EXPECT_TRUE(input.mouseDown[1]);
    EXPECT_TRUE(input.mousePressed[1]);
    EXPECT_EQ(input.textInput, "符文");
    ASSERT_EQ(input.touches.size(), 1u);
    EXPECT_EQ(input.touches[0].id, 7);
    EXPECT_FALSE(input.cursorLocked);
}

TEST_F(HeadlessBackendTest, SaveScreenshotRefusesWithOneWarning) {
    const auto path = std::filesystem::temp_directory_path() / "headless_never_written.png";
    // A file left by an earlier run would make the final existence check fail for the wrong
    // reason.
    std::filesystem::remove(path);
    LogCapture capture;

    EXPECT_FALSE(backend->SaveScreenshot(path.string()));

    const auto warnings = capture.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Screenshot not saved to " + path.string() + ": the headless backend draws no pixels");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HeadlessBackendTest, FrameBuildsDrawListsWithChineseGlyphsInTheAtlas) {
    // There is no draw data before the first frame, so callers have to handle null.
    EXPECT_EQ(backend->LastOverlayDrawData(), nullptr);
    Frame([](ImDrawList& list, glm::vec2) {
        ImGuiLayer::DrawText(list, {20.0f, 20.0f}, ImGuiLayer::kDefaultFontSize, IM_COL32_WHITE, kLoadingLine);
    });

    for (char32_t cp : NonSpaceCodepoints(kLoadingLine))
        EXPECT_TRUE(ImGuiLayer::HasGlyph(cp)) << "missing U+" << std::hex << static_cast<unsigned>(cp);
    const ImDrawData* data = backend->LastOverlayDrawData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DisplaySize.x, 1280.0f);
    // Four vertices per visible glyph.
    EXPECT_GE(TotalVertices(data), 4 * static_cast<int>(NonSpaceCodepoints(kLoadingLine).size()));
}

TEST_F(HeadlessBackendTest, RequiredGlyphIsInTheAtlasAfterTheNextFrame) {
    ASSERT_FALSE(ImGuiLayer::HasGlyph(U'龘')) << "pick a character outside the common set";
    const unsigned generation = ImGuiLayer::AtlasGeneration();

    ImGuiLayer::RequireGlyphs("龘");
    // The request alone is not what is tested: a frame has to run before the glyph is expected,
    // even one that draws nothing.
    Frame();

    EXPECT_TRUE(ImGuiLayer::HasGlyph(U'龘'));
    EXPECT_NE(ImGuiLayer::AtlasGeneration(), generation);

    // Known characters never rebuild again.
    const unsigned rebuilt = ImGuiLayer::AtlasGeneration();
    // Mixes the character just baked with two from the loading line. An unchanged generation shows
    // that known characters cause no rebuild.
    ImGuiLayer::RequireGlyphs("龘符文");
    Frame();
    EXPECT_EQ(ImGuiLayer::AtlasGeneration(), rebuilt);
}

TEST_F(HeadlessBackendTest, TextFirstSeenWhileDrawingIsBakedForTheFollowingFrame) {
    ASSERT_FALSE(ImGuiLayer::HasGlyph(U'齉'));
    const auto draw = [](ImDrawList& list, glm::vec2) {
        ImGuiLayer::DrawText(list, {0.0f, 0.0f}, 20.0f, IM_COL32_WHITE, "齉");
    };
    // The first frame meets the character while its draw list is being built, too late for that
    // frame's atlas. The second frame is the one by which the glyph must be there.
    Frame(draw);
    Frame(draw);
    EXPECT_TRUE(ImGuiLayer::HasGlyph(U'齉'));
}

TEST_F(HeadlessBackendTest, ThrowingDrawerIsLoggedAndTheNextFrameRuns) {
    LogCapture capture;
    Frame([](ImDrawList&, glm::vec2) {
        // Throwing between Begin and End leaves ImGui's window stack unbalanced. RenderFrame must
        // catch the exception and also close the frame properly, or the next one would start from
        // a broken state.
        ImGui::Begin("left open");
        throw std::runtime_error("boom");
    });
    EXPECT_TRUE(capture.Contains("Overlay drawing failed: boom"));

    bool ran = false;
    Frame([&](ImDrawList& list, glm::vec2) {
        ran = true;
        list.AddRectFilled({0, 0}, {10, 10}, IM_COL32_WHITE);
    });
    EXPECT_TRUE(ran);
    // One filled rectangle without rounding takes four vertices, so this proves the second frame's
    // drawing reached the draw data.
    EXPECT_GE(TotalVertices(backend->LastOverlayDrawData()), 4);
}

TEST_F(HeadlessBackendTest, ImGuiSeesPointerKeysAndTypedText) {
    InputState input;
    input.mousePosition = {100.0f, 200.0f};
    input.PressMouse(0);
    input.PressKey(Key::LeftCtrl);
    input.PressKey(Key::Backspace);
    input.textInput = "你好";
    // PumpEvents has to come before the frame, since ImGui takes its input when the frame begins.
    // The values are copied out inside the drawer, while that frame is current.
    backend->PumpEvents(input);

    ImVec2 mouse;
    bool left = false, ctrl = false, backspace = false;
    int typed = 0;
    Frame([&](ImDrawList&, glm::vec2) {
        const ImGuiIO& io = ImGui::GetIO();
        mouse = io.MousePos;
        left = io.MouseDown[0];
        ctrl = io.KeyCtrl;
        backspace = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Backspace));
        typed = io.InputQueueCharacters.Size;
    });
    EXPECT_EQ(mouse.x, 100.0f);
    EXPECT_EQ(mouse.y, 200.0f);
    EXPECT_TRUE(left);
    EXPECT_TRUE(ctrl);
    EXPECT_TRUE(backspace);
    // Two characters, not the six UTF-8 bytes of the text.
    EXPECT_EQ(typed, 2);
}

TEST_F(HeadlessBackendTest, EachBackendHasItsOwnContext) {
    auto other = CreateHeadlessBackend();
    ASSERT_TRUE(other->Init(BackendConfig{}));
    ImGuiContext* first = nullptr;
    ImGuiContext* second = nullptr;
    // Each context is captured inside its own drawer, when it is the current one. The extra
    // Frame() after the other backend has rendered checks that the first can take its context
    // back.
    Frame([&](ImDrawList&, glm::vec2) { first = ImGui::GetCurrentContext(); });
    other->RenderFrame(glm::vec4(0.0f), [&](ImDrawList&, glm::vec2) { second = ImGui::GetCurrentContext(); }, 0.0f);
    Frame();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_NE(other->LastOverlayDrawData(), nullptr);
}

}  // namespace
