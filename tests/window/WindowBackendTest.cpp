// Real-window checks. Each suite starts its own Xvfb server (it picks a free display itself) so the
// tests run the same on a desktop, in CI and in parallel.
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"
#include "support/DisplaySuite.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace engine;

namespace {

// Runs the window backend against an X display: SDL events go in, and the input state and PNG
// screenshots are read back. The fixture creates and initialises an 800 by 240 window for each
// test and shuts it down afterwards. A frame is BeginFrame, then PumpEvents, then RenderFrame
// where a picture is wanted, and a screenshot is refused until a frame has been rendered. The last
// test stands outside the fixture because it needs a display that cannot be reached.
constexpr const char* kLoadingLine = "加载中... 符文试炼塔 当前版本：1.0(Alpha)";

class WindowBackendTest : public WithDisplay<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayUp());
        backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        // The 800 x 240 size is built into the tests below, from pixel positions to the scaling of
        // finger coordinates.
        ASSERT_TRUE(backend->Init(BackendConfig{"window test", 800, 240, true}));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp stopped at a failed assertion, so the backend
        // may be null.
        if (backend) backend->Shutdown();
    }

    // Frames until `done` holds (the X server answers asynchronously), at most about two seconds.
    bool PumpUntil(const std::function<bool()>& done) {
        // 200 rounds with a 10 ms sleep. The condition is tested right after pumping, so a quick
        // answer returns without sleeping.
        for (int i = 0; i < 200; ++i) {
            input.BeginFrame();
            backend->PumpEvents(input);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<Backend> backend;
    InputState input;
};

// Tightly packed RGB, three bytes a pixel, top row first. At does no range check, so callers must
// stay inside the picture and check its size beforehand.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Integer brightness from 0 to 255 with weights 3, 6 and 1. The red square gives (690 + 240 +
    // 40) / 10 = 97, the background about 25.
    int Luminance(int x, int y) const {
        const unsigned char* p = At(x, y);
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    }
};

Image LoadPng(const std::filesystem::path& path) {
    Image image;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds, which is what the size
    // computed below relies on.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    // A failed load yields no pixels, so tests assert the size before they read any.
    if (data == nullptr) return image;
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
}

TEST_F(WindowBackendTest, DrawsChineseTextIntoAScreenshot) {
    EXPECT_FALSE(backend->IsHeadless());
    const glm::ivec2 screen = backend->ScreenSize();
    ASSERT_EQ(screen, glm::ivec2(800, 240));

    const glm::vec2 textAt{40.0f, 100.0f};
    const float fontSize = ImGuiLayer::kDefaultFontSize;
    const glm::vec2 textSize = ImGuiLayer::MeasureText(kLoadingLine, fontSize);
    const glm::vec4 clear{0.08f, 0.10f, 0.16f, 1.0f};
    // Captured by reference in `draw`, so changing it in the loop changes what the next frame
    // draws.
    bool withRareGlyph = false;
    const OverlayDrawer draw = [&](ImDrawList& list, glm::vec2) {
        list.AddRectFilled({10, 10}, {50, 50}, IM_COL32(230, 40, 40, 255));
        ImGuiLayer::DrawText(list, textAt, fontSize, IM_COL32_WHITE, kLoadingLine);
        // A glyph baked only after the first frame: the font texture must be uploaded again.
        if (withRareGlyph) ImGuiLayer::DrawText(list, {40.0f, 170.0f}, 40.0f, IM_COL32_WHITE, "龘");
    };
    for (int frame = 0; frame < 4; ++frame) {
        // Frame 0 goes without the rare glyph, and frames 1 to 3 draw it.
        withRareGlyph = frame >= 1;
        input.BeginFrame();
        ASSERT_TRUE(backend->PumpEvents(input));
        backend->RenderFrame(clear, draw, 1.0f / 60.0f);
    }
    ASSERT_TRUE(ImGuiLayer::HasGlyph(U'龘'));

    const auto path = ScreenshotPath("window_chinese_text.png");
    // Removes the picture of an earlier run, which could otherwise be read in place of a new one.
    std::filesystem::remove(path);
    ASSERT_TRUE(backend->SaveScreenshot(path));
    const Image image = LoadPng(path);
    ASSERT_EQ(image.width, screen.x);
    ASSERT_EQ(image.height, screen.y);

    // Background where nothing is drawn; the square at the top left proves rows are not upside down.
    const unsigned char* background = image.At(400, 20);
    // The clear colour in bytes: 0.08 x 255 = 20.4, 0.10 x 255 = 25.5 and 0.16 x 255 = 40.8, with
    // a tolerance of 2 for rounding.
    EXPECT_NEAR(background[0], 20, 2);
    EXPECT_NEAR(background[1], 26, 2);
    EXPECT_NEAR(background[2], 41, 2);
    const unsigned char* square = image.At(30, 30);
    EXPECT_EQ(square[0], 230);
    EXPECT_EQ(square[1], 40);
    EXPECT_EQ(square[2], 40);

    // The text line: bright ink inside the measured box, in many separate glyph-sized runs, none outside.
    int inkPixels = 0, inkOutside = 0, solidPixels = 0, minX = image.width, maxX = -1, runs = 0;
    bool previousInk = false;
    for (int x = 0; x < image.width; ++x) {
        bool columnInk = false;
        // These rows hold the text line but miss the red square, which ends at 50 and would pass
        // as ink with its 97, and the rare glyph, which starts at 170.
        for (int y = 60; y < 160; ++y) {
            const int lum = image.Luminance(x, y);
            // Well above the background's 25, yet low enough to take in the softened edges of
            // strokes.
            if (lum < 90) continue;
            // One pixel of slack on each side for edges that spill over the measured box.
            const bool inside = x >= textAt.x - 1 && x <= textAt.x + textSize.x + 1 && y >= textAt.y - 1 &&
                                y <= textAt.y + textSize.y + 1;
            if (!inside) {
                ++inkOutside;
                continue;
            }
            ++inkPixels;
            // Adds 1 for a nearly white pixel. Blurred text would have plenty of ink but few of
            // these.
            solidPixels += lum > 220;
            columnInk = true;
        }
        if (columnInk) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        if (columnInk && !previousInk) ++runs;
        previousInk = columnInk;
    }
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(inkPixels, 1500);
    EXPECT_GT(solidPixels, 300) << "text looks blurred";
    EXPECT_GE(runs, 15) << "text should break into separate glyphs";
    // The drawn width has to agree with MeasureText to within 5 percent.
    EXPECT_NEAR(maxX - minX, textSize.x, textSize.x * 0.05f);

    // The glyph is drawn at (40, 170) with size 40, so the scanned area is that square with five
    // pixels of margin on each side.
    int rareInk = 0;
    for (int y = 165; y < 215; ++y)
        for (int x = 35; x < 85; ++x) rareInk += image.Luminance(x, y) > 160;
    EXPECT_GT(rareInk, 350) << "the glyph baked later is missing";
}

