/*
 * Turns a collider and its object's transform into a world-space ShapeSpec, then answers
 * closest-point and bounding-box questions from that spec. SpecOf bakes the scale into box, sphere
 * and capsule sizes, so for those the later functions need only position, rotation and size. Mesh
 * vertices stay unscaled in the object's space, so ClosestPointOn and BoundsOf apply the spec's
 * scale to them and take the collider as well, to reach its mesh. The spec has to be taken again
 * once the object moves or rescales.
 */
#include "engine/physics/ShapeGeometry.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshShape.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ShapeSpec SpecOf(const Collider& c) {
    ShapeSpec s;
    s.kind = c.Kind();
    const SceneObject* o = c.Owner();
    const glm::vec3 scale = o ? o->LossyScale() : glm::vec3(1.0f);
    const glm::vec3 a = glm::abs(scale);
    // The full matrix scales and rotates the centre offset, so an upright collider's centre still
    // swings round with its object although its shape does not turn.
    s.position = o ? glm::vec3(o->WorldMatrix() * glm::vec4(c.center, 1.0f)) : c.center;
    s.rotation = o && !c.KeepsUpright() ? o->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    s.scale = scale;
    switch (s.kind) {
    case Collider::Shape::Box:
        // Absolute values keep mirrored scales from giving negative extents, which would invert
        // the clamp range in ClosestPointOn: size 2 at scale -3 gives a half extent of 3.
        s.halfExtents = glm::abs(static_cast<const BoxCollider&>(c).size) * a * 0.5f;
        break;
    case Collider::Shape::Sphere:
        s.radius = std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({a.x, a.y, a.z});
        break;
    case Collider::Shape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        // The axis indexes a vector below, so an out-of-range direction is clamped to 0..2.
        s.axis = c.KeepsUpright() ? 1 : std::clamp(cap.direction, 0, 2);
        const float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
        s.radius = std::abs(cap.radius) * across;
        // Height includes both caps. Height 2 with radius 0.5 leaves a half segment of 0.5; height
        // 0.5 is raised to 1, leaving 0, so a short capsule becomes a sphere and never gets a
        // negative segment.
        const float length = std::max(std::abs(cap.height) * a[s.axis], 2.0f * s.radius);
        s.halfSegment = length * 0.5f - s.radius;
        break;
    }
    case Collider::Shape::Mesh:
        s.position = o ? o->Position() : glm::vec3(0.0f);  // mesh vertices are in the object's space
        break;
    }
    return s;
}

void CapsuleSegment(const ShapeSpec& s, glm::vec3& a, glm::vec3& b) {
    glm::vec3 axis(0.0f);
    axis[s.axis] = s.halfSegment;
    const glm::vec3 d = s.rotation * axis;
    a = s.position - d;
    b = s.position + d;
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule shrunk to a sphere has equal end points; returning here avoids dividing by zero.
    if (len2 <= 0.0f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Voronoi regions of the triangle, vertex and edge regions first.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (std::abs(denom) < 1e-20f) return a;  // degenerate triangle
    // The projection falls inside the triangle: v and w are the weights of b and c, and a takes
    // the remaining 1 - v - w.
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

// Boxes, spheres and capsules count as solid, so a point inside comes back unchanged. A mesh is
// only its triangles: a point enclosed by them still moves to the nearest one.
glm::vec3 ClosestPointOn(const ShapeSpec& s, const Collider& collider, const glm::vec3& p) {
    switch (s.kind) {
    case Collider::Shape::Box: {
        const glm::vec3 local = glm::inverse(s.rotation) * (p - s.position);
        const glm::vec3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
        return clamped == local ? p : s.position + s.rotation * clamped;
    }
    case Collider::Shape::Sphere: {
        const glm::vec3 d = p - s.position;
        const float len = glm::length(d);
        return len <= s.radius ? p : s.position + d * (s.radius / len);
    }
    case Collider::Shape::Capsule: {
        glm::vec3 a, b;
        CapsuleSegment(s, a, b);
        const glm::vec3 q = ClosestPointOnSegment(p, a, b);
        const glm::vec3 d = p - q;
        const float len = glm::length(d);
        return len <= s.radius ? p : q + d * (s.radius / len);
    }
    case Collider::Shape::Mesh: {
        const auto& shape = static_cast<const MeshCollider&>(collider).GetShape();
        if (!shape) return s.position;
        const glm::vec3 local = glm::inverse(s.rotation) * (p - s.position);
        const auto& v = shape->Vertices();
        const auto& idx = shape->Indices();
        glm::vec3 best = local;
        float bestD2 = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Vertices are scaled before the test because uneven scale changes which point is
            // nearest; scaling the result afterwards would not do.
            const glm::vec3 q = ClosestPointOnTriangle(local, v[size_t(idx[i])] * s.scale, v[size_t(idx[i + 1])] * s.scale,
                                                       v[size_t(idx[i + 2])] * s.scale);
            const glm::vec3 d = q - local;
            const float d2 = glm::dot(d, d);
            if (d2 < bestD2) {
                bestD2 = d2;
                best = q;
            }
        }
        return s.position + s.rotation * best;
    }
    }
    return p;
}

Bounds BoundsOf(const ShapeSpec& s, const Collider& collider) {
    Bounds b;
    switch (s.kind) {
    case Collider::Shape::Box: {
        const glm::mat3 r = glm::mat3_cast(s.rotation);
        glm::vec3 half(0.0f);
        // Column j of r is the box's axis j in world space, so each world extent sums the reach of
        // all three axes. Half extents of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414
        // along x.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) half[i] += std::abs(r[j][i]) * s.halfExtents[j];
        b.min = s.position - half;
        b.max = s.position + half;
        break;
    }
    case Collider::Shape::Sphere:
        b.min = s.position - glm::vec3(s.radius);
        b.max = s.position + glm::vec3(s.radius);
        break;
    case Collider::Shape::Capsule: {
        glm::vec3 p, q;
        CapsuleSegment(s, p, q);
        b.min = glm::min(p, q) - glm::vec3(s.radius);
        b.max = glm::max(p, q) + glm::vec3(s.radius);
        break;
    }
    case Collider::Shape::Mesh: {
        const auto& shape = static_cast<const MeshCollider&>(collider).GetShape();
        if (!shape) {
            b.min = b.max = s.position;
            break;
        }
        // Negative scale can swap lo and hi; the min and max over all eight corners below put them
        // back in order.
        const glm::vec3 lo = shape->LocalMin() * s.scale, hi = shape->LocalMax() * s.scale;
        // Starts inverted so that the first corner sets both ends. Bits of i pick the corner: 5 is
        // hi.x, lo.y, hi.z.
        b.min = glm::vec3(std::numeric_limits<float>::max());
        b.max = -b.min;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const glm::vec3 w = s.position + s.rotation * corner;
            b.min = glm::min(b.min, w);
            b.max = glm::max(b.max, w);
        }
        break;
    }
    }
    return b;
}

}  // namespace engine
