/*
 * Draws ImGui's output over the frame with OpenGL. Init builds one program, vertex array, buffer
 * pair and font texture, and needs a current GL context, as do the other calls. Draw refreshes the
 * font texture when the atlas changed, sets the render state, then uploads and draws each command
 * list in order. Shutdown releases the objects and sets program_ to 0, which makes later Draw
 * calls return at once.
 */
#include "engine/render/GLOverlayRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/ImGuiLayer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <string>

namespace engine {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// ImGui's vertex colours carry straight alpha; the font texture reads as white with coverage in alpha.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUV);
}
)";

// Returns 0 after logging a failure, with the shader object already deleted, so the caller owns
// only non-zero results.
GLuint CompileShader(GLenum type, const char* source, const char* name) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    Log::ErrorF("Overlay {0} shader failed to compile: {1}", name, log.c_str());
    glDeleteShader(shader);
    return 0;
}

// The id is a pointer type that carries a GL name, not an address; going through uintptr_t allows
// the narrowing to a GLuint.
GLuint TextureName(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

}  // namespace

bool GLOverlayRenderer::Init() {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, "vertex");
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, "fragment");
    // One may have compiled while the other failed, and that one still has to be deleted.
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        if (fragment != 0) glDeleteShader(fragment);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[512] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::ErrorF("Overlay shader failed to link: {0}", log);
        Shutdown();
        return false;
    }
    projectionLocation_ = glGetUniformLocation(program_, "uProjection");
    textureLocation_ = glGetUniformLocation(program_, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding and, at each glVertexAttribPointer, the
    // bound vertex buffer, so it and both buffers are bound first.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(offsetof(ImDrawVert, uv)));
    // Four bytes normalised to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), offset(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    // Only the name is made here; the pixels follow in the first Draw that gets past its size
    // checks.
    glGenTextures(1, &fontTexture_);
    fontUploaded_ = false;
    return true;
}

// Zeroing the names lets it run twice or after an Init that failed halfway.
void GLOverlayRenderer::Shutdown() {
    if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
    if (ibo_ != 0) glDeleteBuffers(1, &ibo_);
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (program_ != 0) glDeleteProgram(program_);
    fontTexture_ = ibo_ = vbo_ = vao_ = program_ = 0;
    fontUploaded_ = false;
}

void GLOverlayRenderer::SyncFontTexture() {
    ImFontAtlas& atlas = ImGuiLayer::Atlas();
    const unsigned generation = ImGuiLayer::AtlasGeneration();
    if (fontUploaded_ && generation == uploadedGeneration_) return;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Rows are packed with one byte per pixel. Under GL's default alignment of 4 a width of 510
    // would be read as 512 bytes a row, slanting the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Linear filtering: labels scale the baked sizes to whatever size they ask for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The single red channel is read back as (1, 1, 1, coverage), which the fragment shader
    // multiplies by the vertex colour.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    uploadedGeneration_ = generation;
    fontUploaded_ = true;
}

// Also called in the middle of a frame, when a command asks for a state reset, so it restores the
// program, buffers and viewport as well as the blending. The scissor rectangle and texture are
// left to the draw loop.
void GLOverlayRenderer::SetRenderState(const ImDrawData& drawData, glm::ivec2 framebufferSize) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the target gathers coverage: 0.5 over 0.5 gives 0.5 + 0.5
    // * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);

    const float left = drawData.DisplayPos.x;
    const float right = drawData.DisplayPos.x + drawData.DisplaySize.x;
    const float top = drawData.DisplayPos.y;
    const float bottom = drawData.DisplayPos.y + drawData.DisplaySize.y;
    // Column-major orthographic matrix with y pointing down. For an 800 by 600 display at (0, 0),
    // x 0..800 maps to -1..1 and y 0..600 to 1..-1.
    const float projection[16] = {
        2.0f / (right - left),            0.0f,                             0.0f,  0.0f,
        0.0f,                             2.0f / (top - bottom),            0.0f,  0.0f,
        0.0f,                             0.0f,                             -1.0f, 0.0f,
        (right + left) / (left - right),  (top + bottom) / (bottom - top),  0.0f,  1.0f,
    };
    glUseProgram(program_);
    glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, projection);
    glUniform1i(textureLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
}

void GLOverlayRenderer::Draw(const ImDrawData& drawData, glm::ivec2 framebufferSize) {
    if (program_ == 0 || framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
    if (drawData.DisplaySize.x <= 0.0f || drawData.DisplaySize.y <= 0.0f) return;
    SyncFontTexture();
    SetRenderState(drawData, framebufferSize);

    const ImVec2 origin = drawData.DisplayPos;
    const ImVec2 scale(framebufferSize.x / drawData.DisplaySize.x, framebufferSize.y / drawData.DisplaySize.y);
    GLuint boundTexture = ~0u;
    for (int n = 0; n < drawData.CmdListsCount; ++n) {
        const ImDrawList* list = drawData.CmdLists[n];
        // The buffers bound by SetRenderState are refilled per list, so a list's commands must be
        // drawn before the next upload.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // This callback is a marker value, not a function to call.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                    SetRenderState(drawData, framebufferSize);
                    boundTexture = ~0u;
                } else {
                    cmd.UserCallback(list, &cmd);
                }
                continue;
            }
            // Clip rectangles are in display units. On a 600 pixel high framebuffer at scale 1, y
            // 100..150 becomes a scissor starting at 600 - 150 = 450 with height 50.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL's scissor origin is bottom-left.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(framebufferSize.y - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const GLuint texture = cmd.TextureId == nullptr ? fontTexture_ : TextureName(cmd.TextureId);
            if (texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                boundTexture = texture;
            }
            // VtxOffset is added to every index, so 16-bit indices can reach beyond vertex 65535;
            // the index offset is given in bytes.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // Later passes (and the next frame's clear) expect no scissor.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace engine
