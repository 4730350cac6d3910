#pragma once
// Builds a frame's DrawList from every running MeshRenderer: frustum culling on world-space boxes,
// grouping by mesh and material into instanced batches, and at the highest quality the sun's shadow
// casters. No GL: the window renderer submits the list, headless code can inspect it.
#include "engine/render/Aabb.h"
#include "engine/render/DrawList.h"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;

class DrawCollector {
public:
    // The camera's view of the scene at `aspect` (width / height) and quality level. Without a camera
    // the list stays empty (hasCamera false) and nothing is drawn.
    void Collect(const Camera* camera, float aspect, int quality, DrawList& out);

    // Shadows are drawn at the highest quality level only.
    static bool ShadowsAt(int quality);
    // The sun's view that covers what the camera sees up to the shadow distance, snapped to whole
    // shadow-map texels so that shadow edges stand still while the camera moves.
    // Whether `eye` lies inside the model (its mesh's own box, a near-plane margin around it) drawn with
    // `world`: from inside, a crown or a rock fills the view with its back faces. Sheets (terrain, water)
    // and boxes longer than kMaxEnclosingSize never count, so the ground is never hidden.
    static bool Encloses(const Mesh& mesh, const glm::mat4& world, const glm::vec3& eye);
    static constexpr float kMaxEnclosingSize = 12.0f;
    // Whether the model drawn with `world` crosses the segment from `from` to `to` (its triangles, not
    // only its box). Sheets and boxes longer than kMaxEnclosingSize never do: the ground stays solid and
    // a follow rig keeps the camera in front of it instead.
    static bool Blocks(const Mesh& mesh, const glm::mat4& world, const glm::vec3& from, const glm::vec3& to);

    static glm::mat4 SunViewProjection(const glm::vec3& cameraPosition, const glm::vec3& cameraForward,
                                       float fieldOfViewDegrees, float aspect);

private:
    struct Item {
        Mesh* mesh;
        Material* material;
        uint32_t batch;
        glm::mat4 world;
        bool seeThrough = false;
    };
    struct Key {
        const void* mesh;
        const void* material;
        bool seeThrough;
        bool operator==(const Key& o) const {
            return mesh == o.mesh && material == o.material && seeThrough == o.seeThrough;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material)) * 2u + k.seeThrough;
        }
    };
    void Group(std::vector<Item>& items, std::vector<DrawBatch>& batches, DrawList& out);

    std::vector<Item> visible_;
    std::vector<Item> casters_;
    std::vector<uint32_t> counts_;
    std::unordered_map<Key, uint32_t, KeyHash> index_;
};

}  // namespace engine
