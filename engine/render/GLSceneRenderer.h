#pragma once
// Draws the main camera's view of the scene with OpenGL 3.3 core into the bound framebuffer: sky, the
// sun's shadow map at the highest quality, opaque batches, then water. Each batch is one instanced
// draw. Meshes and textures are uploaded on their first draw (again after MarkChanged) and their GPU
// objects freed at the first frame after the mesh or texture itself is gone. Main thread, context current.
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawList.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;
class Texture;
class Material;

class GLSceneRenderer {
public:
    GLSceneRenderer() = default;
    GLSceneRenderer(const GLSceneRenderer&) = delete;
    GLSceneRenderer& operator=(const GLSceneRenderer&) = delete;

    // False (with a logged reason) when a shader does not build.
    bool Init();
    // Frees every GL object; the context must still be current.
    void Shutdown();
    // Draws into the framebuffer bound now, `size` pixels; nothing without a main camera (the clear
    // colour stays). Below full resolution scale the scene is drawn smaller and scaled up into it.
    // `seconds` drives the water.
    void Draw(glm::ivec2 size, float seconds);

    const DrawList& LastList() const { return list_; }
    // GPU copies alive now (tests: released meshes and textures leave).
    size_t MeshesOnGpu() const { return meshes_.size(); }
    size_t TexturesOnGpu() const { return textures_.size(); }

private:
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, lightViewProjection = -1, cameraPosition = -1, sunDirection = -1, sunColour = -1,
            ambientColour = -1, fogColour = -1, fogRange = -1, shadows = -1, shadowMap = -1, shadowTexel = -1,
            baseMap = -1, baseColor = -1, worldOffset = -1, time = -1, inverseViewProjection = -1, skyTop = -1,
            seeThrough = -1;
    };
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        unsigned indexType = 0;
        uint32_t version = 0;
    };
    struct GpuTexture {
        unsigned name = 0;
        uint32_t version = 0;
    };

    bool Build(Program& program, const char* vertex, const char* fragment, const char* what);
    void FrameUniforms(const Program& program, float seconds);
    GpuMesh* MeshOnGpu(Mesh& mesh);
    unsigned TextureOnGpu(const Texture* texture);
    void ReleaseGone();
    void PointInstances(uint32_t firstInstance);
    bool EnsureShadowMap(int size);
    bool EnsureScaledTarget(glm::ivec2 size);
    void ReleaseScaledTarget();
    void DrawShadows(int& drawCalls);
    void DrawSurfaces(const std::vector<DrawBatch>& batches, float seconds, int& drawCalls);

    bool ready_ = false;
    uint32_t generation_ = 0;
    uint32_t nextId_ = 1;
    Program lit_, water_, unlit_, depth_, sky_;
    unsigned skyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    unsigned scaledFramebuffer_ = 0, scaledColour_ = 0, scaledDepth_ = 0;
    glm::ivec2 scaledSize_{0};
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<uint32_t, GpuTexture> textures_;
    std::vector<uint32_t> released_;
    std::vector<uint16_t> shortIndices_;
    std::vector<float> vertexScratch_;
    DrawCollector collector_;
    DrawList list_;
};

}  // namespace engine
