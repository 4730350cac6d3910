#pragma once
// The window's frame is drawn into this offscreen target and then copied to the screen, so the last frame
// can still be read back (screenshots) after the swap has made the back buffer undefined.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class GLFrameTarget {
public:
    GLFrameTarget() = default;
    GLFrameTarget(const GLFrameTarget&) = delete;
    GLFrameTarget& operator=(const GLFrameTarget&) = delete;

    // Binds the target at `size` pixels (re-created when the size changed) and clears colour and depth.
    bool Begin(glm::ivec2 size, const glm::vec4& clearColor);
    // Copies the frame to the window's framebuffer.
    void Present(glm::ivec2 windowFramebufferSize);
    // The last presented frame, rows top to bottom, RGBA with opaque alpha. False before the first frame.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const;
    // Needs the context current.
    void Release();

private:
    bool Create(glm::ivec2 size);

    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 size_{0};
    bool hasFrame_ = false;
};

}  // namespace engine
