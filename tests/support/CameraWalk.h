#pragma once
// What a walk with the follow camera is checked against, frame by frame: the lines from the camera to
// the player's head and chest cross no model drawn solid (the renderer's own list of the frame), the
// camera is above the ground and the water under it, and on flat ground the camera's distance to the
// player changes little from one frame to the next. Also finds a dense wood and a shore to walk.
#include "support/LevelDriver.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace camera_walk {

inline bool Within(const engine::SceneObject* o, const engine::SceneObject* root) {
    for (; o != nullptr; o = o->Parent())
        if (o == root) return true;
    return false;
}

// Whether the segment a-b passes through a triangle of `mesh` placed by `world`.
inline bool Crosses(const engine::Mesh& mesh, const glm::mat4& world, glm::vec3 a, glm::vec3 b) {
    const auto& v = mesh.vertices;
    const auto& t = mesh.triangles;
    const glm::vec3 d = b - a;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec3 p0(world * glm::vec4(v[t[i]], 1)), p1(world * glm::vec4(v[t[i + 1]], 1)),
            p2(world * glm::vec4(v[t[i + 2]], 1));
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        const float den = glm::dot(n, d);
        if (std::abs(den) < 1e-9f) continue;
        const float s = glm::dot(n, p0 - a) / den;
        if (s < 0.0f || s > 1.0f) continue;
        const glm::vec3 q = a + d * s;
        // Inside when q is on the inner side of all three edges.
        const float e0 = glm::dot(glm::cross(p1 - p0, q - p0), n), e1 = glm::dot(glm::cross(p2 - p1, q - p1), n),
                    e2 = glm::dot(glm::cross(p0 - p2, q - p2), n);
        if (e0 >= 0 && e1 >= 0 && e2 >= 0) return true;
    }
    return false;
}

// The height of the ground under (x, z), from the colliders tagged as ground; NaN over none.
inline float GroundAt(float x, float z) {
    engine::RaycastHit hits[16];
    const int n = engine::Physics::Raycast({x, 200, z}, {0, -1, 0}, 400, hits, 16, engine::kAllLayers,
                                           engine::TriggerPolicy::Ignore);
    for (int i = 0; i < n; ++i)
        if (hits[i].collider && hits[i].collider->Owner()->CompareTag("Ground")) return hits[i].point.y;
    return NAN;
}

// The top of the water drawn over (x, z); -infinity where there is none.
inline float WaterAt(float x, float z) {
    float top = -INFINITY;
    for (const engine::MeshRenderer* r : engine::MeshRenderer::All()) {
        const engine::Material* m = r->IsRunning() ? r->DrawnMaterial() : nullptr;
        if (m == nullptr || m->shader != "Water" || r->DrawnMesh() == nullptr) continue;
        const engine::Aabb box = r->DrawnMesh()->LocalBounds().Transformed(r->Owner()->WorldMatrix());
        if (box.min.x <= x && x <= box.max.x && box.min.z <= z && z <= box.max.z) top = std::max(top, box.max.y);
    }
    return top;
}

// The shown tree with the most trees within 10 units of it, within 90 of the player.
inline glm::vec3 DensestWood(engine::Engine& e, const LevelDriver& drive, int& trees) {
    std::vector<glm::vec3> at;
    for (Plants* p : e.FindAll<Plants>()) {
        const std::string& name = p->Owner()->Name();
        if (p->Owner()->IsActiveInTree() && !p->IsUsedUp() && name.size() >= 3 && name.compare(name.size() - 3, 3, "树") == 0)
            at.push_back(p->Owner()->Position());
    }
    glm::vec3 best = drive.At();
    trees = 0;
    for (const glm::vec3& a : at) {
        if (LevelDriver::Flat(a, drive.At()) > 90) continue;
        int n = 0;
        for (const glm::vec3& b : at) n += LevelDriver::Flat(a, b) < 10.0f;
        // Of equally dense ones the nearest, so the choice does not follow the order chunks were built in.
        if (n > trees || (n == trees && LevelDriver::Flat(a, drive.At()) < LevelDriver::Flat(best, drive.At())))
            trees = n, best = a;
    }
    return best;
}

