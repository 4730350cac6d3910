/*
 * Builds coloured triangle meshes from simple shapes and keeps the node tree and keyframe clips
 * that go with them. Shapes are made in a unit space, placed by a matrix and end as calls to Tri,
 * so a mesh is a growing triangle list whose corner order tells which side faces out. Variation
 * comes from a hash of seed and index, so it repeats on every run. ClipBuilder turns offsets from
 * a node's rest pose into absolute keys, so a node must exist and have its rest pose before it is
 * keyed, and Done must come last to hand the clip to the model.
 */
#include "Geometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace models {

vec4 Rgb(float r, float g, float b, float a) { return {r, g, b, a}; }
vec4 Hex(int rgb) { return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f}; }
vec4 Shade(const vec4& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
vec4 Mix(const vec4& a, const vec4& b, float t) { return a + (b - a) * t; }

quat Euler(const vec3& deg) { return quat(glm::radians(deg)); }

// Reads right to left: scale first, then rotate, then move, so size runs along the shape's own
// axes. A box of size (2, 1, 1) turned 90 degrees about z stands 2 high in y.
mat4 Place(const vec3& pos, const vec3& size, const vec3& eulerDeg) {
    return glm::translate(mat4(1), pos) * glm::mat4_cast(Euler(eulerDeg)) * glm::scale(mat4(1), size);
}

namespace {
vec3 Apply(const mat4& m, const vec3& p) { return vec3(m * vec4(p, 1.0f)); }
unsigned Hash(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// The low 24 bits fit a float exactly, so the result covers 0 to 1 with both ends included.
float Unit(unsigned h) { return (h & 0xFFFFFF) / float(0xFFFFFF); }
}  // namespace

void MeshBuilder::Tri(const vec3& a, const vec3& b, const vec3& c, const vec4& colour) {
    triangles.push_back({a, b, c, colour});
}

void MeshBuilder::Quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec4& colour) {
    Tri(a, b, c, colour);
    Tri(a, c, d, colour);
}

// Bits 0, 1 and 2 of a corner's index pick the + side in x, y and z: corner 5 is (+, -, +). A
// mirroring matrix would turn the faces inside out.
void MeshBuilder::Box(const mat4& m, const vec4& colour) {
    vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = Apply(m, vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    // Counter-clockwise seen from outside.
    Quad(p[0], p[4], p[6], p[2], colour);  // -x
    Quad(p[1], p[3], p[7], p[5], colour);  // +x
    Quad(p[0], p[1], p[5], p[4], colour);  // -y
    Quad(p[2], p[6], p[7], p[3], colour);  // +y
    Quad(p[0], p[2], p[3], p[1], colour);  // -z
    Quad(p[4], p[5], p[7], p[6], colour);  // +z
}

void MeshBuilder::Prism(const mat4& m, int sides, float topScale, const vec4& colour, float twistDeg) {
    sides = std::max(sides, 3);
    const float twist = glm::radians(twistDeg);
    std::vector<vec3> bottom(sides), top(sides);
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * i / sides;
        bottom[i] = Apply(m, vec3(0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a)));
        top[i] = Apply(m, vec3(0.5f * topScale * std::cos(a + twist), 1.0f, 0.5f * topScale * std::sin(a + twist)));
    }
    const vec3 cb = Apply(m, vec3(0)), ct = Apply(m, vec3(0, 1, 0));
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // With no top radius the top ring shrinks to ct, and half of each quad would have no area,
        // so one triangle per side is enough.
        if (topScale > 0.0f)
            Quad(bottom[i], top[i], top[j], bottom[j], colour);
        else
            Tri(bottom[i], ct, bottom[j], colour);
        Tri(cb, bottom[i], bottom[j], Shade(colour, 0.8f));
        if (topScale > 0.0f) Tri(ct, top[j], top[i], colour);
    }
}

void MeshBuilder::Blob(const mat4& m, const vec4& colour, int level, float jitter, unsigned seed) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<glm::ivec3> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                 {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int l = 0; l < level; ++l) {
        // Remembers the midpoint made for an edge, keyed with the smaller index first, so both
        // triangles at that edge share one vertex. Separate copies would get different jitter
        // below and open cracks.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            return mid[key] = static_cast<int>(v.size() - 1);
        };
        std::vector<glm::ivec3> next;
        for (const auto& tri : f) {
            const int a = midpoint(tri.x, tri.y), b = midpoint(tri.y, tri.z), c = midpoint(tri.z, tri.x);
            next.insert(next.end(), {{tri.x, a, c}, {tri.y, b, a}, {tri.z, c, b}, {a, b, c}});
        }
        f = std::move(next);
    }
    // Maps 0..1 to -1..1, so jitter 0.1 scales a vertex by 0.9 to 1.1. It runs after the
    // subdivision, which puts new midpoints back on the unit sphere.
    for (size_t i = 0; i < v.size(); ++i) v[i] *= 1.0f + jitter * (Unit(Hash(seed * 977u + static_cast<unsigned>(i))) * 2.0f - 1.0f);
    for (const auto& tri : f) Tri(Apply(m, v[tri.x]), Apply(m, v[tri.y]), Apply(m, v[tri.z]), colour);
}

