#pragma once
// Low-poly geometry for the model tool: flat-shaded triangles with one colour per face, gathered per node,
// and the node tree with its animation clips, ready to be written as glTF.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace models {

using glm::quat;
using glm::vec3;
using glm::vec4;
using glm::mat4;

vec4 Rgb(float r, float g, float b, float a = 1.0f);
vec4 Hex(int rgb);
vec4 Shade(const vec4& c, float k);
vec4 Mix(const vec4& a, const vec4& b, float t);

// Placement of a unit primitive: translate, rotate (degrees about x, y, z), scale.
mat4 Place(const vec3& pos, const vec3& size = vec3(1), const vec3& eulerDeg = vec3(0));
quat Euler(const vec3& deg);

struct Triangle {
    vec3 a, b, c;
    vec4 colour;
};

class MeshBuilder {
public:
    std::vector<Triangle> triangles;

    void Tri(const vec3& a, const vec3& b, const vec3& c, const vec4& colour);
    void Quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec4& colour);
    // Unit cube centred on the origin.
    void Box(const mat4& m, const vec4& colour);
    // A prism of `sides` from y = 0 to y = 1, radius 0.5 at the bottom and 0.5 * topScale at the top
    // (0 makes a cone); caps closed.
    void Prism(const mat4& m, int sides, float topScale, const vec4& colour, float twistDeg = 0);
    // A unit-radius icosahedron, subdivided `level` times, each vertex pushed in or out by up to
    // `jitter` (seeded, so every build is the same).
    void Blob(const mat4& m, const vec4& colour, int level, float jitter, unsigned seed);
    // An elongated double pyramid (a crystal) from y = 0 to y = 1, `sides` around.
    void Crystal(const mat4& m, int sides, const vec4& colour);
    // Another builder's triangles, placed by `m`.
    void Append(const MeshBuilder& other, const mat4& m = mat4(1));
    // Faces shaded a little by a hash of their position: flat low-poly surfaces read as facets.
    void Facet(float amount, unsigned seed);
    bool Empty() const { return triangles.empty(); }
    size_t Count() const { return triangles.size(); }
};

enum class Shader { Lit, Unlit };

struct Node {
    std::string name;
    int parent = -1;
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};
    MeshBuilder mesh;
    Shader shader = Shader::Lit;
};

struct Channel {
    int node = 0;
    enum Path { Translation, Rotation, Scale } path = Rotation;
    std::vector<float> times;
    std::vector<vec4> values;
};

struct Clip {
    std::string name;
    std::vector<Channel> channels;
};

class Model {
public:
    // Room reserved so references to nodes stay valid while a builder adds a few more.
    Model() { nodes.reserve(64); }
    std::vector<Node> nodes;
    std::vector<Clip> clips;

    int Add(const std::string& name, int parent = -1, const vec3& position = vec3(0), const quat& rotation = quat(1, 0, 0, 0));
    int Find(const std::string& name) const;
    Node& operator[](int i) { return nodes[static_cast<size_t>(i)]; }
    size_t TriangleCount() const;
};

// Builds a clip from key poses: each key names a time and, per node, a rotation (degrees) or a translation.
class ClipBuilder {
public:
    ClipBuilder(Model& model, std::string name) : model_(model) { clip_.name = std::move(name); }
    // Rotation key of a node at a time, as Euler degrees added to the node's rest rotation.
    ClipBuilder& Rot(const std::string& node, float t, const vec3& deg);
    // Translation key as an offset from the node's rest position.
    ClipBuilder& Move(const std::string& node, float t, const vec3& offset);
    ClipBuilder& Scale(const std::string& node, float t, const vec3& scale);
    // Same keys at these times for one node: `keys` pairs of time and degrees.
    ClipBuilder& Rots(const std::string& node, const std::vector<std::pair<float, vec3>>& keys);
    ClipBuilder& Moves(const std::string& node, const std::vector<std::pair<float, vec3>>& keys);
    void Done();

private:
    Channel& ChannelOf(int node, Channel::Path path);
    Model& model_;
    Clip clip_;
};

}  // namespace models
