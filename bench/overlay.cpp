// Overlay costs: a HUD-sized frame of Chinese labels against an empty frame, text measuring against raw
// ImGui measuring, and an atlas rebuild after a new character.
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cfloat>
#include <string>

using namespace engine;

namespace {

// One mixed Chinese and Latin string feeds both the frame and the measuring benchmarks, so their
// costs concern the same text. The frame runs share a helper that draws a chosen number of labels
// through a headless backend, with zero labels as the baseline. The measuring and atlas runs call
// the text layer directly, without making a backend.
constexpr const char* kLabel = "符文试炼塔 当前版本：1.0(Alpha)";

void RunFrames(benchmark::State& state, int labels) {
    Log::SetConsole(false);
    auto backend = CreateHeadlessBackend();
    backend->Init(BackendConfig{});
    const OverlayDrawer draw = [labels](ImDrawList& list, glm::vec2) {
        for (int i = 0; i < labels; ++i) {
            // Labels fill four columns, row by row, and the integer division picks the row: label
            // 5 lands in column 1, row 1, at (310, 34).
            const glm::vec2 at(10.0f + (i % 4) * 300.0f, 10.0f + (i / 4) * 24.0f);
            list.AddRectFilled({at.x, at.y}, {at.x + 290.0f, at.y + 22.0f}, IM_COL32(0, 0, 0, 128));
            ImGuiLayer::DrawText(list, at, 20.0f, IM_COL32_WHITE, kLabel);
        }
    };
    backend->RenderFrame(glm::vec4(0.0f), draw, 0.016f);  // builds the atlas outside the timing
    for (auto _ : state) {
        backend->RenderFrame(glm::vec4(0.0f), draw, 0.016f);
        benchmark::DoNotOptimize(backend->LastOverlayDrawData());
    }
    state.SetItemsProcessed(state.iterations() * labels);
}

void BM_HeadlessFrame_Empty(benchmark::State& state) { RunFrames(state, 0); }
void BM_HeadlessFrame_Labels(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_HeadlessFrame_Empty);
BENCHMARK(BM_HeadlessFrame_Labels)->Arg(50)->Arg(200);

void BM_MeasureText_RawImGui(benchmark::State& state) {
    ImFont* font = ImGuiLayer::FontFor(20.0f);
    const std::string text = kLabel;
    // FLT_MAX and a wrap width of 0 switch off clipping and wrapping, so the whole string is
    // measured as one line.
    for (auto _ : state)
        benchmark::DoNotOptimize(font->CalcTextSizeA(20.0f, FLT_MAX, 0.0f, text.data(), text.data() + text.size()));
}
BENCHMARK(BM_MeasureText_RawImGui);

void BM_MeasureText(benchmark::State& state) {
    // Updating here keeps any pending atlas work out of the timed loop.
    ImGuiLayer::UpdateAtlas();
    for (auto _ : state) benchmark::DoNotOptimize(ImGuiLayer::MeasureText(kLabel, 20.0f));
}
BENCHMARK(BM_MeasureText);

void BM_AtlasRebuildAfterNewCharacter(benchmark::State& state) {
    ImGuiLayer::UpdateAtlas();
    char32_t next = 0x4E00;
    for (auto _ : state) {
        // The next ideograph the atlas does not hold yet.
        while (ImGuiLayer::HasGlyph(next)) ++next;
        // Three-byte UTF-8, which fits this range: 0x4E00 becomes E4 B8 80.
        std::string utf8 = {static_cast<char>(0xE0 | (next >> 12)), static_cast<char>(0x80 | ((next >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (next & 0x3F))};
        ImGuiLayer::RequireGlyphs(utf8);
        benchmark::DoNotOptimize(ImGuiLayer::UpdateAtlas());
        // Moving past the requested character makes each iteration ask for a different one.
        ++next;
    }
}
// The count is fixed because each iteration asks for one more character, so a library-chosen count
// would change the work being averaged.
BENCHMARK(BM_AtlasRebuildAfterNewCharacter)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
