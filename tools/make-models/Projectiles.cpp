/*
 * Builds skill shots and hit bursts from a few primitives, choosing shape and colours by stem.
 * Each shape adds its named nodes to the model and fills a node's mesh before adding the next, so
 * no mesh reference is used after the node list has grown. Seeds are fixed numbers, so a given
 * stem is built from the same inputs every time.
 */
#include "Projectiles.h"

#include <cmath>

namespace models {

namespace {

// Unlit so a shot reads as light against any ground, day or night.
MeshBuilder& Glow(Model& m, const std::string& name) {
    const int i = m.Add(name);
    m[i].shader = Shader::Unlit;
    return m[i].mesh;
}

// A ball with a hot core and a trail of shrinking puffs behind it.
void Orb(Model& m, const vec4& core, const vec4& shell, float radius, unsigned seed) {
    Glow(m, "Core").Blob(Place({0, 0, 0}, vec3(radius * 0.6f)), core, 1, 0.05f, seed);
    MeshBuilder& s = Glow(m, "Shell");
    s.Blob(Place({0, 0, -0.02f}, vec3(radius)), shell, 1, 0.18f, seed + 1);
    // The puffs shrink and darken with distance: for radius 0.28 they sit at z -0.42, -0.616 and
    // -0.812 with radii 0.154, 0.112 and 0.07.
    for (int i = 1; i <= 3; ++i)
        s.Blob(Place({0, 0, -radius * (0.8f + 0.7f * i)}, vec3(radius * (0.7f - 0.15f * i))), Shade(shell, 1.0f - 0.12f * i),
               0, 0.2f, seed + 1 + unsigned(i));
}

void Arrow(Model& m) {
    MeshBuilder& b = m[m.Add("Body")].mesh;
    // Turning 90 degrees about x lays the upright prism along +z, so the shaft runs from -0.45 to
    // 0.35, where the head starts.
    b.Prism(Place({0, 0, -0.45f}, {0.035f, 0.8f, 0.035f}, {90, 0, 0}), 6, 1.0f, Hex(0xb58a55));
    b.Prism(Place({0, 0, 0.35f}, {0.09f, 0.16f, 0.09f}, {90, 0, 0}), 4, 0.0f, Hex(0x9aa0a6));
    for (int k = 0; k < 3; ++k)
        b.Box(Place({0, 0, -0.4f}, {0.005f, 0.1f, 0.16f}, {0, 0, 120.0f * k}), Hex(0xf0f0f0));
    // The magic the skill wraps it in.
    MeshBuilder& g = Glow(m, "Aura");
    for (int k = 0; k < 4; ++k) g.Crystal(Place({0, 0, -0.1f - 0.2f * k}, {0.05f, 0.18f, 0.05f}, {90, 0, 45.0f * k}), 4, Hex(0x9fd8ff));
}

void Bolt(Model& m) {
    MeshBuilder& c = Glow(m, "Core");
    c.Crystal(Place({0, 0, -0.35f}, {0.22f, 0.7f, 0.22f}, {90, 0, 0}), 5, Hex(0xb070ff));
    MeshBuilder& s = Glow(m, "Shell");
    // Pitch alternates between 65 and 115 degrees while yaw steps by 72, which splays the five
    // spikes around the core.
    for (int k = 0; k < 5; ++k)
        s.Crystal(Place({0, 0, -0.2f - 0.12f * k}, {0.08f, 0.45f, 0.08f}, {90 + 25.0f * (k % 2 ? 1 : -1), 72.0f * k, 0}), 4,
                  Hex(0x3a1860));
}

void Shard(Model& m) {
    MeshBuilder& g = Glow(m, "Core");
    for (int i = 0; i < 3; ++i)
        g.Crystal(Place({0, 0, -0.15f}, {0.12f, 0.32f, 0.12f}, {90, 0, 120.0f * i}), 4, Hex(0xfff2a0));
    MeshBuilder& t = Glow(m, "Trail");
    for (int i = 1; i <= 3; ++i) t.Blob(Place({0, 0, -0.2f - 0.18f * i}, vec3(0.07f - 0.015f * i)), Hex(0xffd860), 0, 0, 3u + unsigned(i));
}

// A flat crescent across the direction of travel, bowed forward.
void Wave(Model& m) {
    MeshBuilder& g = Glow(m, "Blade");
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        // Nine segments span -70 to 70 degrees in steps of 17.5. Subtracting r puts the middle one
        // at the origin and the ends at about z = -0.39, so the bow faces forward.
        const float a = glm::radians(-70.0f + 140.0f * i / (n - 1));
        const float r = 0.6f;
        // Full thickness 0.12 in the middle, falling to about 0.067 at the ends.
        const float thick = 0.12f * (1.0f - std::abs(float(i) - (n - 1) / 2.0f) / n);
        g.Box(Place({std::sin(a) * r, 0, std::cos(a) * r - r}, {0.18f, 0.05f + thick, 0.06f}, {0, glm::degrees(a), 0}),
              Mix(Hex(0xe8fbff), Hex(0x6fd0ff), std::abs(float(i) - (n - 1) / 2.0f) / n * 2.0f));
    }
}

}  // namespace

Model ProjectileModel(const std::string& stem) {
    Model m;
    if (stem == "Arrow") Arrow(m);
    else if (stem == "Fireball") Orb(m, Hex(0xfff0a0), Hex(0xff6a1a), 0.28f, 11);
    else if (stem == "VenomBall") Orb(m, Hex(0xd8ff80), Hex(0x4aa82a), 0.22f, 23);
    else if (stem == "ShadowBolt") Bolt(m);
    else if (stem == "StarShard") Shard(m);
    else if (stem == "SwordWave") Wave(m);
    else Orb(m, Hex(0xffffff), Hex(0x8ab8ff), 0.22f, 5);
    return m;
}

Model HitEffectModel(const std::string& stem) {
    Model m;
    MeshBuilder& g = Glow(m, "Burst");
    const vec4 hot = stem == "SkillHit" ? Hex(0xfff4c0) : Hex(0xffffff);
    const vec4 cool = stem == "SkillHit" ? Hex(0xffa040) : Hex(0xd0d0d0);
    g.Blob(Place({0, 0, 0}, vec3(0.18f)), hot, 1, 0.1f, 31);
    for (int i = 0; i < 10; ++i) {
        const float yaw = 36.0f * i;
        // Odd shards start from 35 degrees and even ones from -20, plus 0, 10 or 20. Shard 5 gets
        // 55, which becomes a tilt of 35 from upright.
        const float pitch = (i % 2 ? 35.0f : -20.0f) + 10.0f * (i % 3);
        g.Crystal(Place({0, 0, 0}, {0.06f, 0.45f + 0.1f * (i % 3), 0.06f}, {90.0f - pitch, yaw, 0}), 4, Mix(hot, cool, 0.3f * (i % 4)));
    }
    return m;
}

}  // namespace models
