/*
 * Builds low-poly models for world resources, items and dropped bundles out of prisms, boxes,
 * blobs and crystals. The stem, helped by the drop names for a resource, picks a shape function;
 * it fills a "Body" node and puts self-lit parts on an unlit node of their own. A resource then
 * passes through fixed steps: it is set on the ground, hung under a pivot node, and given clips
 * that address that pivot by name. Items get no clips: equipment is returned as built, while the
 * rest lie on a coloured pad. Jitter seeds are a hash of the stem or a constant, so equal input
 * gives an equal model.
 */
#include "Props.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace models {

namespace {

// Case-sensitive substring test, so "Ore" is found in "CopperOre" but not in "core". The shape and
// colour choices below rest on it, which makes the order of their tests matter when one name holds
// several words.
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
// True when at least one entry contains the word, so a drop list can be asked for "Mushroom" and
// match "GlowMushroom". An empty list gives false and leaves the choice to the stem.
bool HasAny(const std::vector<std::string>& list, const char* word) {
    for (const auto& s : list)
        if (Has(s, word)) return true;
    return false;
}
// FNV-1a over the bytes of the stem. The loop variable is unsigned char so that bytes above 127
// are not sign-extended, and the unsigned product wraps in a defined way. Changing this hash
// changes the jitter of every model seeded from a stem.
unsigned SeedOf(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

const vec4 kBark = Hex(0x6b4a2e), kBarkDark = Hex(0x4a3524), kLeaf = Hex(0x4f8f3a), kPine = Hex(0x2f6b45),
           kAncientLeaf = Hex(0x3c7a58), kRock = Hex(0x8a8a86), kRockDark = Hex(0x6a655e), kWood = Hex(0x9a6a3c),
           kSteel = Hex(0xb8c0c8), kParchment = Hex(0xe6d5a8);

// The colour of an ore by the words of a stem.
vec4 OreColour(const std::string& s) {
    // The first matching word wins, so a name with two metals takes the colour of the one tested
    // earlier. A name with none of these words gets the plain rock grey.
    if (Has(s, "Copper")) return Hex(0xf08a35);
    if (Has(s, "Iron")) return Hex(0x9e3a2c);
    if (Has(s, "Silver")) return Hex(0xe8eef5);
    if (Has(s, "Gold")) return Hex(0xffcf2e);
    if (Has(s, "Mithril")) return Hex(0x3fe0cf);
    if (Has(s, "Crystal")) return Hex(0xb26bff);
    return kRock;
}

// Material of a tool or weapon by the first word of its stem.
vec4 MetalColour(const std::string& s) {
    // Separate from OreColour because a worked metal looks different from its ore: iron is steel
    // grey here and rusty red there. A stem without a known word counts as steel.
    if (Has(s, "Stone")) return Hex(0x8d8d8d);
    if (Has(s, "Copper")) return Hex(0xd9803f);
    if (Has(s, "Iron")) return kSteel;
    if (Has(s, "Silver")) return Hex(0xe6ecf2);
    if (Has(s, "Gold")) return Hex(0xf2c432);
    if (Has(s, "Mithril")) return Hex(0x8ff5ea);
    if (Has(s, "Bone")) return Hex(0xece3cf);
    if (Has(s, "Crystal")) return Hex(0x9d6bff);
    return kSteel;
}

// ---------------------------------------------------------------- resources

void Oak(MeshBuilder& b, unsigned seed) {
    // A prism stands on its position and is 1 wide before scaling, so this trunk is 0.5 across and
    // runs from y = 0 to 2.4. Boxes are centred on their position, and a blob's size is its
    // radius, so the main crown below is about 3 wide.
    b.Prism(Place({0, 0, 0}, {0.5f, 2.4f, 0.5f}), 6, 0.7f, kBark);
    b.Box(Place({0.28f, 1.7f, 0}, {0.5f, 0.12f, 0.12f}, {0, 0, 35}), kBark);
    b.Box(Place({-0.22f, 1.9f, 0.1f}, {0.4f, 0.1f, 0.1f}, {0, 30, -40}), kBark);
    // The crown has its own builder because Facet recolours every triangle in the builder it is
    // called on; built straight into b, the bark would be speckled too. Each lobe takes a
    // different seed so the lobes don't share one jitter pattern.
    MeshBuilder crown;
    crown.Blob(Place({0, 3.1f, 0}, {1.5f, 1.15f, 1.5f}), kLeaf, 1, 0.12f, seed);
    crown.Blob(Place({0.8f, 2.7f, 0.3f}, {0.85f, 0.75f, 0.85f}), Shade(kLeaf, 1.1f), 0, 0.1f, seed + 1);
    crown.Blob(Place({-0.7f, 2.8f, -0.35f}, {0.9f, 0.8f, 0.9f}), Shade(kLeaf, 0.92f), 0, 0.1f, seed + 2);
    crown.Blob(Place({0.1f, 3.9f, -0.1f}, {0.85f, 0.6f, 0.85f}), Shade(kLeaf, 1.15f), 0, 0.1f, seed + 3);
    crown.Facet(0.08f, seed);
    b.Append(crown);
}

// Three overlapping cones, spanning y 1.0 to 2.9, 2.1 to 3.8 and 3.15 to 4.7, so no gap shows
// between tiers. Eight sides repeat every 45 degrees: the middle cone, turned 22, has its edges
// about halfway between those of the lowest, and the top one, turned 45, lines up with the lowest
// again.
void Pine(MeshBuilder& b, unsigned seed) {
    b.Prism(Place({0, 0, 0}, {0.36f, 1.6f, 0.36f}), 6, 0.8f, kBarkDark);
    MeshBuilder crown;
    crown.Prism(Place({0, 1.0f, 0}, {2.5f, 1.9f, 2.5f}), 8, 0.0f, kPine);
    crown.Prism(Place({0, 2.1f, 0}, {1.95f, 1.7f, 1.95f}, {0, 22, 0}), 8, 0.0f, Shade(kPine, 1.08f));
    crown.Prism(Place({0, 3.15f, 0}, {1.35f, 1.55f, 1.35f}, {0, 45, 0}), 8, 0.0f, Shade(kPine, 1.16f));
    crown.Facet(0.07f, seed);
    b.Append(crown);
}

void AncientTree(MeshBuilder& b, unsigned seed) {
    const vec4 bark = Hex(0x54463a);
    b.Prism(Place({0, 0, 0}, {1.15f, 3.4f, 1.15f}), 7, 0.6f, bark, 12);
    for (int i = 0; i < 5; ++i) {
        // Five roots, 72 degrees apart, at 15, 87, 159, 231 and 303 degrees.
        const float a = 72.0f * i + 15.0f;
        const float r = glm::radians(a);
        // The turn about y is -a because a positive turn carries +x towards -z, while the root is
        // placed towards +z for a positive sine. With +a the roots would lie across the trunk
        // instead of pointing away from it.
        b.Box(Place({0.55f * std::cos(r), 0.18f, 0.55f * std::sin(r)}, {0.75f, 0.3f, 0.28f}, {0, -a, -22}), Shade(bark, 0.9f));
    }
    b.Box(Place({0.75f, 2.9f, 0.1f}, {1.3f, 0.22f, 0.22f}, {0, 10, 30}), bark);
    b.Box(Place({-0.7f, 3.1f, -0.2f}, {1.2f, 0.2f, 0.2f}, {0, -20, -35}), bark);
    MeshBuilder crown;
    crown.Blob(Place({0, 4.6f, 0}, {2.3f, 1.5f, 2.3f}), kAncientLeaf, 1, 0.14f, seed);
    crown.Blob(Place({1.5f, 3.9f, 0.6f}, {1.2f, 0.95f, 1.2f}), Shade(kAncientLeaf, 1.1f), 0, 0.12f, seed + 1);
    crown.Blob(Place({-1.4f, 4.1f, -0.5f}, {1.3f, 1.0f, 1.3f}), Shade(kAncientLeaf, 0.9f), 0, 0.12f, seed + 2);
    crown.Blob(Place({0.3f, 5.6f, 0.2f}, {1.3f, 0.8f, 1.3f}), Mix(kAncientLeaf, Hex(0xc9b84a), 0.35f), 0, 0.1f, seed + 3);
    crown.Facet(0.08f, seed);
    b.Append(crown);
    // Hanging moss.
    for (int i = 0; i < 5; ++i) {
        // Strands stand at 30, 100, 170, 240 and 310 degrees. Each box is 0.9 tall and centred on
        // 3.35, so it hangs from 3.8 down to 2.9. They are added after the crown was faceted and
        // keep one even green.
        const float r = glm::radians(70.0f * i + 30.0f);
        b.Box(Place({1.7f * std::cos(r), 3.35f, 1.7f * std::sin(r)}, {0.06f, 0.9f, 0.06f}), Hex(0x6f9a4a));
    }
}

void Bush(MeshBuilder& b, unsigned seed, bool berries) {
    const vec4 leaf = Hex(0x5a9a3a);
    b.Blob(Place({0, 0.38f, 0}, {0.55f, 0.42f, 0.55f}), leaf, 1, 0.15f, seed);
    b.Blob(Place({0.35f, 0.3f, 0.15f}, {0.35f, 0.3f, 0.35f}), Shade(leaf, 1.1f), 0, 0.1f, seed + 1);
    b.Blob(Place({-0.3f, 0.28f, -0.2f}, {0.38f, 0.32f, 0.38f}), Shade(leaf, 0.9f), 0, 0.1f, seed + 2);
    // Called before the berries are added, so the leaves get the shade variation and the berries
    // keep their pure red.
    b.Facet(0.08f, seed);
    if (!berries) return;
    const vec3 spots[] = {{0.3f, 0.55f, 0.35f}, {-0.2f, 0.7f, 0.3f}, {0.45f, 0.35f, -0.2f}, {-0.45f, 0.45f, 0.1f},
                          {0.05f, 0.78f, -0.25f}, {-0.1f, 0.4f, -0.5f}};
    for (const auto& p : spots) b.Blob(Place(p, vec3(0.07f)), Hex(0xd8283a), 0, 0.0f, seed);
}

void HerbPatch(MeshBuilder& b, unsigned seed) {
    const vec4 herb = Hex(0x6cc24a);
    for (int i = 0; i < 7; ++i) {
        // Seven blades at 51.4 degrees, close to 360 / 7, make a full ring. The i % 3 terms cycle
        // the heights through 0.42, 0.48 and 0.54 and vary the green in step.
        const float a = 51.4f * i;
        const float r = glm::radians(a);
        b.Prism(Place({0.12f * std::cos(r), 0, 0.12f * std::sin(r)}, {0.14f, 0.42f + 0.06f * (i % 3), 0.07f}, {18 * std::sin(r), -a, 18 * std::cos(r)}),
                3, 0.0f, Shade(herb, 0.9f + 0.05f * (i % 3)));
    }
    const vec3 flowers[] = {{0.05f, 0.5f, 0.02f}, {-0.1f, 0.44f, 0.08f}, {0.08f, 0.4f, -0.12f}};
    for (const auto& p : flowers) {
        // The stalk is 0.4 long and centred 0.2 below the flower, so its upper end meets the
        // blossom: a flower at y = 0.4 has a stalk from 0 to 0.4.
        b.Box(Place(p - vec3(0, 0.2f, 0), {0.02f, 0.4f, 0.02f}), Hex(0x3f7f2a));
        // With zero jitter the seed has no effect on the shape, so all blossoms can share one.
        b.Blob(Place(p, vec3(0.05f)), Hex(0xf4f0ff), 0, 0, seed);
        b.Blob(Place(p + vec3(0, 0.03f, 0), vec3(0.025f)), Hex(0xffd84a), 0, 0, seed);
    }
}

// Glowing caps on their own unlit node.
void GlowShroom(Model& m, unsigned seed) {
    // Nodes are kept as indices and looked up at each use, since the loop below writes to both in
    // turn.
    const int body = m.Add("Body");
    const int glow = m.Add("Glow");
    m[glow].shader = Shader::Unlit;
    struct S { vec3 p; float h, r; } shrooms[] = {{{0, 0, 0}, 0.42f, 0.32f}, {{0.22f, 0, 0.12f}, 0.26f, 0.2f}, {{-0.16f, 0, 0.18f}, 0.2f, 0.16f}};
    for (const auto& s : shrooms) {
        m[body].mesh.Prism(Place(s.p, {s.r * 0.35f, s.h, s.r * 0.35f}), 6, 0.8f, Hex(0xeae4d6));
        // The cap starts at 0.9 of the stalk height so the stalk reaches into it: for h = 0.42 the
        // cap begins at 0.378 and the stalk ends at 0.42. The width is twice r because a prism's
        // base radius is 0.5.
        m[glow].mesh.Prism(Place(s.p + vec3(0, s.h * 0.9f, 0), {s.r * 2, s.r * 0.55f, s.r * 2}), 8, 0.25f, Hex(0x4ff2e0));
        // A pale spot on the cap's slope. At 0.42 r above the cap's base, out of a height of 0.55
        // r, the cap has narrowed to about 0.43 r, so a box centred 0.4 r from the axis sits half
        // in the surface.
        m[glow].mesh.Box(Place(s.p + vec3(s.r * 0.4f, s.h * 0.9f + s.r * 0.42f, 0), vec3(s.r * 0.25f, 0.02f, s.r * 0.25f)), Hex(0xc8fff8));
    }
    m[body].mesh.Blob(Place({0, 0.03f, 0}, {0.35f, 0.06f, 0.3f}), Hex(0x5d6b3a), 0, 0.2f, seed);
}

void Rock(MeshBuilder& b, unsigned seed, const vec4& colour, float size) {
    // Positions and extents are both multiplied by size, so the rock keeps its proportions. Before
    // jitter it reaches 0.22 * size below zero (0.38 - 0.6); Ground later sets the final height.
    b.Blob(Place({0, 0.38f * size, 0}, vec3(0.85f, 0.6f, 0.75f) * size, {0, 20, 0}), colour, 1, 0.18f, seed);
    b.Blob(Place(vec3(0.55f, 0.2f, 0.35f) * size, vec3(0.35f, 0.28f, 0.3f) * size), Shade(colour, 0.92f), 0, 0.2f, seed + 5);
    b.Facet(0.1f, seed);
}

void OreVein(Model& m, const vec4& ore, bool precious, unsigned seed) {
    const int body = m.Add("Body");
    Rock(m[body].mesh, seed, kRockDark, 0.9f);
    const int crystals = precious ? 7 : 5;
    // Glowing ores keep their crystals on an unlit node so they read from afar.
    int target = body;
    if (precious) {
        target = m.Add("Glow");
        m[target].shader = Shader::Unlit;
    }
    // Crystals grow out of the rock's upper surface, leaning outward.
    for (int i = 0; i < crystals; ++i) {
        // Evenly spread, with every odd crystal turned 17 degrees further so the ring looks less
        // regular. Five crystals land at 0, 89, 144, 233 and 288 degrees.
        const float a = 360.0f * i / crystals + 17.0f * (i % 2);
        const float r = glm::radians(a);
        // Since 7 leaves remainder 1 when divided by 3, the heights simply cycle through 0.45, 0.6
        // and 0.75.
        const float h = 0.45f + 0.15f * ((i * 7) % 3);
        const vec3 p(0.5f * std::cos(r), 0.42f + 0.1f * (i % 2), 0.42f * std::sin(r));
        // The tilt follows the crystal's own direction. At angle 0 it stands at x = 0.5 and is
        // turned -40 degrees about z, which tips its point towards +x; at 90 degrees it is turned
        // +40 about x, towards +z. Flipping either sign would make crystals lean into the rock.
        m[target].mesh.Crystal(Place(p, {0.2f, h, 0.2f}, {40 * std::sin(r), 0, -40 * std::cos(r)}), 5, Shade(ore, 0.9f + 0.08f * (i % 3)));
    }
    m[target].mesh.Crystal(Place({0.05f, 0.6f, 0}, {0.26f, 0.65f, 0.26f}, {0, 0, -8}), 5, ore);
}

void CrystalCluster(Model& m, unsigned seed) {
    const int body = m.Add("Body");
    m[body].mesh.Blob(Place({0, 0.15f, 0}, {0.7f, 0.25f, 0.6f}), kRockDark, 0, 0.2f, seed);
    const vec4 violet = OreColour("Crystal"), ice = Hex(0x8fe8ff);
    // Each entry holds the foot, the tilt in degrees, the height, and whether the crystal is ice
    // blue instead of violet. The width is derived from the height, from about 0.41 for the 1.5
    // tall one to about 0.2 for the 0.55 one, so small crystals don't look stubby.
    const struct { vec3 p; vec3 tilt; float h; bool pale; } cs[] = {
        {{0, 0.1f, 0}, {0, 0, 0}, 1.5f, false},        {{0.3f, 0.1f, 0.1f}, {10, 0, -25}, 1.0f, true},
        {{-0.3f, 0.1f, 0.15f}, {15, 0, 25}, 1.1f, false}, {{0.1f, 0.1f, -0.3f}, {-25, 0, -5}, 0.9f, false},
        {{-0.15f, 0.1f, -0.25f}, {-20, 0, 20}, 0.7f, true}, {{0.4f, 0.05f, -0.2f}, {-15, 0, -40}, 0.6f, false},
        {{-0.45f, 0.05f, -0.05f}, {0, 0, 45}, 0.55f, true}};
    for (const auto& c : cs)
        m[body].mesh.Crystal(Place(c.p, {0.26f * c.h / 1.2f + 0.08f, c.h, 0.26f * c.h / 1.2f + 0.08f}, c.tilt), 6,
                             c.pale ? ice : violet);
    const int glow = m.Add("Glow");
    m[glow].shader = Shader::Unlit;
    m[glow].mesh.Crystal(Place({0, 0.9f, 0.02f}, {0.12f, 0.5f, 0.12f}), 4, Hex(0xf0d8ff));
}

// ---------------------------------------------------------------- items

// The pad a dropped item lies on: its quality colour at a glance, a marker above for the better ones.
void Pad(Model& m, int quality, const vec4& colour) {
    const int pad = m.Add("Pad");
    m[pad].mesh.Prism(Place({0, 0, 0}, {0.62f, 0.035f, 0.62f}), 6, 1.0f, colour);
    m[pad].mesh.Prism(Place({0, 0.035f, 0}, {0.5f, 0.012f, 0.5f}), 6, 1.0f, Shade(colour, 0.75f));
    // Quality 0 and below gets the pad alone. From 1 up the marker grows and rises with quality: 1
    // gives a size of 0.095 at height 0.58, 4 gives 0.17 at 0.67.
    if (quality < 1) return;
    const int mark = m.Add("Marker");
    m[mark].shader = Shader::Unlit;
    const float s = 0.07f + 0.025f * quality;
    const float y = 0.55f + 0.03f * quality;
    m[mark].mesh.Crystal(Place({0, y, 0}, {s, s * 1.4f, s}), 4, colour);
    // The same crystal turned upside down about the shared base point, so the two together form
    // one marker symmetric about y. The darker shade sets its lower half apart.
    m[mark].mesh.Crystal(Place({0, y, 0}, {s, s * 1.4f, s}, {180, 0, 0}), 4, Shade(colour, 0.85f));
}

void Logs(MeshBuilder& b) {
    const vec4 end = Hex(0xd9b27a);
    for (int i = 0; i < 3; ++i) {
        // Two logs side by side at z = -0.1 and 0.1, the third on top in the middle. Its underside
        // is at 0.18 and the lower logs reach 0.19, so the pile touches.
        const vec3 p = i < 2 ? vec3(-0.22f, 0.1f, -0.1f + 0.2f * i) : vec3(-0.22f, 0.27f, 0.0f);
        b.Prism(Place(p, {0.18f, 0.44f, 0.18f}, {0, 8.0f * i, -90}), 7, 1.0f, kWood);
        // Turned -90 degrees about z, a prism's height runs along +x. The pale disc starts at
        // 0.441, just past the 0.44 long log, so the two end faces don't share a plane and
        // flicker.
        b.Prism(Place(p + vec3(0.441f, 0, 0), {0.14f, 0.005f, 0.14f}, {0, 0, -90}), 7, 1.0f, end);
    }
}

void Pebbles(MeshBuilder& b, const vec4& c, unsigned seed) {
    b.Blob(Place({0, 0.12f, 0}, {0.16f, 0.11f, 0.14f}), c, 0, 0.2f, seed);
    b.Blob(Place({0.14f, 0.08f, 0.1f}, {0.1f, 0.07f, 0.09f}), Shade(c, 0.9f), 0, 0.2f, seed + 1);
    b.Blob(Place({-0.12f, 0.08f, 0.12f}, {0.09f, 0.07f, 0.1f}), Shade(c, 1.1f), 0, 0.2f, seed + 2);
}

void OreChunk(MeshBuilder& b, const vec4& ore, unsigned seed) {
    b.Blob(Place({0, 0.14f, 0}, {0.2f, 0.13f, 0.17f}), kRockDark, 0, 0.2f, seed);
    b.Crystal(Place({0.05f, 0.15f, 0.02f}, {0.1f, 0.26f, 0.1f}, {0, 0, -15}), 5, ore);
    b.Crystal(Place({-0.08f, 0.12f, 0.06f}, {0.08f, 0.18f, 0.08f}, {20, 0, 25}), 5, Shade(ore, 0.85f));
    b.Crystal(Place({0.02f, 0.12f, -0.1f}, {0.07f, 0.15f, 0.07f}, {-30, 0, 0}), 5, Shade(ore, 1.1f));
}

void Leaves(MeshBuilder& b, const vec4& c) {
    for (int i = 0; i < 5; ++i) {
        // A fan at -40, -20, 0, 20 and 40 degrees. All leaves start at one point, which the small
        // box after the loop covers as a binding.
        const float a = -40.0f + 20.0f * i;
        b.Prism(Place({0, 0.06f, 0}, {0.09f, 0.36f, 0.04f}, {80, 0, a}), 3, 0.0f, Shade(c, 0.9f + 0.05f * (i % 3)));
    }
    b.Box(Place({0, 0.06f, 0.02f}, {0.08f, 0.06f, 0.08f}), Hex(0xb08850));
}

void Bottle(MeshBuilder& b, const vec4& liquid) {
    // Parts are stacked by height: body 0.04 to 0.24, shoulder to 0.28, neck 0.27 to 0.36, cork to
    // 0.41. The body narrows to 0.2 * 0.85 = 0.17, exactly the shoulder's base width, so changing
    // one size means changing the other.
    b.Prism(Place({0, 0.04f, 0}, {0.2f, 0.2f, 0.2f}), 8, 0.85f, liquid);
    b.Prism(Place({0, 0.24f, 0}, {0.17f, 0.04f, 0.17f}), 8, 0.45f, Shade(liquid, 1.2f));
    b.Prism(Place({0, 0.27f, 0}, {0.08f, 0.09f, 0.08f}), 6, 1.0f, Hex(0xd8eef0));
    b.Prism(Place({0, 0.36f, 0}, {0.07f, 0.05f, 0.07f}), 6, 1.0f, Hex(0x9a6a3c));
}

void Arrows(MeshBuilder& b) {
    for (int i = 0; i < 3; ++i) {
        const float z = -0.08f + 0.08f * i;
        // The shaft is 0.5 long and centred, which is why the head starts at x = 0.25. Turns of
        // -6, 0 and 6 degrees keep the three from looking like a grid.
        b.Box(Place({0, 0.07f, z}, {0.5f, 0.018f, 0.018f}, {0, 6.0f * (i - 1), 0}), Hex(0xb58a55));
        b.Prism(Place({0.25f, 0.07f, z}, {0.05f, 0.08f, 0.05f}, {0, 0, -90}), 4, 0.0f, Hex(0x9aa0a6));
        b.Box(Place({-0.22f, 0.07f, z}, {0.09f, 0.05f, 0.005f}), Hex(0xf0f0f0));
    }
}

void Meat(MeshBuilder& b, const vec4& c, unsigned seed) {
    b.Blob(Place({0, 0.13f, 0}, {0.2f, 0.11f, 0.15f}), c, 0, 0.12f, seed);
    // The bone starts at 0.15, inside the meat's radius of 0.2, and ends at 0.31, inside the knob
    // centred on 0.33, so neither joint shows a gap.
    b.Prism(Place({0.15f, 0.13f, 0}, {0.05f, 0.16f, 0.05f}, {0, 0, -90}), 6, 1.0f, Hex(0xf2ead8));
    b.Blob(Place({0.33f, 0.13f, 0}, vec3(0.04f)), Hex(0xf2ead8), 0, 0, seed);
}

// Fills b, the mesh of a node in m. Branches with a glowing part add a node to m while b is in
// use; b stays valid because Model reserves room for 64 nodes, and going past that would leave it
// dangling. Every known stem returns, so reaching the end means the stem is new.
void ItemShape(MeshBuilder& b, Model& m, const ItemInfo& it) {
    const std::string& s = it.stem;
    const unsigned seed = SeedOf(s);
    if (s == "Wood") return Logs(b);
    if (s == "Stone") return Pebbles(b, kRock, seed);
    if (s == "Flint") return Pebbles(b, Hex(0x3b3e46), seed);
    // Mithril is named on its own because its stem has no "Ore" in it.
    if (Has(s, "Ore") || s == "Mithril") return OreChunk(b, OreColour(s), seed);
    if (s == "Herb") return Leaves(b, Hex(0x6cc24a));
    if (s == "Fiber") {
        // Neighbouring strands alternate between heights 0.05 and 0.062, since with turns from -18
        // to 12 degrees they cross and would otherwise have coinciding top faces.
        for (int i = 0; i < 6; ++i) b.Box(Place({0, 0.05f + 0.012f * (i % 2), -0.06f + 0.025f * i}, {0.42f, 0.02f, 0.02f}, {0, 6.0f * (i - 3), 0}), Hex(0xcdb87a));
        b.Box(Place({0, 0.07f, 0.01f}, {0.05f, 0.06f, 0.2f}), Hex(0x8a6a3a));
        return;
    }
    if (s == "GlowMushroom") {
        b.Prism(Place({0, 0.02f, 0}, {0.08f, 0.2f, 0.08f}), 6, 0.8f, Hex(0xeae4d6));
        const int glow = m.Add("Glow");
        m[glow].shader = Shader::Unlit;
        m[glow].mesh.Prism(Place({0, 0.2f, 0}, {0.3f, 0.1f, 0.3f}), 8, 0.25f, Hex(0x4ff2e0));
        return;
    }
    if (s == "Berry") {
        const vec3 p[] = {{0, 0.09f, 0}, {0.1f, 0.08f, 0.05f}, {-0.08f, 0.08f, 0.08f}, {0.03f, 0.08f, -0.1f}, {0.02f, 0.18f, 0.03f}};
        for (const auto& q : p) b.Blob(Place(q, vec3(0.06f)), Hex(0xd8283a), 0, 0, seed);
        b.Box(Place({0.02f, 0.25f, 0.03f}, {0.1f, 0.01f, 0.05f}, {0, 30, 0}), Hex(0x4f8f3a));
        return;
    }
    if (s == "RawMeat") return Meat(b, Hex(0xd0505a), seed);
    if (s == "RoastMeat") return Meat(b, Hex(0x8a4a22), seed);
    if (s == "Hide") {
        b.Box(Place({0, 0.05f, 0}, {0.42f, 0.04f, 0.32f}, {0, 15, 0}), Hex(0x8e6240));
        b.Box(Place({0.03f, 0.1f, 0.02f}, {0.36f, 0.04f, 0.22f}, {0, 5, 4}), Hex(0xa47450));
        return;
    }
    if (s == "Bone") {
        b.Prism(Place({-0.15f, 0.07f, 0}, {0.06f, 0.3f, 0.06f}, {0, 0, -90}), 6, 1.0f, Hex(0xf0e8d6));
        // Two knobs at each end. The shaft ends at x = 0.15 either way and a knob of radius 0.045
        // at 0.18 reaches back to 0.135, so they overlap.
        for (float x : {-0.18f, 0.18f})
            for (float z : {-0.035f, 0.035f}) b.Blob(Place({x, 0.07f, z}, vec3(0.045f)), Hex(0xf0e8d6), 0, 0, seed);
        return;
    }
    if (s == "WolfFang") {
        b.Crystal(Place({0, 0.05f, 0}, {0.09f, 0.34f, 0.09f}, {0, 0, -70}), 5, Hex(0xf4efe2));
        b.Box(Place({-0.04f, 0.06f, 0}, {0.06f, 0.06f, 0.06f}), Hex(0x8e6240));
        return;
    }
    if (s == "SlimeGel") return b.Blob(Place({0, 0.12f, 0}, {0.2f, 0.12f, 0.18f}), Hex(0x7fe05a), 1, 0.06f, seed);
    if (s == "SpiderSilk") {
        b.Blob(Place({0, 0.14f, 0}, vec3(0.14f)), Hex(0xf4f4f8), 1, 0.05f, seed);
        b.Box(Place({0.16f, 0.06f, 0}, {0.25f, 0.01f, 0.01f}, {0, 20, 10}), Hex(0xe0e0e8));
        return;
    }
    if (s == "MagicCrystal") {
        b.Crystal(Place({0, 0.04f, 0}, {0.16f, 0.4f, 0.16f}), 6, Hex(0x5a8cff));
        b.Crystal(Place({0.08f, 0.04f, 0.04f}, {0.1f, 0.24f, 0.1f}, {0, 0, -25}), 6, Hex(0x8fb0ff));
        return;
    }
    if (s == "StarShard") {
        // Shading is chosen per node, so a self-lit item needs a node of its own. Here the whole
        // shape is on it and the mesh passed in as b stays empty.
        const int glow = m.Add("Glow");
        m[glow].shader = Shader::Unlit;
        for (int i = 0; i < 3; ++i)
            m[glow].mesh.Crystal(Place({0, 0.2f, 0}, {0.1f, 0.22f, 0.1f}, {0, 0, 120.0f * i}), 4, Hex(0xfff2a0));
        return;
    }
    if (s == "DragonScale") {
        for (int i = 0; i < 3; ++i)
            b.Prism(Place({0.06f * i - 0.06f, 0.04f + 0.03f * i, 0.05f * i - 0.05f}, {0.26f, 0.03f, 0.22f}, {0, 30.0f * i, 6}), 6, 0.8f, Shade(Hex(0xd4402a), 0.9f + 0.1f * i));
        return;
    }
    if (s == "HealingPotion") return Bottle(b, Hex(0xe0354a));
    if (s == "ManaPotion") return Bottle(b, Hex(0x3a6cf0));
    if (s == "Arrow") return Arrows(b);
    // Anything new: a sack of its quality colour.
    b.Blob(Place({0, 0.16f, 0}, {0.18f, 0.16f, 0.18f}), Shade(it.qualityColour, 0.8f), 0, 0.08f, seed);
    b.Box(Place({0, 0.32f, 0}, {0.08f, 0.05f, 0.08f}), Hex(0x8a6a3a));
}

// A gem of the item's quality colour at the grip end, so a held or dropped weapon shows its worth.
void QualityGem(Model& m, int body, const ItemInfo& it, float y) {
    // Turned 180 degrees about x, the crystal points down from y: for y = -0.1 it runs to -0.17,
    // continuing the handle. Callers therefore pass the handle's lower end or a value close to it.
    m[body].mesh.Crystal(Place({0, y, 0}, {0.05f, 0.07f, 0.05f}, {180, 0, 0}), 4, it.qualityColour);
}

void Handle(MeshBuilder& b, float from, float to, float radius, const vec4& c) {
    // Spans from y = from to y = to, which needs to > from. A negative start puts part of the
    // handle below the model's origin. The radius is doubled because an unscaled prism has radius
    // 0.5.
    b.Prism(Place({0, from, 0}, {radius * 2, to - from, radius * 2}), 6, 1.0f, c);
}

void Equipment(Model& m, const ItemInfo& it) {
    const int body = m.Add("Body");
    // This reference is held while the staff and the tome add a second node. It relies on the 64
    // nodes Model reserves; if the node list were reallocated, later writes through b would hit
    // freed memory.
    MeshBuilder& b = m[body].mesh;
    const vec4 metal = MetalColour(it.stem);
    const vec4 dark = Hex(0x3a2c22);
    // Handles and blades run along y and the width of heads and blades along z, a layout a new
    // kind should keep. Type numbers without a case fall to the plain blade at the end.
    switch (it.equipType) {
        case 1:  // axe
            Handle(b, -0.1f, 0.7f, 0.025f, kWood);
            b.Box(Place({0.0f, 0.58f, 0.1f}, {0.05f, 0.16f, 0.2f}), metal);
            // Turned 90 degrees about x, the prism's height runs along +z from 0.2 to 0.36, and
            // the top scale of 1.3 makes it flare towards the cutting edge.
            b.Prism(Place({0, 0.5f, 0.2f}, {0.05f, 0.16f, 0.2f}, {90, 0, 0}), 4, 1.3f, Shade(metal, 1.1f));
            QualityGem(m, body, it, -0.1f);
            break;
        case 11:  // battle axe: two wide blades on a long haft
            Handle(b, -0.2f, 1.05f, 0.03f, kWood);
            // The sign mirrors one blade to the other side of the haft. The plate covers 0.03 to
            // 0.29 from the centre and the brighter edge 0.27 to 0.33, so they overlap by 0.02.
            for (float side : {1.0f, -1.0f}) {
                b.Box(Place({0, 0.86f, 0.16f * side}, {0.04f, 0.32f, 0.26f}), metal);
                b.Box(Place({0, 0.86f, 0.3f * side}, {0.035f, 0.42f, 0.06f}), Shade(metal, 1.15f));
            }
            b.Crystal(Place({0, 1.04f, 0}, {0.06f, 0.12f, 0.06f}), 4, metal);
            QualityGem(m, body, it, -0.2f);
            break;
        case 2:  // pickaxe: a curved head with a point on each side
            Handle(b, -0.1f, 0.72f, 0.025f, kWood);
            b.Box(Place({0, 0.68f, 0}, {0.06f, 0.07f, 0.2f}), metal);
            // 105 degrees about x is 15 past horizontal, so the spike points along +z and droops a
            // little; the next one mirrors it with -105.
            b.Prism(Place({0, 0.68f, 0.09f}, {0.06f, 0.26f, 0.06f}, {105, 0, 0}), 4, 0.0f, Shade(metal, 1.1f));
            b.Prism(Place({0, 0.68f, -0.09f}, {0.06f, 0.26f, 0.06f}, {-105, 0, 0}), 4, 0.0f, Shade(metal, 0.95f));
            QualityGem(m, body, it, -0.1f);
            break;
        case 3:  // long sword
            Handle(b, -0.05f, 0.15f, 0.02f, dark);
            b.Box(Place({0, 0.16f, 0}, {0.05f, 0.04f, 0.24f}), Hex(0x8a6a3a));
            // The blade is centred on 0.52 and 0.7 long, so it ends at 0.87, where the tip starts.
            // A change of length has to move both.
            b.Box(Place({0, 0.52f, 0}, {0.02f, 0.7f, 0.07f}), metal);
            b.Prism(Place({0, 0.87f, 0}, {0.02f, 0.1f, 0.07f}), 4, 0.0f, metal, 45);
            QualityGem(m, body, it, -0.06f);
            break;
        case 4:  // great sword
            Handle(b, -0.12f, 0.22f, 0.025f, dark);
            b.Box(Place({0, 0.24f, 0}, {0.07f, 0.06f, 0.42f}), Hex(0x555a66));
            b.Box(Place({0, 0.86f, 0}, {0.03f, 1.2f, 0.13f}), metal);
            b.Box(Place({0, 0.86f, 0}, {0.035f, 1.1f, 0.025f}), Shade(metal, 0.8f));
            b.Prism(Place({0, 1.46f, 0}, {0.03f, 0.16f, 0.13f}), 4, 0.0f, metal, 45);
            QualityGem(m, body, it, -0.13f);
            break;
        case 5:  // dagger
            Handle(b, -0.03f, 0.1f, 0.018f, Hex(0x6b4a2e));
            b.Box(Place({0, 0.1f, 0}, {0.04f, 0.03f, 0.12f}), Hex(0x6b4a2e));
            b.Prism(Place({0, 0.11f, 0}, {0.02f, 0.3f, 0.06f}), 4, 0.0f, metal, 45);
            QualityGem(m, body, it, -0.04f);
            break;
        case 7:  // war hammer
            Handle(b, -0.1f, 0.82f, 0.028f, kWood);
            b.Box(Place({0, 0.78f, 0}, {0.16f, 0.18f, 0.34f}), metal);
            b.Box(Place({0, 0.78f, 0}, {0.17f, 0.05f, 0.35f}), Hex(0xe0b040));
            QualityGem(m, body, it, -0.1f);
            break;
        case 12: {  // katana: a slight curve in a few segments
            Handle(b, -0.12f, 0.16f, 0.02f, Hex(0x2a2436));
            b.Prism(Place({0, 0.16f, 0}, {0.11f, 0.02f, 0.11f}), 8, 1.0f, Hex(0x3a3a3a));
            float y = 0.18f, z = 0.0f, a = 0.0f;
            for (int i = 0; i < 4; ++i) {
                // Segments are 0.23 tall but advance by 0.22, and the overlap of 0.01 hides the
                // joints. Their z offsets come out as 0, 0.008, 0.031 and 0.069, growing steps
                // that give the curve; y ends at 1.06, where the tip is put.
                b.Box(Place({0, y + 0.11f, z + 0.008f * i}, {0.018f, 0.23f, 0.05f}, {-a, 0, 0}), metal);
                y += 0.22f;
                z += 0.015f * i;
                a += 3.0f;
            }
            b.Prism(Place({0, y, z + 0.03f}, {0.018f, 0.1f, 0.05f}, {-a, 0, 0}), 4, 0.0f, metal, 45);
            QualityGem(m, body, it, -0.13f);
            break;
        }
        case 8: {  // bow: limbs on an arc, a string across
            Handle(b, -0.08f, 0.08f, 0.025f, Hex(0x5a3b22));
            const int seg = 5;
            for (int side : {1, -1})
                for (int i = 0; i < seg; ++i) {
                    const float t0 = float(i) / seg, t1 = float(i + 1) / seg;
                    const float y0 = 0.08f + 0.55f * t0, y1 = 0.08f + 0.55f * t1;
                    // The bend is a parabola in t: flat at the grip, 0.18 back at the limb's end,
                    // where y is 0.63.
                    const float z0 = -0.18f * t0 * t0, z1 = -0.18f * t1 * t1;
                    const vec3 a(0, side * y0, z0), c(0, side * y1, z1);
                    const vec3 mid = (a + c) * 0.5f;
                    // The absolute value gives both limbs the same angle, and side then mirrors
                    // it. The first piece drops 0.0072 in z over 0.11 in y, about -3.7 degrees;
                    // the last one about -30.5.
                    const float ang = glm::degrees(std::atan2(c.z - a.z, std::abs(c.y - a.y)));
                    b.Box(Place(mid, {0.03f, glm::length(c - a), 0.04f}, {side * ang, 0, 0}), kWood);
                }
            // Twice the limb end height of 0.63 gives the length 1.26, and z = -0.18 is where the
            // limbs end, so the string meets both tips. Changing the arc means changing this line
            // too.
            b.Box(Place({0, 0, -0.18f}, {0.006f, 1.26f, 0.006f}), Hex(0xf0f0e8));
            QualityGem(m, body, it, 0.0f);
            break;
        }
        case 0: {  // staff with a glowing star
            Handle(b, -0.5f, 1.0f, 0.025f, Hex(0x4a3050));
            b.Prism(Place({0, 0.95f, 0}, {0.09f, 0.07f, 0.09f}), 6, 1.0f, Hex(0xe0b040));
            // Parented to the body so the star follows whatever moves the staff.
            const int glow = m.Add("Glow", body);
            m[glow].shader = Shader::Unlit;
            for (int i = 0; i < 3; ++i)
                m[glow].mesh.Crystal(Place({0, 1.12f, 0}, {0.08f, 0.14f, 0.08f}, {0, 0, 60.0f * i + 90}), 4, Hex(0xfff08a));
            QualityGem(m, body, it, -0.5f);
            break;
        }
        case 13: {  // tome: a book with a crystal set in its cover
            b.Box(Place({0, 0.16f, 0}, {0.07f, 0.3f, 0.23f}), Hex(0x24306a));
            // The pages sit inside the cover except at the front edge: shifted by 0.006 they reach
            // z = 0.1185 where the cover stops at 0.115, so a thin pale strip shows.
            b.Box(Place({0.004f, 0.16f, 0.006f}, {0.055f, 0.28f, 0.225f}), Hex(0xf2ead6));
            b.Box(Place({0, 0.16f, -0.112f}, {0.075f, 0.3f, 0.02f}), Hex(0xc9a040));
            const int glow = m.Add("Glow", body);
            m[glow].shader = Shader::Unlit;
            m[glow].mesh.Crystal(Place({0.04f, 0.12f, 0.02f}, {0.05f, 0.1f, 0.05f}, {0, 0, -90}), 4, Hex(0x9de8ff));
            QualityGem(m, body, it, 0.0f);
            break;
        }
        default:  // kinds without a model of their own: a plain blade
            Handle(b, -0.05f, 0.15f, 0.02f, dark);
            b.Box(Place({0, 0.45f, 0}, {0.02f, 0.6f, 0.06f}), metal);
            QualityGem(m, body, it, -0.06f);
            break;
    }
}

// Sets a resource on the ground: its lowest point a little below zero, so it never floats on a slope.
void Ground(Model& m, float sink) {
    // Looks at raw vertex heights and ignores node placement, which holds because ResourceShape
    // adds its nodes without an offset. A shape with a displaced node would be set at the wrong
    // height.
    float lo = 1e9f;
    for (const auto& n : m.nodes)
        for (const auto& t : n.mesh.triangles) lo = std::min({lo, t.a.y, t.b.y, t.c.y});
    // Still at the start value: there are no triangles, so there is nothing to shift.
    if (lo > 1e8f) return;
    for (auto& n : m.nodes)
        for (auto& t : n.mesh.triangles) {
            // With lo = -0.22 and sink = 0.05 this subtracts -0.17, raising the model so its
            // lowest point is at -0.05. Moving vertices instead of nodes leaves y = 0 as ground
            // level, the point the pivot turns about.
            t.a.y -= lo + sink;
            t.b.y -= lo + sink;
            t.c.y -= lo + sink;
        }
}

// Asked both when the shape is chosen and when the hit clip is, so that whatever is built as a
// rock or vein also shudders like one. New mineral words belong here, not in either caller.
bool IsMineralShape(const std::string& stem, int entityType) {
    return entityType == 4 || Has(stem, "Vein") || Has(stem, "Rock") || Has(stem, "Crystal");
}

// Every part of a resource hangs from "Pivot" at its foot, so one node carries the whole hit reaction.
void AddPivot(Model& m) {
    const int pivot = m.Add("Pivot");
    // The pivot is added last, so stopping before its index keeps it from becoming its own parent.
    // Parts that already have a parent stay there and follow through it. The pivot comes after its
    // children in the node list, so parents don't precede children here.
    for (int i = 0; i < pivot; ++i)
        if (m[i].parent < 0) m[i].parent = pivot;
}

// "Idle" holds the rest pose; "Hit" is the short reaction to a landed strike: a tree sways from its
// foot, a bush or herb bends and springs back, a rock or vein shudders on the spot.
void HitClips(Model& m, bool mineral) {
    // The height decides between the two plant reactions. A pine reaches about 4.65 once grounded,
    // so 6 degrees moves its tip by roughly 0.49; a low bush needs 14 degrees for a visible bend.
    float top = 0.0f;
    for (const auto& n : m.nodes)
        for (const auto& t : n.mesh.triangles) top = std::max({top, t.a.y, t.b.y, t.c.y});
    // Two equal keys give the clip a length of one second without any motion.
    ClipBuilder(m, "Idle").Rot("Pivot", 0, {0, 0, 0}).Rot("Pivot", 1.0f, {0, 0, 0}).Done();
    ClipBuilder c(m, "Hit");
    if (mineral) {
        const float a = 0.06f;
        // Shifts of at most 0.06 that change side every few hundredths of a second and fade out.
        // The move, turn and squash tracks all start and end at rest, at 0 and 0.3 seconds, so the
        // clip leaves no offset behind.
        c.Moves("Pivot", {{0, {0, 0, 0}}, {0.04f, {a, 0, -a * 0.5f}}, {0.08f, {-a, 0, a * 0.6f}}, {0.12f, {a * 0.8f, 0, a * 0.3f}},
                          {0.16f, {-a * 0.6f, 0, -a * 0.4f}}, {0.22f, {a * 0.3f, 0, 0}}, {0.3f, {0, 0, 0}}});
        c.Rots("Pivot", {{0, {0, 0, 0}}, {0.04f, {0, 0, -4}}, {0.08f, {3, 0, 4}}, {0.12f, {-3, 0, -3}}, {0.16f, {2, 0, 2}},
                         {0.3f, {0, 0, 0}}});
        c.Scale("Pivot", 0, {1, 1, 1}).Scale("Pivot", 0.05f, {1.06f, 0.9f, 1.06f}).Scale("Pivot", 0.3f, {1, 1, 1});
    } else if (top > 2.5f) {
        // A tall crown: a few degrees at the foot is a wide sway at the top.
        c.Rots("Pivot", {{0, {0, 0, 0}}, {0.08f, {6, 0, -3}}, {0.2f, {-4, 0, 2}}, {0.32f, {2.5f, 0, -1}}, {0.44f, {-1, 0, 0.5f}},
                         {0.55f, {0, 0, 0}}});
    } else {
        c.Rots("Pivot", {{0, {0, 0, 0}}, {0.06f, {14, 0, -6}}, {0.16f, {-9, 0, 4}}, {0.26f, {4, 0, -2}}, {0.38f, {0, 0, 0}}});
        // Squashed and widened at the moment of the strongest bend, then stretched slightly past
        // normal height, which reads as springing back.
        c.Scale("Pivot", 0, {1, 1, 1}).Scale("Pivot", 0.06f, {1.12f, 0.84f, 1.12f}).Scale("Pivot", 0.18f, {0.95f, 1.06f, 0.95f});
        c.Scale("Pivot", 0.38f, {1, 1, 1});
    }
    c.Done();
}

}  // namespace

// Declared ahead because ResourceModel is defined first. It gives the bare shape, without
// grounding, pivot or clips.
Model ResourceShape(const std::string& stem, int entityType, const std::vector<std::string>& drops);

Model ResourceModel(const std::string& stem, int entityType, const std::vector<std::string>& drops) {
    Model m = ResourceShape(stem, entityType, drops);
    // Grounding comes before the clips because they measure the model's height, and the pivot must
    // exist before a clip can name it.
    Ground(m, 0.05f);
    AddPivot(m);
    HitClips(m, IsMineralShape(stem, entityType));
    return m;
}

Model ResourceShape(const std::string& stem, int entityType, const std::vector<std::string>& drops) {
    Model m;
    const unsigned seed = SeedOf(stem);
    if (IsMineralShape(stem, entityType)) {
        // Tested before any ore, so a mineral that drops both a magic crystal and an ore becomes a
        // crystal cluster.
        if (stem == "CrystalCluster" || HasAny(drops, "MagicCrystal")) {
            CrystalCluster(m, seed);
        } else {
            std::string ore;
            // There is no early exit, so the last matching drop decides: with "CopperOre" followed
            // by "IronOre" the vein is iron.
            for (const auto& d : drops)
                if (Has(d, "Ore") || d == "Mithril") ore = d;
            // A vein without an ore among its drops takes its colour from its own name. Other
            // minerals without ore become a plain rock.
            if (ore.empty() && Has(stem, "Vein")) ore = stem;
            if (ore.empty()) {
                Rock(m[m.Add("Body")].mesh, seed, kRock, 1.0f);
            } else {
                // Gold and mithril get seven crystals on an unlit node; other ores, silver
                // included, get five lit ones.
                const bool precious = Has(ore, "Gold") || Has(ore, "Mithril");
                OreVein(m, OreColour(ore), precious, seed);
            }
        }
        return m;
    }
    if (stem == "GlowShroom" || Has(stem, "Shroom") || HasAny(drops, "Mushroom")) {
        GlowShroom(m, seed);
        return m;
    }
    MeshBuilder& b = m[m.Add("Body")].mesh;
    // The exact names must come first: "AncientTree" also contains "Tree" and would turn into an
    // oak further down. Drops help an unknown stem, so anything that yields wood is a tree, and
    // what is left becomes a bush, with berries if it drops them.
    if (stem == "AncientTree") AncientTree(b, seed);
    else if (stem == "Pine") Pine(b, seed);
    else if (Has(stem, "Tree") || stem == "Oak" || HasAny(drops, "Wood")) Oak(b, seed);
    else if (Has(stem, "Herb") || HasAny(drops, "Herb")) HerbPatch(b, seed);
    else Bush(b, seed, HasAny(drops, "Berry"));
    return m;
}

Model ItemModel(const ItemInfo& item) {
    Model m;
    // Equipment returns before the pad is made, so a held weapon carries no pad; its quality shows
    // in the gem instead.
    if (item.itemType == 1) {
        Equipment(m, item);
        return m;
    }
    Pad(m, item.quality, item.qualityColour);
    const int body = m.Add("Body");
    if (item.itemType == 2) {
        MeshBuilder& b = m[body].mesh;
        // A rolled parchment lying along x from -0.2 to 0.2. The rod through it is 0.06 longer and
        // shows 0.03 at each end, and the band in the quality colour is slightly thicker than the
        // roll so it stays visible.
        b.Prism(Place({-0.2f, 0.09f, 0}, {0.14f, 0.4f, 0.14f}, {0, 0, -90}), 8, 1.0f, kParchment);
        b.Prism(Place({-0.23f, 0.09f, 0}, {0.05f, 0.46f, 0.05f}, {0, 0, -90}), 6, 1.0f, Hex(0x7a5230));
        b.Prism(Place({-0.04f, 0.09f, 0}, {0.16f, 0.08f, 0.16f}, {0, 0, -90}), 8, 1.0f, item.qualityColour);
        b.Box(Place({0.06f, 0.045f, 0.05f}, {0.12f, 0.01f, 0.1f}, {0, 25, 0}), Hex(0x2850a0));  // blue ink
        return m;
    }
    ItemShape(m[body].mesh, m, item);
    // The pad's top is at 0.035 + 0.012 = 0.047, so a lift of 0.045 lets the item rest on it with
    // a slight overlap and no visible gap.
    m[body].position.y = 0.045f;
    return m;
}

Model DropBundleModel(const vec4& colour) {
    Model m;
    // Quality 0 suppresses the marker, so the given colour shows on the pad and the sack's tie.
    // There is no stem to hash, hence the fixed seed below: bundles differ in colour alone.
    Pad(m, 0, colour);
    MeshBuilder& b = m[m.Add("Body")].mesh;
    b.Blob(Place({0, 0.2f, 0}, {0.2f, 0.18f, 0.2f}), Hex(0xb08a5a), 0, 0.08f, 7);
    b.Box(Place({0, 0.38f, 0}, {0.09f, 0.05f, 0.09f}), colour);
    return m;
}

}  // namespace models
