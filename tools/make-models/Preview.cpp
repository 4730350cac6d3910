/*
 * Draws a model into an RGB byte image on the CPU and writes such images as PNG files. Node
 * placements are first overridden by the chosen clip's channels, then chained into world matrices,
 * turned into view space and gathered as one triangle list. The bounds of that list set the scale
 * and centre of an orthographic projection, and a depth buffer settles which triangle shows at a
 * pixel. Single pictures and sheets share one layout: three bytes per pixel, rows from the top.
 */
#include "Preview.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace models {

namespace {

// Times outside the keys hold the first or last value. With keys at 0, 0.5 and 1 and t = 0.75, the
// search stops at i = 2 and f is 0.5.
vec4 SampleChannel(const Channel& c, float t) {
    if (c.times.empty()) return vec4(0);
    if (t <= c.times.front()) return c.values.front();
    if (t >= c.times.back()) return c.values.back();
    // The two returns above leave t strictly between the first and last key, so the search stops
    // inside the array and times[i] - times[i - 1] is above zero.
    size_t i = 1;
    while (c.times[i] < t) ++i;
    const float f = (t - c.times[i - 1]) / (c.times[i] - c.times[i - 1]);
    if (c.path != Channel::Rotation) return glm::mix(c.values[i - 1], c.values[i], f);
    // Channel values hold a quaternion as x, y, z, w, while the glm constructor takes w first.
    const quat a(c.values[i - 1].w, c.values[i - 1].x, c.values[i - 1].y, c.values[i - 1].z);
    const quat b(c.values[i].w, c.values[i].x, c.values[i].y, c.values[i].z);
    const quat q = glm::slerp(a, b, f);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

std::vector<unsigned char> RenderPreview(const Model& model, int size, const std::string& clipName, float time) {
    std::vector<vec3> pos(model.nodes.size());
    std::vector<quat> rot(model.nodes.size());
    std::vector<vec3> scl(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        pos[i] = model.nodes[i].position;
        rot[i] = model.nodes[i].rotation;
        scl[i] = model.nodes[i].scale;
    }
    // A channel replaces the node's rest value instead of adding to it. A name that matches no
    // clip leaves the rest pose.
    for (const Clip& clip : model.clips) {
        if (clip.name != clipName) continue;
        for (const Channel& c : clip.channels) {
            const vec4 v = SampleChannel(c, time);
            if (c.path == Channel::Translation) pos[c.node] = vec3(v);
            else if (c.path == Channel::Scale) scl[c.node] = vec3(v);
            else rot[c.node] = glm::normalize(quat(v.w, v.x, v.y, v.z));
        }
    }
    // One forward pass is enough because a parent's matrix is already final when its child reads
    // it.
    std::vector<mat4> world(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const mat4 local = glm::translate(mat4(1), pos[i]) * glm::mat4_cast(rot[i]) * glm::scale(mat4(1), scl[i]);
        const int p = model.nodes[i].parent;  // parents come before children in every tool model
        world[i] = p >= 0 ? world[static_cast<size_t>(p)] * local : local;
    }
    // View: yaw 35 degrees off the front, pitch 22 down.
    const mat4 view = glm::rotate(mat4(1), glm::radians(22.0f), vec3(1, 0, 0)) *
                      glm::rotate(mat4(1), glm::radians(35.0f), vec3(0, 1, 0));
    struct T { vec3 a, b, c; vec4 colour; bool unlit; };
    std::vector<T> tris;
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (const Triangle& t : model.nodes[i].mesh.triangles) {
            T v{vec3(view * world[i] * vec4(t.a, 1)), vec3(view * world[i] * vec4(t.b, 1)), vec3(view * world[i] * vec4(t.c, 1)),
                t.colour, model.nodes[i].shader == Shader::Unlit};
            for (const vec3& p : {v.a, v.b, v.c}) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            tris.push_back(v);
        }
    if (tris.empty()) return std::vector<unsigned char>(static_cast<size_t>(size * size * 3), 128);
    // The factor 1.1 leaves a margin: at size 256 the longer side of the model covers about 233
    // pixels.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 1.1f;
    const vec3 centre = (lo + hi) * 0.5f;
    // The sun is turned by the view as well, with w = 0 as for a direction, so it can be compared
    // with normals taken in view space.
    const vec3 sun = glm::normalize(vec3(view * vec4(0.4f, 0.8f, 0.45f, 0)));
    std::vector<float> depth(static_cast<size_t>(size * size), std::numeric_limits<float>::max());
    std::vector<unsigned char> px(static_cast<size_t>(size * size * 3));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float g = 0.75f - 0.25f * y / size;
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = static_cast<unsigned char>(g * 200);
            p[1] = static_cast<unsigned char>(g * 215);
            p[2] = static_cast<unsigned char>(g * 235);
        }
    // Image rows grow downward, so y is flipped here. z stays in view units and is used for depth
    // alone.
    auto toScreen = [&](const vec3& p) {
        return vec3((p.x - centre.x) / extent * size + size * 0.5f, size * 0.5f - (p.y - centre.y) / extent * size, p.z);
    };
    for (const T& t : tris) {
        // A triangle without area gives a NaN normal, which passes the culling test and is left to
        // the area test below.
        const vec3 n = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
        // The camera looks along -z in view space: faces whose normal points away are culled.
        if (n.z < 0 && !(n.z != n.z)) continue;
        const float light = t.unlit ? 1.0f : 0.38f + 0.75f * std::max(0.0f, glm::dot(n, sun));
        const vec3 a = toScreen(t.a), b = toScreen(t.b), c = toScreen(t.c);
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))), x1 = std::min(size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))), y1 = std::min(size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        // Twice the signed area in pixels. The y flip makes it negative for front faces, and
        // dividing the edge terms by it brings the weights of inside points back to zero or more.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px0 = x + 0.5f, py0 = y + 0.5f;
                const float w0 = ((b.x - px0) * (c.y - py0) - (b.y - py0) * (c.x - px0)) / area;
                const float w1 = ((c.x - px0) * (a.y - py0) - (c.y - py0) * (a.x - px0)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Nearer points have a larger view z, so the negated value makes the smaller depth
                // win. On a tie the triangle drawn first stays.
                const float z = -(w0 * a.z + w1 * b.z + w2 * c.z);
                float& d = depth[static_cast<size_t>(y) * size + x];
                if (z >= d) continue;
                d = z;
                unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 3];
                // Sunlit faces can reach 0.38 + 0.75 = 1.13, so the product is clamped before it
                // becomes a byte.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::clamp(t.colour[k] * light, 0.0f, 1.0f) * 255);
            }
    }
    return px;
}

bool WritePreview(const Model& model, const std::string& path, int size, const std::string& clip, float time) {
    const auto px = RenderPreview(model, size, clip, time);
    return stbi_write_png(path.c_str(), size, size, 3, px.data(), size * 3) != 0;
}

// Each tile must hold size * size * 3 bytes and columns must be above zero.
bool WriteSheet(const std::vector<std::vector<unsigned char>>& tiles, int size, int columns, const std::string& path) {
    if (tiles.empty()) return false;
    // Rounds up so a part-filled last row still gets its space: 7 tiles in 3 columns give (7 + 2)
    // / 3 = 3 rows. Unused cells stay white.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const int w = columns * size, h = rows * size;
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 3), 255);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int ox = static_cast<int>(i) % columns * size, oy = static_cast<int>(i) / columns * size;
        for (int y = 0; y < size; ++y)
            std::copy_n(&tiles[i][static_cast<size_t>(y * size * 3)], size * 3, &px[(static_cast<size_t>(oy + y) * w + ox) * 3]);
    }
    return stbi_write_png(path.c_str(), w, h, 3, px.data(), w * 3) != 0;
}

}  // namespace models
