/*
 * Draws a frame into an offscreen framebuffer with colour and depth-stencil storage, copies it to
 * the window and can read it back later. A frame runs Begin, the caller's drawing, then Present;
 * ReadPixels succeeds only after Present has run on the current storage. Begin rebuilds the
 * storage when the size changes, which discards the previous picture.
 */
#include "engine/platform/GLFrameTarget.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

// Releases the old objects first, so a resize leaks nothing. size_ is set only on success; after a
// failure framebuffer_ is 0 and the next Begin tries again.
bool GLFrameTarget::Create(glm::ivec2 size) {
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::ErrorF("Frame target {0}x{1} incomplete (status 0x{2:x})", size.x, size.y, status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return false;
    }
    size_ = size;
    return true;
}

bool GLFrameTarget::Begin(glm::ivec2 size, const glm::vec4& clearColor) {
    if (size.x <= 0 || size.y <= 0) return false;
    if (framebuffer_ == 0 || size != size_) {
        hasFrame_ = false;
        if (!Create(size)) return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor box and the write masks, so state left over from earlier drawing
    // could keep parts of the old frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GLFrameTarget::Present(glm::ivec2 windowFramebufferSize) {
    if (framebuffer_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Equal sizes give a one-to-one copy; differing sizes are stretched with nearest filtering.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, windowFramebufferSize.x, windowFramebufferSize.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
}

bool GLFrameTarget::ReadPixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const {
    if (!hasFrame_ || framebuffer_ == 0) return false;
    size = size_;
    const size_t row = static_cast<size_t>(size_.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(size_.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows are packed without padding, to match the size_.x * 4 bytes counted in row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first: at height 3, output row 0 comes from source row 2.
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(rgba.data() + row * y, bottomUp.data() + row * (size_.y - 1 - y), row);
    // Blending leaves partial alpha in the target; a screenshot is what the player saw, which is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

void GLFrameTarget::Release() {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (color_ != 0) glDeleteRenderbuffers(1, &color_);
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    size_ = glm::ivec2(0);
    hasFrame_ = false;
}

}  // namespace engine