TEST_F(WindowBackendTest, ScreenshotBeforeAnyFrameIsRefused) {
    // Created before the call so that it catches the warning.
    LogCapture capture;
    EXPECT_FALSE(backend->SaveScreenshot(ScreenshotPath("never.png")));
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
}

// Clears the whole event union before `fill` runs, so fields a case does not set are zero. An
// empty `fill` is skipped, as calling an empty std::function would throw.
SDL_Event Make(Uint32 type, const std::function<void(SDL_Event&)>& fill = {}) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    if (fill) fill(e);
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    return Make(type, [&](SDL_Event& e) {
        // Only the scancode is set, so a key is recognised by its physical position and not by the
        // keyboard layout.
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    });
}

TEST_F(WindowBackendTest, EventPumpFillsTheInputState) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::function<void(const InputState&)> check;
    };
    // The order matters, because all cases share one input state: the release needs W held from
    // the cases before it, and the finger drag continues the touch with id 4 begun just before.
    const Case cases[] = {
        {"key press maps by position",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)},
         [](const InputState& in) {
             EXPECT_TRUE(in.KeyPressed(Key::W));
             EXPECT_TRUE(in.KeyDown(Key::W));
         }},
        {"key repeat is no new press",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1)},
         [](const InputState& in) {
             EXPECT_FALSE(in.KeyPressed(Key::W));
             // W is still held, but a repeat must not count as a fresh press.
             EXPECT_TRUE(in.KeyDown(Key::W));
         }},
        {"key release",
         {KeyEvent(SDL_KEYUP, SDL_SCANCODE_W)},
         [](const InputState& in) {
             EXPECT_TRUE(in.KeyReleased(Key::W));
             EXPECT_FALSE(in.KeyDown(Key::W));
         }},
        {"mouse move and right button",
         {Make(SDL_MOUSEMOTION,
               [](SDL_Event& e) {
                   e.motion.x = 120;
                   e.motion.y = 45;
                   e.motion.xrel = 3;
                   e.motion.yrel = -2;
               }),
          Make(SDL_MOUSEBUTTONDOWN,
               [](SDL_Event& e) {
                   e.button.button = SDL_BUTTON_RIGHT;
                   e.button.x = 120;
                   e.button.y = 45;
               })},
         [](const InputState& in) {
             EXPECT_EQ(in.mousePosition, glm::vec2(120.0f, 45.0f));
             EXPECT_EQ(in.mouseDelta, glm::vec2(3.0f, -2.0f));
             // Index 1 is the right button.
             EXPECT_TRUE(in.mousePressed[1]);
             EXPECT_TRUE(in.mouseDown[1]);
         }},
        {"wheel",
         {Make(SDL_MOUSEWHEEL,
               [](SDL_Event& e) {
                   e.wheel.y = 1;
                   e.wheel.preciseY = 1.0f;
               })},
         [](const InputState& in) { EXPECT_EQ(in.wheel, 1.0f); }},
        {"typed Chinese text",
         {Make(SDL_TEXTINPUT, [](SDL_Event& e) { std::strcpy(e.text.text, "符文"); }),
          Make(SDL_TEXTINPUT, [](SDL_Event& e) { std::strcpy(e.text.text, "塔"); })},
         [](const InputState& in) { EXPECT_EQ(in.textInput, "符文塔"); }},
        {"finger down in screen pixels",
         {Make(SDL_FINGERDOWN,
               [](SDL_Event& e) {
                   e.tfinger.fingerId = 4;
                   e.tfinger.x = 0.5f;
                   e.tfinger.y = 0.25f;
               })},
         [](const InputState& in) {
             ASSERT_EQ(in.touches.size(), 1u);
             EXPECT_EQ(in.touches[0].id, 4);
             EXPECT_TRUE(in.touches[0].began);
             // SDL reports fingers as fractions of the window: 0.5 x 800 = 400 and 0.25 x 240 =
             // 60.
             EXPECT_EQ(in.touches[0].position, glm::vec2(400.0f, 60.0f));
         }},
        {"finger drag and lift",
         {Make(SDL_FINGERMOTION,
               [](SDL_Event& e) {
                   e.tfinger.fingerId = 4;
                   e.tfinger.x = 0.25f;
                   e.tfinger.y = 0.5f;
               }),
          Make(SDL_FINGERUP,
               [](SDL_Event& e) {
                   e.tfinger.fingerId = 4;
                   e.tfinger.x = 0.25f;
                   e.tfinger.y = 0.5f;
               })},
         [](const InputState& in) {
             // A lifted finger stays listed for the frame in which it ends, at its last position,
             // so the game can react to the lift.
             ASSERT_EQ(in.touches.size(), 1u);
             EXPECT_FALSE(in.touches[0].began);
             EXPECT_TRUE(in.touches[0].ended);
             EXPECT_EQ(in.touches[0].position, glm::vec2(200.0f, 120.0f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the events so that presses, typed text and movement of the previous case
        // are cleared while held keys remain.
        input.BeginFrame();
        // Copied because SDL_PushEvent wants a non-const pointer. It returns 1 only when the event
        // was really queued.
        for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
        EXPECT_TRUE(backend->PumpEvents(input));
        c.check(input);
    }
}

TEST_F(WindowBackendTest, QuitEventEndsTheRun) {
    SDL_Event quit = Make(SDL_QUIT);
    SDL_PushEvent(&quit);
    // A false result is how the backend tells the main loop to stop; the ordinary events above
    // return true.
    EXPECT_FALSE(backend->PumpEvents(input));
}

TEST_F(WindowBackendTest, TextEntryTogglesThePlatformTextInput) {
    // Text input must be off after Init until it is asked for.
    EXPECT_FALSE(SDL_IsTextInputActive());
    backend->SetTextEntry(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    backend->SetTextEntry(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowBackendTest, CursorLockUsesRelativeMouseModeAndShowsInTheInput) {
    backend->SetCursorLocked(true);
    input.BeginFrame();
    // The lock is requested from the backend, but the input state is checked only after a pump has
    // passed it on.
    backend->PumpEvents(input);
    EXPECT_TRUE(input.cursorLocked);
    EXPECT_TRUE(SDL_GetRelativeMouseMode());

    backend->SetCursorLocked(false);
    input.BeginFrame();
    backend->PumpEvents(input);
    EXPECT_FALSE(input.cursorLocked);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST_F(WindowBackendTest, ScreenSizeFollowsTheResizedWindow) {
    backend->SetScreenSize({640, 360});
    // The window is resized asynchronously, so the new size is waited for and not read at once.
    EXPECT_TRUE(PumpUntil([&] { return backend->ScreenSize() == glm::ivec2(640, 360); }))
        << backend->ScreenSize().x << "x" << backend->ScreenSize().y;
    // Draws a frame at the new size for the screenshot to read; the empty drawer adds no overlay.
    backend->RenderFrame(glm::vec4(0, 0, 0, 1), {}, 0.016f);
    const auto path = ScreenshotPath("window_resized.png");
    ASSERT_TRUE(backend->SaveScreenshot(path));
    const Image image = LoadPng(path);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 360);
}

// No Xvfb here: a display that does not exist.
TEST(WindowBackendWithoutDisplay, FailsWithOneClearLine) {
    // Copied into a string because setenv may invalidate the pointer from getenv. The null test is
    // needed since a std::string cannot be built from null.
    const std::string saved = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4987", 1);
    // Pins SDL to X11, so it cannot fall back to another video driver and succeed.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    LogCapture capture;

    auto backend = CreateWindowBackend();
    // Failure may come from creation or from Init. Both are accepted, but either must leave the
    // one error line checked below.
    if (backend) {
        EXPECT_FALSE(backend->Init(BackendConfig{}));
    }

    const auto errors = capture.Texts(LogLevel::Error);
    // An assertion, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(errors[0].rfind("Window backend unavailable: ", 0), 0u) << errors[0];
    // Empty means that DISPLAY was unset or blank before, so it is removed; otherwise the old
    // value returns for later tests in this process.
    if (saved.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
