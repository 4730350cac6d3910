#pragma once
// A model read from one glTF 2.0 file (.glb or .gltf): its node tree with names and placements, its
// meshes (vertex colours, normals) with one material each, and its animation clips. Immutable once
// loaded and shared by every copy made from it, so copies cost no parsing and draw instanced.
#include "engine/assets/Asset.h"
#include "engine/model/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Assets;
class FieldContext;

class ModelAsset : public Asset {
public:
    // One mesh of a node with the material it is drawn with.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        int material = 0;  // index into materials
    };
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::vector<Part> parts;
    };

    std::vector<Node> nodes;
    std::vector<int> roots;  // top nodes of the scene, in file order
    std::vector<std::shared_ptr<Material>> materials;  // at least one
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    int FindNode(const std::string& name) const;  // -1 when absent
    const AnimationClip* FindClip(const std::string& name) const;
    std::shared_ptr<const AnimationClip> FindClipShared(const std::string& name) const;
    size_t TriangleCount() const;

    // Largest file read; models of this game are a few kilobytes.
    static constexpr size_t kMaxFileBytes = 32u << 20;
    // The game's models have a few dozen nodes and clips; a file far beyond that is refused.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxMeshes = 4096;
    static constexpr size_t kMaxClips = 1024;

    // The file is found under the asset folder, then among the generated assets: key + ".glb", then
    // key + ".gltf". External buffers of a .gltf must lie in its own folder.
    static std::shared_ptr<Asset> LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx);
    // Parses glTF bytes (binary when they start with "glTF"); none with the reason in `error`.
    // `baseDir` is where a text file's external buffers may be read from ("" refuses them).
    static std::shared_ptr<ModelAsset> Parse(const std::string& bytes, const std::string& baseDir,
                                             std::string& error);
};

}  // namespace engine