void MeshBuilder::Crystal(const mat4& m, int sides, const vec4& colour) {
    sides = std::max(sides, 3);
    std::vector<vec3> ring(sides);
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * i / sides;
        ring[i] = Apply(m, vec3(0.5f * std::cos(a), 0.7f, 0.5f * std::sin(a)));
    }
    const vec3 tip = Apply(m, vec3(0, 1, 0)), foot = Apply(m, vec3(0, 0, 0));
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // Odd faces are lighter; with an odd number of sides the last and first faces, which
        // touch, both keep the plain colour.
        Tri(ring[i], tip, ring[j], Shade(colour, i % 2 ? 1.1f : 1.0f));
        Tri(foot, ring[i], ring[j], Shade(colour, 0.75f));
    }
}

void MeshBuilder::Append(const MeshBuilder& other, const mat4& m) {
    for (const auto& t : other.triangles) Tri(Apply(m, t.a), Apply(m, t.b), Apply(m, t.c), t.colour);
}

void MeshBuilder::Facet(float amount, unsigned seed) {
    for (size_t i = 0; i < triangles.size(); ++i) {
        // The hash takes the triangle's index, not its position, so adding a triangle ahead of
        // others changes their shade. A second call shades the already shaded colours.
        const float k = 1.0f + amount * (Unit(Hash(seed * 7919u + static_cast<unsigned>(i))) * 2.0f - 1.0f);
        triangles[i].colour = Shade(triangles[i].colour, k);
    }
}

int Model::Add(const std::string& name, int parent, const vec3& position, const quat& rotation) {
    Node n;
    n.name = name;
    n.parent = parent;
    n.position = position;
    n.rotation = rotation;
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size() - 1);
}

int Model::Find(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

size_t Model::TriangleCount() const {
    size_t n = 0;
    for (const auto& node : nodes) n += node.mesh.Count();
    return n;
}

// The reference points into a vector that can grow here, so it holds only until the next channel
// is added; callers use it at once.
Channel& ClipBuilder::ChannelOf(int node, Channel::Path path) {
    for (auto& c : clip_.channels)
        if (c.node == node && c.path == path) return c;
    Channel c;
    c.node = node;
    c.path = path;
    clip_.channels.push_back(std::move(c));
    return clip_.channels.back();
}

namespace {
int NodeOrThrow(const Model& m, const std::string& name) {
    const int i = m.Find(name);
    if (i < 0) throw std::runtime_error("clip names a node the model lacks: " + name);
    return i;
}
// Keeps times rising, whatever order the keys arrive in, and values in step with them. A key at
// exactly the same time replaces the old one.
void Insert(Channel& c, float t, const vec4& v) {
    auto it = std::lower_bound(c.times.begin(), c.times.end(), t);
    const size_t at = static_cast<size_t>(it - c.times.begin());
    if (it != c.times.end() && *it == t) {
        c.values[at] = v;
        return;
    }
    c.times.insert(it, t);
    c.values.insert(c.values.begin() + static_cast<long>(at), v);
}
}  // namespace

ClipBuilder& ClipBuilder::Rot(const std::string& node, float t, const vec3& deg) {
    const int i = NodeOrThrow(model_, node);
    // The offset is on the right, so it turns about the node's own rest axes. Changing the rest
    // rotation later leaves this key as it was.
    const quat q = glm::normalize(model_.nodes[i].rotation * Euler(deg));
    Insert(ChannelOf(i, Channel::Rotation), t, vec4(q.x, q.y, q.z, q.w));
    return *this;
}

ClipBuilder& ClipBuilder::Move(const std::string& node, float t, const vec3& offset) {
    const int i = NodeOrThrow(model_, node);
    Insert(ChannelOf(i, Channel::Translation), t, vec4(model_.nodes[i].position + offset, 0.0f));
    return *this;
}

ClipBuilder& ClipBuilder::Scale(const std::string& node, float t, const vec3& scale) {
    const int i = NodeOrThrow(model_, node);
    Insert(ChannelOf(i, Channel::Scale), t, vec4(model_.nodes[i].scale * scale, 0.0f));
    return *this;
}

ClipBuilder& ClipBuilder::Rots(const std::string& node, const std::vector<std::pair<float, vec3>>& keys) {
    for (const auto& [t, d] : keys) Rot(node, t, d);
    return *this;
}

ClipBuilder& ClipBuilder::Moves(const std::string& node, const std::vector<std::pair<float, vec3>>& keys) {
    for (const auto& [t, d] : keys) Move(node, t, d);
    return *this;
}

// q and -q are the same rotation, but blending between opposite signs goes the long way. Keys may
// arrive out of order, so this waits until all are in, then walks forward, because each sign
// depends on the corrected one before it. With an unturned rest pose, keys of 0 and 270 degrees
// about z play as 90 degrees backwards; a longer turn needs keys in between.
void ClipBuilder::Done() {
    // Quaternion keys follow the shorter way round from one to the next.
    for (auto& c : clip_.channels)
        if (c.path == Channel::Rotation)
            for (size_t k = 1; k < c.values.size(); ++k)
                if (glm::dot(c.values[k], c.values[k - 1]) < 0.0f) c.values[k] = -c.values[k];
    // Moves the clip out, so a builder makes one clip; the next clip needs a new builder.
    model_.clips.push_back(std::move(clip_));
}

}  // namespace models
