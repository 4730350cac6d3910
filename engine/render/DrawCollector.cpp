/*
 * Turns the running mesh renderers into one frame's DrawList: a shared array of matrices, and
 * batches that point at runs of it. Collect sets up the camera and sun views, sorts each renderer
 * into drawn, culled or around the camera, and separately gathers shadow casters; Group then packs
 * both sets. Encloses and Blocks work in model space, moving points through the inverse world
 * matrix to meet the mesh's own box and triangles. The scratch vectors and the index are members
 * reused between calls, so one collector can run only one Collect at a time.
 */
#include "engine/render/DrawCollector.h"

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

ShaderKind ShaderKindOf(const Material& material) {
    if (material.shader == "Water") return ShaderKind::Water;
    if (material.shader == "Unlit") return ShaderKind::Unlit;
    return ShaderKind::Lit;
}

// The matrices and camera vectors keep their old values, so hasCamera and shadows tell whether
// they may be read. Clearing the vectors keeps their capacity for the next frame.
void DrawList::Clear() {
    hasCamera = false;
    shadows = false;
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    instances.clear();
    stats = RenderStats{};
}

bool DrawCollector::ShadowsAt(int quality) {
    // With three quality names, level 2 or above passes and level 1 does not.
    return quality >= static_cast<int>(RenderQuality::Names().size()) - 1;
}

glm::mat4 DrawCollector::SunViewProjection(const glm::vec3& cameraPosition, const glm::vec3& cameraForward,
                                           float fieldOfViewDegrees, float aspect) {
    const RenderSettings& settings = RenderSettings::Current();
    const float d = std::max(settings.shadowDistance, 1.0f);
    // A sphere around the view volume's slice up to the shadow distance: its size does not change as
    // the camera turns, so neither does the texel size.
    const float halfHeight = d * std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    // Distance from the slice's middle to a far corner. An aspect below 1 counts as 1, so a tall
    // window gets a box somewhat larger than it needs.
    const float radius = glm::length(glm::vec3(halfHeight * std::max(aspect, 1.0f), halfHeight, d * 0.5f));
    const glm::vec3 centre = cameraPosition + cameraForward * (d * 0.5f);
    glm::vec3 sun = glm::length(settings.sunDirection) > 0.0f ? glm::normalize(settings.sunDirection) : glm::vec3(0, 1, 0);
    // lookAt needs an up vector that is not parallel to the view line, so a nearly vertical sun
    // uses z instead of y.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters up to 100 units towards the sun still throw their shadow into the box.
    const float back = radius + 100.0f;
    const glm::mat4 view = glm::lookAtLH(centre + sun * back, centre, up);
    glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
    const glm::mat4 vp = projection * view;
    // Clip space spans 2 units across the map, so half the map size converts clip units to texels.
    // At size 2048 an origin at x = 0.3 lies at texel 307.2; it rounds to 307, and the shift is
    // -0.2 / 1024.
    const float texels = static_cast<float>(std::max(settings.shadowMapSize, 1)) * 0.5f;
    const glm::vec4 origin = vp * glm::vec4(0, 0, 0, 1);
    const glm::vec2 inTexels = glm::vec2(origin) * texels;
    const glm::vec2 snap = (glm::round(inTexels) - inTexels) / texels;
    // Column 3 is the translation. The projection is orthographic (w stays 1), so this moves every
    // point by the same amount.
    projection[3][0] += snap.x;
    projection[3][1] += snap.y;
    return projection * view;
}

bool DrawCollector::Encloses(const Mesh& mesh, const glm::mat4& world, const glm::vec3& eye) {
    const Aabb& local = mesh.LocalBounds();
    if (local.IsEmpty()) return false;
    const glm::vec3 size = local.max - local.min;
    if (glm::min(size.x, glm::min(size.y, size.z)) < 0.05f || glm::max(size.x, glm::max(size.y, size.z)) > kMaxEnclosingSize)
        return false;
    const glm::vec4 at = glm::inverse(world) * glm::vec4(eye, 1.0f);
    // Written as a negated test so that a NaN, as a matrix without an inverse can give, is
    // rejected along with zero.
    if (!(std::abs(at.w) > 0.0f)) return false;
    const glm::vec3 p = glm::vec3(at) / at.w;
    // The margin in the model's own units: the near plane (0.1) and a little more, under any scale.
    const float scale = std::max(glm::length(glm::vec3(world[0])), 1e-4f);
    // At scale 2 the margin is 0.075 model units, which is 0.15 in the world.
    const glm::vec3 margin(0.15f / scale);
    return glm::all(glm::greaterThanEqual(p, local.min - margin)) && glm::all(glm::lessThanEqual(p, local.max + margin));
}

