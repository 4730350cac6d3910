#pragma once
// One frame's 3D work as plain data: the camera, and the visible renderers grouped by mesh and
// material into batches, each an instanced draw over a run of model matrices. Built on the CPU
// (DrawCollector) so that headless runs, tests and benchmarks see exactly what the window would draw.
#include "engine/render/RenderStats.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;
class Material;

enum class ShaderKind { Lit, Water, Unlit };
ShaderKind ShaderKindOf(const Material& material);

struct DrawBatch {
    Mesh* mesh = nullptr;          // valid for this frame only
    Material* material = nullptr;  // none in the shadow list
    ShaderKind shader = ShaderKind::Lit;
    uint32_t firstInstance = 0;    // into DrawList::instances
    uint32_t instanceCount = 0;
    bool seeThrough = false;       // between the camera and its subject: drawn with holes
};

struct DrawList {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    bool hasCamera = false;

    std::vector<DrawBatch> opaque;       // Lit and Unlit, grouped by shader, then material
    std::vector<DrawBatch> transparent;  // Water, far to near
    std::vector<DrawBatch> shadowCasters;  // by mesh; empty below the highest quality
    glm::mat4 lightViewProjection{1.0f};
    bool shadows = false;

    std::vector<glm::mat4> instances;
    RenderStats stats;

    void Clear();
};

}  // namespace engine
