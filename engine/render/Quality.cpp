/*
 * Keeps the chosen level in one static int that starts at 1; its first use also registers a
 * callback with Engine that sets it back to 1.
 */
#include "engine/render/Quality.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

int& CurrentLevel() {
    static int level = [] {
        Engine::OnNewEngine([] { CurrentLevel() = 1; });
        return 1;
    }();
    return level;
}

}  // namespace

const std::vector<std::string>& RenderQuality::Names() {
    static const std::vector<std::string> names = {"低", "中", "高"};
    return names;
}

int RenderQuality::Level() { return CurrentLevel(); }

float RenderQuality::ResolutionScaleAt(int level) { return level <= 0 ? 0.75f : 1.0f; }

void RenderQuality::SetLevel(int level) {
    int top = static_cast<int>(Names().size()) - 1;
    // With three names top is 2, so 7 becomes 2 and -1 becomes 0.
    CurrentLevel() = level < 0 ? 0 : (level > top ? top : level);
}

}  // namespace engine
