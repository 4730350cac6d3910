#include "screens/StartUIView.h"

#include "engine/app/Application.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(StartUIView);

std::string StartUIView::VersionLine() {
    return fmt::format(fmt::runtime("当前版本：{0}(Alpha)"), engine::Application::Version());
}

void StartUIView::InitView() {
    if (engine::TextLabel* label = currentVersion.Get()) label->SetText(VersionLine());
}
