// Temporary stand-ins until the real headless and window backends land: delete this file with them.
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"

namespace engine {
namespace {
class StubBackend final : public Backend {
public:
    bool Init(const BackendConfig&) override { return true; }
    bool PumpEvents(InputState&) override { return true; }
    void RenderFrame(const glm::vec4&, const OverlayDrawer&, float) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    glm::ivec2 ScreenSize() const override { return {1280, 720}; }
    bool IsHeadless() const override { return true; }
    void Shutdown() override {}
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<StubBackend>(); }
std::unique_ptr<Backend> CreateWindowBackend() {
    Log::Error("This build has no window backend yet.");
    return nullptr;
}
}  // namespace engine
