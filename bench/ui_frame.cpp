// Laying out and building the draw lists of a full screen of 150 controls (panels, icons, labels,
// buttons) each frame, against a plain loop that draws 150 rectangles into the same draw lists.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::Log::SetConsole(false);
    auto e = std::make_unique<engine::Engine>(engine::CreateHeadlessBackend());
    e->Time().fixedStep = 1e9f;  // no physics steps: the frame is the UI
    return e;
}

// 150 controls: a panel, a grid of 30 cells (frame, icon, count: 90), 20 labelled buttons (40),
// 19 loose labels.
void BuildScreen(engine::Engine& e) {
    using namespace engine;
    SceneObject* root = e.CreateObject("UIRoot");
    root->Add<ScreenCanvas>();
    SceneObject* panel = e.CreateObject("Panel", root);
    panel->Add<UIRect>()->Stretch();
    panel->Add<Image>()->cornerRadius = 12;
    SceneObject* grid = e.CreateObject("Grid", panel);
    grid->Add<UIRect>()->Place({0, 0}, {0, 0}, {20, 20}, {700, 500});
    auto* layout = grid->Add<LayoutGroup>();
    layout->kind = LayoutKind::Grid;
    layout->cellSize = {96, 96};
    for (int i = 0; i < 30; ++i) {
        SceneObject* cell = e.CreateObject("Cell", grid);
        cell->Add<UIRect>();
        cell->Add<Image>();
        SceneObject* icon = e.CreateObject("Icon", cell);
        icon->Add<UIRect>()->Stretch();
        icon->Add<Image>()->raycastTarget = false;
        SceneObject* count = e.CreateObject("Count", cell);
        count->Add<UIRect>()->Stretch();
        count->Add<TextLabel>()->SetText(std::to_string(i * 7));
    }
    SceneObject* column = e.CreateObject("Buttons", panel);
    column->Add<UIRect>()->Place({1, 0}, {1, 0}, {-20, 20}, {300, 680});
    column->Add<LayoutGroup>()->stretchChildren = true;
    for (int i = 0; i < 20; ++i) {
        SceneObject* b = e.CreateObject("Button", column);
        b->Add<UIRect>()->size = {300, 32};
        b->Add<Image>();
        b->Add<Button>();
        SceneObject* l = e.CreateObject("Label", b);
        l->Add<UIRect>()->Stretch();
        l->Add<TextLabel>()->SetText("按钮 " + std::to_string(i));
    }
    for (int i = 0; i < 19; ++i) {
        SceneObject* l = e.CreateObject("Line", panel);
        l->Add<UIRect>()->Place({0, 1}, {0, 1}, {40, -20.0f - 12 * i}, {600, 12});
        l->Add<TextLabel>()->SetText("符文试炼塔 第" + std::to_string(i) + "层");
    }
}

void BM_Frame150Controls(benchmark::State& state) {
    auto e = MakeEngine();
    BuildScreen(*e);
    for (int i = 0; i < 3; ++i) e->Frame(1.0f / 60.0f);
    for (auto _ : state) e->Frame(1.0f / 60.0f);
    state.counters["controls"] = engine::UISystem::LastDrawnControls();
}
BENCHMARK(BM_Frame150Controls)->Unit(benchmark::kMicrosecond);

// Layout alone, for the share of the frame it takes.
void BM_Layout150Controls(benchmark::State& state) {
    auto e = MakeEngine();
    BuildScreen(*e);
    e->Frame(1.0f / 60.0f);
    for (auto _ : state) engine::UISystem::LayoutNow();
}
BENCHMARK(BM_Layout150Controls)->Unit(benchmark::kMicrosecond);

// Twenty paragraphs of Chinese text (the notice's length), laid out into lines every frame; argument 1
// wraps them at their width, 0 draws each as one line (the cost of wrapping is the difference).
void BM_FrameTwentyParagraphs(benchmark::State& state) {
    using namespace engine;
    auto e = MakeEngine();
    SceneObject* root = e->CreateObject("UIRoot");
    root->Add<ScreenCanvas>();
    for (int i = 0; i < 20; ++i) {
        SceneObject* l = e->CreateObject("Paragraph", root);
        l->Add<UIRect>()->Place({0, 1}, {0, 1}, {20.0f + 620.0f * static_cast<float>(i % 2), -20.0f - 70.0f * static_cast<float>(i / 2)},
                                {600, 70});
        auto* label = l->Add<TextLabel>();
        label->wrap = state.range(0) != 0;
        label->fontSize = 16;
        label->SetText("· 在试炼塔中熔炼魔力、制作工具、兑换图纸，选择关卡后传送进入生物群系世界（第" + std::to_string(i) +
                       "层）。采集资源、击败怪物，完成关卡目标后返回试炼塔领取奖励。");
    }
    for (int i = 0; i < 3; ++i) e->Frame(1.0f / 60.0f);
    for (auto _ : state) e->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameTwentyParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Baseline: an empty frame whose only drawer puts 150 rectangles (and the same text) into the draw list.
void BM_FramePlainLoop150Rectangles(benchmark::State& state) {
    auto e = MakeEngine();
    engine::SceneObject* owner = e->CreateObject("Drawer");
    struct Holder : engine::Component {};
    Holder* h = owner->Add<Holder>();
    e->AddOverlayDrawer(engine::Handle<engine::Component>(h), [](ImDrawList& list, glm::vec2) {
        for (int i = 0; i < 150; ++i) {
            const float x = static_cast<float>(i % 15) * 80.0f, y = static_cast<float>(i / 15) * 70.0f;
            list.AddRectFilled(ImVec2(x, y), ImVec2(x + 70, y + 60), IM_COL32(80, 90, 120, 255), 4.0f);
        }
        for (int i = 0; i < 69; ++i)
            engine::ImGuiLayer::DrawText(list, {static_cast<float>(i % 3) * 400.0f, static_cast<float>(i / 3) * 30.0f}, 20.0f,
                                         IM_COL32_WHITE, "符文试炼塔 第1层");
    });
    for (int i = 0; i < 3; ++i) e->Frame(1.0f / 60.0f);
    for (auto _ : state) e->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FramePlainLoop150Rectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
