#pragma once
// Draws ImGui's draw data with OpenGL 3.3 core. It sets every piece of GL state it relies on at each draw,
// so the passes drawn before it cannot leak state into the overlay.
#include <glm/vec2.hpp>

struct ImDrawData;

namespace engine {

class GLOverlayRenderer {
public:
    GLOverlayRenderer() = default;
    // GL objects need the context, so the owner frees them with Shutdown while it is current.
    ~GLOverlayRenderer() = default;
    GLOverlayRenderer(const GLOverlayRenderer&) = delete;
    GLOverlayRenderer& operator=(const GLOverlayRenderer&) = delete;

    // Needs a current GL context. False (with a logged reason) when the shader does not build.
    bool Init();
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    // Draws over the bound framebuffer of `framebufferSize` pixels. Texture id 0 in a draw command is the
    // font atlas; any other id is a GL texture name.
    void Draw(const ImDrawData& drawData, glm::ivec2 framebufferSize);

    unsigned FontTexture() const { return fontTexture_; }

private:
    void SyncFontTexture();
    void SetRenderState(const ImDrawData& drawData, glm::ivec2 framebufferSize);

    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned fontTexture_ = 0;
    int projectionLocation_ = -1;
    int textureLocation_ = -1;
    unsigned uploadedGeneration_ = 0;
    bool fontUploaded_ = false;
};

}  // namespace engine
