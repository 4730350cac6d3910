#include "screens/StartUIView.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ImGuiLayer.h"

#include <fmt/format.h>
#include <imgui.h>

ENGINE_REGISTER_COMPONENT(StartUIView);

std::string StartUIView::VersionLine() {
    return fmt::format(fmt::runtime("当前版本：{0}(Alpha)"), engine::Application::Version());
}

void StartUIView::InitView() {
    std::string line = VersionLine();
    engine::Log::Info(line);
    // Drawn straight onto the overlay until the view's text label carries it.
    engine::ImGuiLayer::RequireGlyphs(line + "符文试炼塔");
    engine::Engine::Current().AddOverlayDrawer(this, [line](ImDrawList& list, glm::vec2 size) {
        const char* title = "符文试炼塔";
        glm::vec2 ts = engine::ImGuiLayer::MeasureText(title, 64.0f);
        engine::ImGuiLayer::DrawText(list, {(size.x - ts.x) * 0.5f, size.y * 0.3f}, 64.0f, IM_COL32(240, 220, 160, 255),
                                     title);
        engine::ImGuiLayer::DrawText(list, {24.0f, size.y - 48.0f}, 22.0f, IM_COL32(220, 220, 220, 255), line);
    });
}