namespace {

// Sizes are in model units, before the world matrix scales them, so a mesh gets the same answer
// wherever it is placed.
bool IsSheetOrLarge(const Aabb& local) {
    const glm::vec3 size = local.max - local.min;
    return glm::min(size.x, glm::min(size.y, size.z)) < 0.05f ||
           glm::max(size.x, glm::max(size.y, size.z)) > DrawCollector::kMaxEnclosingSize;
}

// Slab test of the segment a + t (b - a), t in [0, 1], against the box.
bool SegmentTouchesBox(const glm::vec3& a, const glm::vec3& b, const Aabb& box) {
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this pair of faces: dividing would blow up, and it can only
        // touch the box if it already lies between them.
        if (std::abs(d[i]) < 1e-8f) {
            if (a[i] < box.min[i] || a[i] > box.max[i]) return false;
            continue;
        }
        float n = (box.min[i] - a[i]) / d[i], f = (box.max[i] - a[i]) / d[i];
        if (n > f) std::swap(n, f);
        // t0 is the latest entry and t1 the earliest exit over the axes so far. From x = 0 to 10
        // against a box from 4 to 6 this leaves 0.4 to 0.6; once entry passes exit, the segment
        // misses.
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

// Möller-Trumbore test: u and v place the hit within the triangle and t along the segment. `d` is
// the whole segment, not a unit vector, so t from 0 to 1 means between its ends. The sign of det
// is not looked at, so both faces count.
bool SegmentCrossesTriangle(const glm::vec3& a, const glm::vec3& d, const glm::vec3& p0, const glm::vec3& p1,
                            const glm::vec3& p2) {
    const glm::vec3 e1 = p1 - p0, e2 = p2 - p0;
    const glm::vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const glm::vec3 s = a - p0;
    const float u = glm::dot(s, h) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = glm::dot(e2, q) * inv;
    return t >= 0.0f && t <= 1.0f;
}

}  // namespace

bool DrawCollector::Blocks(const Mesh& mesh, const glm::mat4& world, const glm::vec3& from, const glm::vec3& to) {
    const Aabb& local = mesh.LocalBounds();
    if (local.IsEmpty() || IsSheetOrLarge(local)) return false;
    // Moving the two ends into model space costs one inverse, instead of transforming every
    // vertex. The box test then spares most misses the walk over the triangles.
    const glm::mat4 inverse = glm::inverse(world);
    const glm::vec4 a4 = inverse * glm::vec4(from, 1.0f), b4 = inverse * glm::vec4(to, 1.0f);
    if (!(std::abs(a4.w) > 0.0f) || !(std::abs(b4.w) > 0.0f)) return false;
    const glm::vec3 a = glm::vec3(a4) / a4.w, b = glm::vec3(b4) / b4.w;
    if (!SegmentTouchesBox(a, b, local)) return false;
    const glm::vec3 d = b - a;
    const auto& v = mesh.vertices;
    const auto& t = mesh.triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        if (SegmentCrossesTriangle(a, d, v[t[i]], v[t[i + 1]], v[t[i + 2]])) return true;
    return false;
}

void DrawCollector::Group(std::vector<Item>& items, std::vector<DrawBatch>& batches, DrawList& out) {
    index_.clear();
    counts_.clear();
    const size_t firstBatch = batches.size();
    // First pass: number the batches in order of first appearance and count their items. The
    // numbers are local to this call, so firstBatch is added when reaching into `batches`.
    for (Item& item : items) {
        const auto [it, added] =
            index_.try_emplace(Key{item.mesh, item.material, item.seeThrough}, static_cast<uint32_t>(counts_.size()));
        if (added) {
            counts_.push_back(0);
            DrawBatch batch;
            batch.mesh = item.mesh;
            batch.material = item.material;
            batch.seeThrough = item.seeThrough;
            batch.shader = item.material != nullptr ? ShaderKindOf(*item.material) : ShaderKind::Lit;
            batches.push_back(batch);
        }
        item.batch = it->second;
        ++counts_[it->second];
    }
    // Each batch takes one contiguous run of matrices, in the order its renderers came.
    uint32_t next = static_cast<uint32_t>(out.instances.size());
    // Counts become start offsets. With 10 matrices already stored and counts 3 and 2, the batches
    // start at 10 and 13; after the writes below the cursors stand at 13 and 15, and subtracting
    // the starts gives 3 and 2 back.
    for (size_t b = 0; b < counts_.size(); ++b) {
        DrawBatch& batch = batches[firstBatch + b];
        batch.firstInstance = next;
        next += counts_[b];
        counts_[b] = batch.firstInstance;  // now the write cursor
    }
    // Grows the array without disturbing earlier runs, which lets the shadow casters follow the
    // visible instances.
    out.instances.resize(next);
    for (const Item& item : items) out.instances[counts_[item.batch]++] = item.world;
    for (size_t b = firstBatch; b < batches.size(); ++b)
        batches[b].instanceCount = static_cast<uint32_t>(counts_[b - firstBatch] - batches[b].firstInstance);
}

void DrawCollector::Collect(const Camera* camera, float aspect, int quality, DrawList& out) {
    const auto start = std::chrono::steady_clock::now();
    out.Clear();
    // Clear has already run, so the caller gets an empty list with hasCamera false rather than
    // last frame's batches.
    if (camera == nullptr || camera->Owner() == nullptr) return;
    const SceneObject* eye = camera->Owner();
    out.hasCamera = true;
    out.view = camera->View();
    out.projection = camera->Projection(aspect);
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = eye->Position();
    out.cameraForward = eye->Forward();
    out.shadows = ShadowsAt(quality);
    const Frustum view(out.viewProjection);
    Frustum sun;
    if (out.shadows) {
        out.lightViewProjection = SunViewProjection(out.cameraPosition, out.cameraForward, camera->fieldOfView, aspect);
        sun = Frustum(out.lightViewProjection);
    }

    visible_.clear();
    casters_.clear();
    RenderStats& stats = out.stats;
    const SceneObject* subject = camera->subject.Get();
    // The world box is a cheap filter before the triangle test. The first blocked point settles
    // the answer, since whether the owner belongs to the subject does not depend on the point.
    const auto between = [&](const Mesh& mesh, const glm::mat4& world, const Aabb& box, const SceneObject* owner) {
        for (const glm::vec3& p : camera->subjectPoints)
            if (SegmentTouchesBox(out.cameraPosition, p, box) && Blocks(mesh, world, out.cameraPosition, p))
                return subject == nullptr || owner == nullptr || !owner->IsWithin(subject);
        return false;
    };
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsRunning()) continue;
        Mesh* mesh = r->DrawnMesh();
        Material* material = r->DrawnMaterial();
        if (mesh == nullptr || material == nullptr || mesh->triangles.size() < 3) continue;
        ++stats.renderers;
        const glm::mat4 world = r->Owner()->WorldMatrix();
        const Aabb box = mesh->LocalBounds().Transformed(world);
        // Each renderer ends in exactly one of three outcomes: culled, around the camera, or
        // visible. The box comparison with its 0.2 margin keeps the matrix inverse in Encloses for
        // the few models near the eye.
        if (!view.Intersects(box)) ++stats.culled;
        else if (box.min.x <= out.cameraPosition.x + 0.2f && out.cameraPosition.x - 0.2f <= box.max.x &&
                 box.min.y <= out.cameraPosition.y + 0.2f && out.cameraPosition.y - 0.2f <= box.max.y &&
                 box.min.z <= out.cameraPosition.z + 0.2f && out.cameraPosition.z - 0.2f <= box.max.z &&
                 Encloses(*mesh, world, out.cameraPosition))
            ++stats.aroundCamera;
        else {
            const bool seeThrough = ShaderKindOf(*material) != ShaderKind::Water && between(*mesh, world, box, r->Owner());
            stats.seeThrough += seeThrough;
            visible_.push_back({mesh, material, 0, world, seeThrough});
        }
        // Tested apart from the outcome above, because a model outside the view or around the
        // camera can still throw a shadow into the picture. The null material lets casters sharing
        // a mesh fall into one batch whatever they are made of.
        if (out.shadows && r->castShadows && ShaderKindOf(*material) != ShaderKind::Water && sun.Intersects(box))
            casters_.push_back({mesh, nullptr, 0, world, false});
    }

    std::vector<DrawBatch> all;
    Group(visible_, all, out);
    // Batches can be split and sorted freely from here: firstInstance is an absolute index, so the
    // matrices stay where they are.
    for (const DrawBatch& b : all) {
        (b.shader == ShaderKind::Water ? out.transparent : out.opaque).push_back(b);
        stats.triangles += static_cast<int64_t>(b.mesh->TriangleCount()) * b.instanceCount;
        stats.instances += static_cast<int>(b.instanceCount);
    }
    // Pointer order means nothing in itself; it only brings equal materials and meshes next to
    // each other, so neighbouring batches can share state.
    std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.seeThrough < b.seeThrough;
    });
    const glm::vec3 cameraPosition = out.cameraPosition;
    const auto distance = [&](const DrawBatch& b) {
        // Column 3 of a model matrix is its position, so a batch is ranked by the origin of its
        // first instance alone.
        return glm::length(glm::vec3(out.instances[b.firstInstance][3]) - cameraPosition);
    };
    std::sort(out.transparent.begin(), out.transparent.end(),
              [&](const DrawBatch& a, const DrawBatch& b) { return distance(a) > distance(b); });
    if (out.shadows) Group(casters_, out.shadowCasters, out);
    // Shadow batches are left out here, as their triangles and instances are above.
    stats.batches = static_cast<int>(out.opaque.size() + out.transparent.size());
    stats.collectMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
