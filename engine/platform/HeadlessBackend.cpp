#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"

#include <glm/common.hpp>

namespace engine {
namespace {

// Builds the same overlay draw lists as the window, on the CPU, and never rasterises them.
class HeadlessBackend final : public Backend {
public:
    bool Init(const BackendConfig& config) override {
        if (config.width > 0 && config.height > 0) size_ = {config.width, config.height};
        if (!layer_) layer_ = std::make_unique<ImGuiLayer>();
        return true;
    }

    bool PumpEvents(InputState& input) override {
        // Input stays exactly as the test set it; ImGui sees the same state.
        Layer().SetInput(input);
        return true;
    }

    void RenderFrame(const glm::vec4& clearColor, const OverlayDrawer& drawOverlay, float deltaSeconds) override {
        Layer().BuildFrame(glm::vec2(size_), deltaSeconds, drawOverlay);
    }

    bool SaveScreenshot(const std::string& path) override {
        Log::WarningF("Screenshot not saved to {0}: the headless backend draws no pixels", path);
        return false;
    }

    glm::ivec2 ScreenSize() const override { return size_; }
    void SetScreenSize(glm::ivec2 size) override { size_ = glm::max(size, glm::ivec2(0)); }
    const ImDrawData* LastOverlayDrawData() const override { return layer_ ? layer_->LastDrawData() : nullptr; }
    bool IsHeadless() const override { return true; }
    void Shutdown() override { layer_.reset(); }

private:
    // Tests may render without calling Init first.
    ImGuiLayer& Layer() {
        if (!layer_) layer_ = std::make_unique<ImGuiLayer>();
        return *layer_;
    }

    glm::ivec2 size_{1280, 720};
    std::unique_ptr<ImGuiLayer> layer_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