// The nearest dry ground next to sunk, flooded ground within `radius`, the way along the shore there and
// the way towards the water.
inline bool Shore(const LevelDriver& drive, int radius, glm::vec3& at, glm::vec3& along, glm::vec3& seaward) {
    const glm::vec3 from = drive.At();
    const float water = WaterAt(from.x, from.z);
    const int size = 2 * (radius + 2) + 1;
    std::vector<float> heights(static_cast<size_t>(size) * size);
    const auto h = [&](int x, int z) -> float& { return heights[static_cast<size_t>(z + radius + 2) * size + (x + radius + 2)]; };
    for (int x = -radius - 2; x <= radius + 2; ++x)
        for (int z = -radius - 2; z <= radius + 2; ++z) h(x, z) = GroundAt(from.x + x, from.z + z);
    float best = INFINITY;
    for (int x = -radius; x <= radius; ++x)
        for (int z = -radius; z <= radius; ++z) {
            const float g = h(x, z);
            if (std::isnan(g) || !(g > water) || g < from.y - 0.3f) continue;
            glm::vec3 wet(0.0f);
            int n = 0;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dz = -2; dz <= 2; ++dz)
                    if (h(x + dx, z + dz) < water - 0.3f) wet += glm::vec3(dx, 0, dz), ++n;
            if (n < 4 || n > 16 || glm::length(wet) < 1e-3f) continue;
            const float d = glm::length(glm::vec2(x, z));
            if (d < best) {
                best = d;
                at = glm::vec3(from.x + x, g, from.z + z);
                seaward = glm::normalize(wet);
                along = glm::vec3(-seaward.z, 0, seaward.x);
            }
        }
    return best < INFINITY;
}

// The checks of every frame, with counters; failures are kept, the first few with their frame.
class Watch {
public:
    explicit Watch(LevelDriver& drive) : drive_(drive) {}

    void Check() {
        engine::Camera* camera = engine::Camera::Main();
        PlayerControl* pc = drive_.Player();
        if (camera == nullptr || pc == nullptr) return Fail("no camera or no player");
        engine::SceneObject* player = pc->Owner();
        const glm::vec3 eye = camera->Owner()->Position();
        const glm::vec3 feet = player->Position();
        const glm::vec3 points[] = {feet + glm::vec3(0, 1.7f, 0), feet + glm::vec3(0, 1.3f, 0)};
        ++checked;

        std::set<const engine::Mesh*> own;
        for (const engine::MeshRenderer* r : engine::MeshRenderer::All())
            if (Within(r->Owner(), player)) own.insert(r->DrawnMesh());
        collector_.Collect(camera, 16.0f / 9.0f, engine::RenderQuality::Level(), list);
        seeThroughFrames += list.stats.seeThrough > 0;
        for (const engine::DrawBatch& b : list.opaque) {
            if (b.seeThrough || own.count(b.mesh) > 0) continue;
            for (uint32_t i = 0; i < b.instanceCount; ++i)
                for (const glm::vec3& p : points)
                    if (Crosses(*b.mesh, list.instances[b.firstInstance + i], eye, p)) {
                        const glm::vec3 at(list.instances[b.firstInstance + i][3]);
                        Fail("a model at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                             std::to_string(at.z) + ") hides the player from (" + std::to_string(eye.x) + ", " +
                             std::to_string(eye.y) + ", " + std::to_string(eye.z) + ")");
                    }
        }

        const float ground = GroundAt(eye.x, eye.z), water = WaterAt(eye.x, eye.z);
        if (!(eye.y > ground + camera->nearPlane))
            Fail("camera at " + std::to_string(eye.y) + " not above the ground at " + std::to_string(ground));
        if (!(eye.y > water + camera->nearPlane))
            Fail("camera at " + std::to_string(eye.y) + " not above the water at " + std::to_string(water));
        overWater += water > ground;

        // Flat: the ground under the player, the camera and between them at one height, now and before.
        const glm::vec3 mid = (eye + feet) * 0.5f;
        const float heights[] = {GroundAt(feet.x, feet.z), ground, GroundAt(mid.x, mid.z)};
        bool flat = !std::isnan(heights[0]);
        for (float h : heights) flat = flat && std::abs(h - heights[0]) < 0.05f;
        const float distance = glm::length(eye - points[1]);
        if (flat && lastFlat_) {
            const float change = std::abs(distance - lastDistance_);
            largestFlatChange = std::max(largestFlatChange, change);
            ++flatFrames;
            const engine::FollowCameraRig* rig = drive_.Rig();
            if (change > kFlatChange)
                Fail("the distance jumps by " + std::to_string(change) + " on flat ground (pulled in by " +
                     std::to_string(glm::length(rig->DesiredPosition() - eye)) + ", shaken by " +
                     std::to_string(glm::length(rig->ShakeOffset())) + ")");
        }
        lastFlat_ = flat;
        lastDistance_ = distance;
    }

    // Largest change of the camera's distance between two frames (1/30 s) on flat ground, out of 6.3: the
    // follow smoothing catching up with a player who stops short moves it by up to about 0.14 (its lag of
    // 0.08 s at walking speed); a pull-in or a release would move it by metres.
    static constexpr float kFlatChange = 0.15f;

    int checked = 0, failures = 0, seeThroughFrames = 0, overWater = 0, flatFrames = 0;
    float largestFlatChange = 0;
    std::string report;
    engine::DrawList list;

private:
    void Fail(const std::string& what) {
        if (failures++ < 12) report += "\n  frame " + std::to_string(drive_.FrameCount()) + ": " + what;
    }

    LevelDriver& drive_;
    engine::DrawCollector collector_;
    bool lastFlat_ = false;
    float lastDistance_ = 0;
};

}  // namespace camera_walk
