#pragma once
// Dear ImGui for one backend: its own context, input fed from our InputState, and a frame of draw lists.
// The CJK font atlas is shared by every layer of the process (it is the same font everywhere and costs
// ~0.1 s to build), so its functions are static. Main thread only, like the rest of the UI.
#include "engine/input/Input.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;
struct ImDrawList;
struct ImDrawData;
struct ImFont;
struct ImFontAtlas;

namespace engine {

class ImGuiLayer {
public:
    static constexpr float kDefaultFontSize = 20.0f;
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Takes what ImGui reads from this frame's input (pointer, buttons, wheel, keys, typed text).
    // Wheel and text add up until the next frame consumes them.
    void SetInput(const InputState& input);

    // One overlay frame: rebuilds the atlas first if new glyphs were asked for, runs `draw` on the
    // background draw list, and ends the frame. A throwing drawer is logged and the frame still closes.
    const ImDrawData* BuildFrame(glm::vec2 displaySize, float deltaSeconds,
                                 const std::function<void(ImDrawList&, glm::vec2)>& draw);
    // The draw data of the last frame; valid until the next BuildFrame.
    const ImDrawData* LastDrawData() const { return lastDrawData_; }
    ImGuiContext* Context() const { return context_; }

    // --- the shared font atlas ---

    // Records every character of `utf8` that the atlas lacks; the atlas is rebuilt before the next frame
    // (or at the next MeasureText outside a frame), so text set on a label is drawn with its real glyphs.
    static void RequireGlyphs(std::string_view utf8);
    // Every non-ASCII character in the .json files under `folder` (recursively). The asset folder is read
    // this way before the first build.
    static void RequireGlyphsOfJsonFiles(const std::filesystem::path& folder);
    // True when the atlas holds a real glyph (not the fallback) for `codepoint`.
    static bool HasGlyph(char32_t codepoint);
    // Size of `utf8` drawn at `fontSize` pixels, wrapped at `wrapWidth` when it is above zero.
    static glm::vec2 MeasureText(std::string_view utf8, float fontSize = kDefaultFontSize, float wrapWidth = 0.0f);
    // The baked font that draws `fontSize` best; ImGui scales it to any size (AddText's font_size).
    static ImFont* FontFor(float fontSize);
    // Draws `utf8` with its top-left corner at `position`; `color` is ImGui's packed ABGR (IM_COL32).
    static void DrawText(ImDrawList& drawList, glm::vec2 position, float fontSize, std::uint32_t color,
                         std::string_view utf8, float wrapWidth = 0.0f);
    // The built atlas (alpha pixels stay on the CPU for uploads). Builds it on first use.
    static ImFontAtlas& Atlas();
    // Changes at every build, so a renderer knows when to upload the texture again.
    static unsigned AtlasGeneration();
    // Builds or rebuilds now when needed and no frame is open. True when it built.
    static bool UpdateAtlas();

private:
    struct PendingInput {
        glm::vec2 mousePosition{0.0f};
        std::array<bool, 3> mouseDown{};
        float wheel = 0.0f;
        std::vector<int> keysDown;
        std::string text;
    };
    void ApplyInput();

    ImGuiContext* context_ = nullptr;
    const ImDrawData* lastDrawData_ = nullptr;
    PendingInput input_;
    bool inFrame_ = false;
};

}  // namespace engine
