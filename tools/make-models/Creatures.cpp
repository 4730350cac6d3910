/*
 * Builds low-poly creatures in code: a tree of named nodes carrying meshes, then key-framed clips
 * that move those nodes. PlayerModel and MonsterModel choose the body; Biped and Beast give shared
 * skeletons, while other creatures build their own tree. Clip functions reach nodes by name, so
 * the tree must be complete before any clip is added, and renaming a node means changing its clips
 * too. Angles are in degrees, y is up and z is forward: a negative x turn swings a hanging limb
 * forward, a positive one leans an upright spine forward. In ClipBuilder keys, zero stands for the
 * rest pose.
 */
#include "Creatures.h"

#include <cmath>
#include <functional>

namespace models {

namespace {

// ---------------------------------------------------------------- bipeds

struct BipedStyle {
    // Multiplies every offset and size in Biped. At 1 the head node sits at 0.95 + 0.1 + 0.5 =
    // 1.55 and the 0.26 high head box ends at 1.81.
    float k = 1.0f;  // proportions relative to a 1.8 m person
    // The roles of the colours shift with kind: Bones takes arms, shins and trunk from skin, and
    // Stone uses hair for the shoulder lumps and belt for the unlit core.
    vec4 skin = Hex(0xf0c8a0), torso = Hex(0x3d64b4), legs = Hex(0x5a4632), boots = Hex(0x2e2620), hair = Hex(0x4a2e1a),
         belt = Hex(0x8a6a3a);
    // Chooses limb thickness and the trunk and head meshes; the main joints keep the same names
    // for each kind, so the same clips fit them all.
    enum Kind { Person, Bones, Stone } kind = Person;
};

// Adds the shared skeleton and limbs first, then one of three trunks. Bones and Stone return
// early, so code placed after their blocks affects Person alone.
Model Biped(const BipedStyle& s) {
    Model m;
    const float k = s.k;
    const bool bones = s.kind == BipedStyle::Bones, stone = s.kind == BipedStyle::Stone;
    // Limb thickness before scaling; k is applied where the boxes are placed, so multiplying here
    // as well would scale twice.
    const float limb = bones ? 0.05f : stone ? 0.2f : 0.1f;
    const float shoulder = stone ? 0.42f : 0.25f;
    const int root = m.Add("Root");
    // The hip height has to match the leg lengths below: 0.95 - 0.44 - 0.43 leaves the ankle at
    // 0.08, and the foot box, 0.08 high and centred 0.04 lower, puts the sole at 0.
    // BipedLocomotion and BipedAttack also divide by this 0.95 to recover k.
    const int hips = m.Add("Hips", root, vec3(0, 0.95f, 0) * k);
    const int spine = m.Add("Spine", hips, vec3(0, 0.1f, 0) * k);
    const int head = m.Add("Head", spine, vec3(0, 0.5f, 0) * k);
    m.Add("Back", spine, vec3(0, 0.3f, -0.14f) * k);
    // Hands: their +y points forward from the fist, so a held tool extends ahead of the character.
    for (int side : {1, -1}) {
        const std::string n = side > 0 ? "R" : "L";
        const int arm = m.Add("Arm" + n, spine, vec3(side * shoulder, 0.45f, 0) * k);
        const int fore = m.Add("Forearm" + n, arm, vec3(0, -0.3f, 0) * k);
        // A turn of +90 about x carries the hand's +y onto the body's +z.
        const int hand = m.Add("Hand" + n, fore, vec3(0, -0.28f, 0) * k, Euler({90, 0, 0}));
        const int leg = m.Add("Leg" + n, hips, vec3(side * (stone ? 0.18f : 0.1f), 0, 0) * k);
        const int shin = m.Add("Shin" + n, leg, vec3(0, -0.44f, 0) * k);
        const int foot = m.Add("Foot" + n, shin, vec3(0, -0.43f, 0) * k);
        const vec4 sleeve = bones ? s.skin : s.torso;
        m[arm].mesh.Box(Place(vec3(0, -0.15f, 0) * k, vec3(limb, 0.32f, limb) * k), sleeve);
        m[fore].mesh.Box(Place(vec3(0, -0.14f, 0) * k, vec3(limb * 0.9f, 0.28f, limb * 0.9f) * k), s.skin);
        m[hand].mesh.Box(Place(vec3(0), vec3(limb + 0.01f) * k), stone ? Shade(s.skin, 0.85f) : s.skin);
        m[leg].mesh.Box(Place(vec3(0, -0.22f, 0) * k, vec3(limb * 1.4f, 0.46f, limb * 1.4f) * k), s.legs);
        m[shin].mesh.Box(Place(vec3(0, -0.2f, 0) * k, vec3(limb * 1.2f, 0.42f, limb * 1.2f) * k), bones ? s.skin : s.legs);
        m[foot].mesh.Box(Place(vec3(0, -0.04f, 0.04f) * k, vec3(limb * 1.2f + 0.02f, 0.08f, 0.24f) * k), s.boots);
    }
    if (bones) {
        m[hips].mesh.Box(Place(vec3(0), vec3(0.28f, 0.1f, 0.12f) * k), s.skin);
        m[spine].mesh.Box(Place(vec3(0, 0.25f, 0) * k, vec3(0.05f, 0.5f, 0.05f) * k), s.skin);
        // Four ribs, 0.07 apart and widest at the third: widths 0.28, 0.31, 0.34 and 0.31.
        for (int i = 0; i < 4; ++i)
            m[spine].mesh.Box(Place(vec3(0, 0.22f + 0.07f * i, 0.02f) * k, vec3(0.34f - 0.03f * std::abs(i - 2), 0.035f, 0.2f) * k), s.skin);
        m[spine].mesh.Box(Place(vec3(0, 0.48f, 0) * k, vec3(0.46f, 0.05f, 0.1f) * k), s.skin);
        m[head].mesh.Box(Place(vec3(0, 0.14f, 0.01f) * k, vec3(0.22f, 0.22f, 0.24f) * k), s.skin);
        m[head].mesh.Box(Place(vec3(0, 0.03f, 0.05f) * k, vec3(0.16f, 0.06f, 0.14f) * k), Shade(s.skin, 0.9f));
        // The shader belongs to a node, so unlit eyes need a node of their own; as a child of Head
        // they still follow its turns.
        const int eyes = m.Add("Eyes", head);
        m[eyes].shader = Shader::Unlit;
        for (int side : {1, -1}) m[eyes].mesh.Box(Place(vec3(side * 0.055f, 0.15f, 0.125f) * k, vec3(0.05f, 0.045f, 0.01f) * k), Hex(0xff4030));
        return m;
    }
    if (stone) {
        m[hips].mesh.Box(Place(vec3(0), vec3(0.6f, 0.25f, 0.4f) * k), s.legs);
        m[spine].mesh.Blob(Place(vec3(0, 0.3f, 0) * k, vec3(0.45f, 0.38f, 0.3f) * k), s.torso, 0, 0.12f, 11);
        m[spine].mesh.Box(Place(vec3(0, 0.5f, 0) * k, vec3(0.9f, 0.2f, 0.4f) * k), Shade(s.torso, 0.9f));
        m[head].mesh.Box(Place(vec3(0, 0.08f, 0.05f) * k, vec3(0.22f, 0.2f, 0.22f) * k), s.torso);
        for (int side : {1, -1}) {
            m[m.Find(side > 0 ? "ArmR" : "ArmL")].mesh.Blob(Place(vec3(0, 0, 0) * k, vec3(0.17f) * k), s.hair, 0, 0.15f, 3);
            m[m.Find(side > 0 ? "ForearmR" : "ForearmL")].mesh.Box(Place(vec3(0, -0.28f, 0) * k, vec3(0.3f, 0.18f, 0.3f) * k), Shade(s.skin, 0.9f));
        }
        const int core = m.Add("Core", spine);
        m[core].shader = Shader::Unlit;
        m[core].mesh.Crystal(Place(vec3(0, 0.22f, 0.27f) * k, vec3(0.14f, 0.22f, 0.1f) * k), 4, s.belt);
        m[core].mesh.Box(Place(vec3(0.05f, 0.1f, 0.115f) * k, vec3(0.06f, 0.04f, 0.02f) * k), s.belt);
        for (int side : {1, -1}) m[core].mesh.Box(Place(vec3(side * 0.05f, 0.1f, 0.165f) * k, vec3(0.045f, 0.03f, 0.01f) * k), s.belt);
        m[core].position = vec3(0);
        return m;
    }
    m[hips].mesh.Box(Place(vec3(0), vec3(0.34f, 0.18f, 0.2f) * k), s.legs);
    m[hips].mesh.Box(Place(vec3(0, 0.08f, 0) * k, vec3(0.36f, 0.05f, 0.22f) * k), s.belt);
    m[spine].mesh.Box(Place(vec3(0, 0.24f, 0) * k, vec3(0.38f, 0.48f, 0.22f) * k), s.torso);
    m[spine].mesh.Box(Place(vec3(0, 0.46f, 0) * k, vec3(0.46f, 0.08f, 0.24f) * k), Shade(s.torso, 0.85f));
    m[spine].mesh.Box(Place(vec3(0, 0.49f, 0) * k, vec3(0.1f, 0.06f, 0.1f) * k), s.skin);
    m[head].mesh.Box(Place(vec3(0, 0.13f, 0) * k, vec3(0.24f, 0.26f, 0.24f) * k), s.skin);
    m[head].mesh.Box(Place(vec3(0, 0.25f, -0.02f) * k, vec3(0.26f, 0.08f, 0.26f) * k), s.hair);
    m[head].mesh.Box(Place(vec3(0, 0.16f, -0.11f) * k, vec3(0.26f, 0.18f, 0.06f) * k), s.hair);
    // The head's front face is at z 0.12; a box 0.01 deep centred at 0.121 stands 0.006 proud of
    // it, which avoids two faces in one plane.
    for (int side : {1, -1}) m[head].mesh.Box(Place(vec3(side * 0.055f, 0.14f, 0.121f) * k, vec3(0.035f, 0.04f, 0.01f) * k), Hex(0x20242c));
    return m;
}

// Locomotion and reactions shared by every biped; `a` scales the swings (heavy bodies swing less).
void BipedLocomotion(Model& m, float a, float walkSpeed, float runSpeed, bool run) {
    // First and last keys are equal, so the two-second clip can repeat without a jump.
    ClipBuilder(m, "Idle")
        .Rots("Spine", {{0, {0, 0, 0}}, {1, {3 * a, 0, 0}}, {2, {0, 0, 0}}})
        .Rots("ArmR", {{0, {0, 0, 4}}, {1, {0, 0, 6}}, {2, {0, 0, 4}}})
        .Rots("ArmL", {{0, {0, 0, -4}}, {1, {0, 0, -6}}, {2, {0, 0, -4}}})
        .Rots("Head", {{0, {0, 0, 0}}, {1, {-2, 6, 0}}, {2, {0, 0, 0}}})
        .Done();
    // One stride as a loop of the given period: the right side's keys are the left side's shifted
    // by half a period. Swings and lean are degrees, bob is a height and speed is distance per
    // second.
    auto cycle = [&](const char* name, float period, float legSwing, float armSwing, float lean, float bob, float speed) {
        ClipBuilder c(m, name);
        const float h = period / 2, q = period / 4;
        // At time 0 the right leg is forward (negative) and the left one back; they change places
        // at h and return at the period.
        c.Rots("LegR", {{0, {-legSwing, 0, 0}}, {h, {legSwing, 0, 0}}, {period, {-legSwing, 0, 0}}});
        c.Rots("LegL", {{0, {legSwing, 0, 0}}, {h, {-legSwing, 0, 0}}, {period, {legSwing, 0, 0}}});
        c.Rots("ShinR", {{0, {10, 0, 0}}, {q, {legSwing * 1.4f, 0, 0}}, {h, {5, 0, 0}}, {h + q, {5, 0, 0}}, {period, {10, 0, 0}}});
        c.Rots("ShinL", {{0, {5, 0, 0}}, {q, {5, 0, 0}}, {h, {10, 0, 0}}, {h + q, {legSwing * 1.4f, 0, 0}}, {period, {5, 0, 0}}});
        // Each arm opposes the leg on its own side: with LegR forward at time 0, ArmR is back. The
        // constant roll of 4 degrees holds the arms a little away from the trunk.
        c.Rots("ArmR", {{0, {armSwing, 0, 4}}, {h, {-armSwing, 0, 4}}, {period, {armSwing, 0, 4}}});
        c.Rots("ArmL", {{0, {-armSwing, 0, -4}}, {h, {armSwing, 0, -4}}, {period, {-armSwing, 0, -4}}});
        c.Rots("ForearmR", {{0, {-armSwing * 0.8f, 0, 0}}, {h, {-armSwing * 0.3f, 0, 0}}, {period, {-armSwing * 0.8f, 0, 0}}});
        c.Rots("ForearmL", {{0, {-armSwing * 0.3f, 0, 0}}, {h, {-armSwing * 0.8f, 0, 0}}, {period, {-armSwing * 0.3f, 0, 0}}});
        c.Rots("Spine", {{0, {lean, 4, 0}}, {h, {lean, -4, 0}}, {period, {lean, 4, 0}}});
        // The body rises twice per stride, at q and h + q, when the legs pass each other, and is
        // lowest when they are spread.
        c.Moves("Hips", {{0, {0, 0, 0}}, {q, {0, bob, 0}}, {h, {0, 0, 0}}, {h + q, {0, bob, 0}}, {period, {0, 0, 0}}});
        // The body is carried by the clip: Root travels forward over each cycle.
        c.Moves("Root", {{0, {0, 0, 0}}, {period, {0, 0, speed * period}}});
        c.Done();
    };
    cycle("Walk", 1.0f, 26 * a, 22 * a, 4, 0.03f, walkSpeed);
    // Without run no clip named Run exists and runSpeed is not read, so callers may pass 0 for it.
    if (run) cycle("Run", 0.66f, 42 * a, 40 * a, 14, 0.06f, runSpeed);
    ClipBuilder(m, "Hit")
        .Rots("Spine", {{0, {0, 0, 0}}, {0.08f, {-18 * a, 8, 0}}, {0.4f, {0, 0, 0}}})
        .Rots("Head", {{0, {0, 0, 0}}, {0.1f, {-16, 0, 0}}, {0.4f, {0, 0, 0}}})
        .Rots("ArmR", {{0, {0, 0, 0}}, {0.1f, {-30, 0, 25}}, {0.4f, {0, 0, 0}}})
        .Rots("ArmL", {{0, {0, 0, 0}}, {0.1f, {-30, 0, -25}}, {0.4f, {0, 0, 0}}})
        .Done();
    // Model does not carry the style's scale, so it is read back from the hip height: 1.3775 /
    // 0.95 = 1.45 for the Golem. Hips must still be at the height Biped gave it.
    const float k = m[m.Find("Hips")].position.y / 0.95f;
    // Lying on the back: -84 degrees tips the trunk backward and the hips end at 0.95 - 0.8 = 0.15
    // times k. Death ends and GetUp begins with this one pose, so the two clips join without a
    // jump.
    auto fallen = [&](ClipBuilder& c, float t) {
        c.Rot("Hips", t, {-84, 0, 0}).Move("Hips", t, vec3(0, -0.8f, -0.25f) * k);
        c.Rot("ArmR", t, {-20, 0, 70}).Rot("ArmL", t, {-20, 0, -70}).Rot("Head", t, {-10, 20, 0});
        c.Rot("LegR", t, {0, 0, 8}).Rot("LegL", t, {0, 0, -8}).Rot("ShinR", t, {0, 0, 0}).Rot("ShinL", t, {0, 0, 0});
        c.Rot("Spine", t, {0, 0, 0});
    };
    // Keys the same joints as fallen. A joint added to one belongs in the other too, or GetUp
    // would not bring it back to rest.
    auto standing = [&](ClipBuilder& c, float t) {
        c.Rot("Hips", t, {0, 0, 0}).Move("Hips", t, vec3(0));
        c.Rot("ArmR", t, {0, 0, 0}).Rot("ArmL", t, {0, 0, 0}).Rot("Head", t, {0, 0, 0});
        c.Rot("LegR", t, {0, 0, 0}).Rot("LegL", t, {0, 0, 0}).Rot("ShinR", t, {0, 0, 0}).Rot("ShinL", t, {0, 0, 0});
        c.Rot("Spine", t, {0, 0, 0});
    };
    {
        ClipBuilder c(m, "Death");
        standing(c, 0);
        // The knees give way and the trunk tips back before the fall. Joints not named here, such
        // as the arms, move straight from standing to fallen over the 1.1 seconds.
        c.Rot("Spine", 0.25f, {-20, 0, 0}).Rot("ShinR", 0.35f, {40, 0, 0}).Rot("ShinL", 0.35f, {40, 0, 0});
        c.Rot("Hips", 0.35f, {-20, 0, 0}).Move("Hips", 0.35f, vec3(0, -0.15f, 0) * k);
        fallen(c, 1.1f);
        c.Done();
    }
    {
        ClipBuilder c(m, "GetUp");
        fallen(c, 0);
        // Half-way up: hips at 0.95 - 0.35 = 0.6 times k, knees bent and the spine curled forward
        // to balance the hips that still lean back.
        c.Rot("Hips", 0.5f, {-30, 0, 0}).Move("Hips", 0.5f, vec3(0, -0.35f, -0.05f) * k);
        c.Rot("ShinR", 0.5f, {60, 0, 0}).Rot("ShinL", 0.5f, {60, 0, 0}).Rot("Spine", 0.5f, {30, 0, 0});
        standing(c, 1.0f);
        c.Done();
    }
}

// One attack of a weapon style; `i` is the step of the combo, so successive steps differ.
void BipedAttack(Model& m, const std::string& name, const std::string& style, int i) {
    // Each branch keys rest at the start, a wind-up, a strike and rest at the end, in rising time
    // for each joint.
    ClipBuilder c(m, name);
    // Closes the arms and spine, so one combo step can follow another from the same pose. It
    // leaves legs and hips alone; a branch that moves those has to return them itself, as Punch
    // does with squat.
    auto rest = [&](float t) {
        c.Rot("ArmR", t, {0, 0, 0}).Rot("ArmL", t, {0, 0, 0}).Rot("ForearmR", t, {0, 0, 0}).Rot("ForearmL", t, {0, 0, 0});
        c.Rot("Spine", t, {0, 0, 0});
    };
    // Steps count from 1, so the first step of a combo has alt false and the second true.
    const bool alt = i % 2 == 0;
    if (style == "Chop" || style == "Heavy") {
        // Overhead: wind up, strike down in front, recover. Heavy weapons take both hands and longer.
        const bool heavy = style == "Heavy";
        // The phases are fractions of the length: Heavy winds up until 0.342 and strikes at 0.522
        // of its 0.9 seconds, the lighter chop at 0.247 and 0.377 of 0.65.
        const float d = heavy ? 0.9f : 0.65f, up = d * 0.38f, hit = d * 0.58f;
        rest(0);
        c.Rot("ArmR", up, {-165, 0, alt ? 0.0f : 20.0f}).Rot("ForearmR", up, {-35, 0, 0}).Rot("Spine", up, {-10, alt ? 10.0f : -15.0f, 0});
        c.Rot("ArmR", hit, {-20, 0, 0}).Rot("ForearmR", hit, {-5, 0, 0}).Rot("Spine", hit, {32, 0, 0});
        if (heavy) {
            // The left arm is keyed before the closing rest(d), which keeps its keys in time order
            // and brings it back with the right one.
            c.Rot("ArmL", up, {-160, 0, -15}).Rot("ForearmL", up, {-35, 0, 0});
            c.Rot("ArmL", hit, {-50, 0, -20}).Rot("ForearmL", hit, {-10, 0, 0});
        }
        rest(d);
    } else if (style == "Slash") {
        const float d = 0.55f, wind = 0.2f, hit = 0.34f;
        // Mirrors the sweep on alternate steps. Step 1 swings the arm's roll from -60 to +50; step
        // 2 winds up to +60, on the side where step 1 struck, and cuts back to -50.
        const float s = alt ? 1.0f : -1.0f;
        rest(0);
        c.Rot("ArmR", wind, {-80, 0, 60 * s}).Rot("ForearmR", wind, {-40, 0, 0}).Rot("Spine", wind, {0, 40 * s, 0});
        c.Rot("ArmR", hit, {-85, 0, -50 * s}).Rot("ForearmR", hit, {-5, 0, 0}).Rot("Spine", hit, {10, -45 * s, 0});
        rest(d);
    } else if (style == "Thrust") {
        const float d = 0.45f, wind = 0.15f, hit = 0.25f;
        rest(0);
        // The elbow folds to 90 degrees with the upper arm drawn back, then both straighten while
        // the spine turns from +25 to -20, adding the shoulder's reach. This branch does not read
        // alt, so repeated thrusts are alike.
        c.Rot("ArmR", wind, {30, 0, 10}).Rot("ForearmR", wind, {-90, 0, 0}).Rot("Spine", wind, {0, 25, 0});
        c.Rot("ArmR", hit, {-95, 0, 0}).Rot("ForearmR", hit, {0, 0, 0}).Rot("Spine", hit, {12, -20, 0});
        rest(d);
    } else if (style == "Punch") {
        // Always the right fist: the bare hand's hit check sits in the right hand. The chain varies the body's twist.
        // A low punch from a squat: what bare hands gather and fight (bushes, slimes) stands below the waist.
        const std::string arm = "ArmR", fore = "ForearmR";
        // With s at -1 for odd steps and +1 for even ones, the spine's yaw at the strike is -33 or
        // -17, so it stays negative and the fist keeps its general direction.
        const float d = 0.45f, wind = 0.12f, hit = 0.22f, s = alt ? 1.0f : -1.0f;
        const float k = m[m.Find("Hips")].position.y / 0.95f;
        // At depth 1 the thigh points 50 degrees forward and the shin 91 - 50 = 41 degrees back.
        // With segments of 0.44 and 0.43 the ankles end about 0.055 ahead of the hips, and the
        // legs shorten by about 0.26. Changing a leg length in Biped means working these angles
        // and the drop out again.
        auto squat = [&](float t, float depth) {  // knees bent so the feet stay under the hips
            c.Rot("LegR", t, {-50 * depth, 0, 0}).Rot("LegL", t, {-50 * depth, 0, 0});
            c.Rot("ShinR", t, {91 * depth, 0, 0}).Rot("ShinL", t, {91 * depth, 0, 0});
            c.Move("Hips", t, vec3(0, -0.285f * depth, 0) * k);
        };
        // The fist ends at knee height or a little above, so it lands on a bush, a rock or a slime of any size.
        rest(0), squat(0, 0);
        c.Rot(arm, wind, {20, 0, 15 * s}).Rot(fore, wind, {-110, 0, 0}).Rot("Spine", wind, {15, 20 * s, 0});
        squat(wind, 0.9f);
        // The right shoulder turns in (negative yaw) so the fist drives straight ahead of the body.
        c.Rot(arm, hit, {-78, 0, 0}).Rot(fore, hit, {-5, 0, 0}).Rot("Spine", hit, {45, -25.0f + 8.0f * s, 0});
        // Deepest at the strike: the hips drop by 0.285 * 1.2 = 0.342 times k, leaving them at
        // about 0.61 times k.
        squat(hit, 1.2f);
        rest(d), squat(d, 0);
    } else {  // "Cast": both arms push a spell forward
        // Also the fallback for a style name that no branch above matches.
        const float d = 0.7f, wind = 0.3f, hit = 0.42f;
        rest(0);
        c.Rot("ArmR", wind, {-140, 0, 20}).Rot("ArmL", wind, {-120, 0, -20}).Rot("Spine", wind, {-12, alt ? 15.0f : -15.0f, 0});
        c.Rot("ForearmR", wind, {-30, 0, 0}).Rot("ForearmL", wind, {-30, 0, 0});
        c.Rot("ArmR", hit, {-95, 0, 0}).Rot("ArmL", hit, {-90, 0, 0}).Rot("Spine", hit, {15, 0, 0});
        c.Rot("ForearmR", hit, {0, 0, 0}).Rot("ForearmL", hit, {0, 0, 0});
        rest(d);
    }
    c.Done();
}

// Maps a weapon module and its combo step, counted from 1, to a style BipedAttack knows. Names are
// compared exactly, and a module not listed gets Punch.
std::string StyleOf(const std::string& module, int i) {
    if (module == "Axe" || module == "Pickaxe") return "Chop";
    if (module == "BattleAxe" || module == "GreatSword" || module == "Hammer") return "Heavy";
    // Steps 1 and 2 are slashes in opposite directions and step 3 is a thrust; a step past 3 would
    // be a slash again.
    if (module == "LongSword" || module == "Katana") return i == 3 ? "Thrust" : "Slash";
    // Odd steps thrust and even ones slash, so a dagger combo opens with a thrust.
    if (module == "Dagger") return i % 2 ? "Thrust" : "Slash";
    if (module == "Staff" || module == "Tome") return "Cast";
    return "Punch";
}

// ---------------------------------------------------------------- quadrupeds

struct BeastStyle {
    // height runs from the ground to the top of the back and legRatio is the legs' share of it:
    // 0.8 * 0.45 gives legs of 0.36 and a body 0.44 deep.
    float length = 1.2f, height = 0.8f, width = 0.5f, legRatio = 0.45f, legWidth = 0.12f;
    vec4 body = Hex(0x7a5a3a), belly = Hex(0x9a7a5a), leg = Hex(0x5a4030), head = Hex(0x7a5a3a), accent = Hex(0xf0ead8);
};

// Root, Body, Head, Jaw, Tail and four legs of two segments each.
Model Beast(const BeastStyle& s) {
    Model m;
    // The remaining sizes of body, head and jaw follow from these two, so a change of height or
    // legRatio moves them together; meshes the callers add with fixed offsets do not follow.
    const float legLen = s.height * s.legRatio;
    const float bodyH = s.height - legLen;
    const int root = m.Add("Root");
    const int body = m.Add("Body", root, {0, legLen + bodyH * 0.5f, 0});
    m[body].mesh.Box(Place({0, 0, 0}, {s.width, bodyH, s.length}), s.body);
    m[body].mesh.Box(Place({0, -bodyH * 0.35f, 0}, {s.width * 0.85f, bodyH * 0.3f, s.length * 0.8f}), s.belly);
    const int head = m.Add("Head", body, {0, bodyH * 0.25f, s.length * 0.5f});
    m[head].mesh.Box(Place({0, 0, bodyH * 0.35f}, vec3(s.width * 0.8f, bodyH * 0.7f, bodyH * 0.7f)), s.head);
    const int jaw = m.Add("Jaw", head, {0, -bodyH * 0.2f, bodyH * 0.5f});
    m[jaw].mesh.Box(Place({0, -bodyH * 0.05f, bodyH * 0.2f}, vec3(s.width * 0.5f, bodyH * 0.15f, bodyH * 0.45f)), Shade(s.head, 0.85f));
    const int tail = m.Add("Tail", body, {0, bodyH * 0.3f, -s.length * 0.5f});
    (void)tail;
    for (int fz : {1, -1})
        for (int side : {1, -1}) {
            const std::string n = std::string(fz > 0 ? "F" : "B") + (side > 0 ? "R" : "L");
            // Hip joint inside the body; the two segments end exactly on the ground.
            const float joint = legLen + bodyH * 0.1f, seg = joint * 0.5f;
            // The leg hangs 0.4 of bodyH below the body's centre, which is 0.1 of bodyH above its
            // underside, the height called joint. Two segments of half that length reach y = 0;
            // with the default style, 0.404 is split into 0.202 each.
            const int leg = m.Add("Leg" + n, body, {side * s.width * 0.32f, -bodyH * 0.4f, fz * s.length * 0.36f});
            const int low = m.Add("Lower" + n, leg, {0, -seg, 0});
            // Slightly longer than the segment, so upper and lower leg overlap at the knee and no
            // gap opens when it bends.
            m[leg].mesh.Box(Place({0, -seg * 0.5f, 0}, {s.legWidth * 1.2f, seg * 1.1f, s.legWidth * 1.3f}), s.body);
            m[low].mesh.Box(Place({0, -seg * 0.5f, 0}, {s.legWidth, seg, s.legWidth}), s.leg);
        }
    return m;
}

// Needs the node names Beast gives. stride is the leg swing in degrees and attackLunge a distance,
// so a larger beast needs a longer lunge but not a larger stride. Root is not moved: these clips
// walk on the spot.
void BeastClips(Model& m, float stride, float attackLunge, const char* attackStyle) {
    // The body's rest height serves as the size unit for bobs, recoil and the final drop, which
    // keeps them in proportion on small and large beasts.
    const float h = m[m.Find("Body")].position.y;
    ClipBuilder(m, "Idle")
        .Moves("Body", {{0, {0, 0, 0}}, {0.8f, {0, h * 0.02f, 0}}, {1.6f, {0, 0, 0}}})
        .Rots("Head", {{0, {0, 0, 0}}, {0.8f, {6, 8, 0}}, {1.6f, {0, 0, 0}}})
        .Rots("Tail", {{0, {0, 15, 0}}, {0.8f, {0, -15, 0}}, {1.6f, {0, 15, 0}}})
        .Done();
    {
        ClipBuilder c(m, "Walk");
        const float p = 0.8f;
        // Diagonal legs move together, as in a trot: front right with back left, and the other
        // pair half a cycle later.
        for (const char* n : {"LegFR", "LegBL"}) c.Rots(n, {{0, {stride, 0, 0}}, {p / 2, {-stride, 0, 0}}, {p, {stride, 0, 0}}});
        for (const char* n : {"LegFL", "LegBR"}) c.Rots(n, {{0, {-stride, 0, 0}}, {p / 2, {stride, 0, 0}}, {p, {-stride, 0, 0}}});
        // The lower leg bends at p / 4, in the middle of its leg's forward swing, and stays
        // straight while the leg goes back. The other pair does this at three quarters of p.
        for (const char* n : {"LowerFR", "LowerBL"}) c.Rots(n, {{0, {0, 0, 0}}, {p / 4, {-stride, 0, 0}}, {p / 2, {0, 0, 0}}, {p, {0, 0, 0}}});
        for (const char* n : {"LowerFL", "LowerBR"}) c.Rots(n, {{0, {0, 0, 0}}, {p / 2, {0, 0, 0}}, {p * 0.75f, {-stride, 0, 0}}, {p, {0, 0, 0}}});
        c.Moves("Body", {{0, {0, 0, 0}}, {p / 4, {0, h * 0.04f, 0}}, {p / 2, {0, 0, 0}}, {p * 0.75f, {0, h * 0.04f, 0}}, {p, {0, 0, 0}}});
        c.Rots("Head", {{0, {4, 0, 0}}, {p / 2, {-4, 0, 0}}, {p, {4, 0, 0}}});
        c.Rots("Tail", {{0, {0, 20, 0}}, {p / 2, {0, -20, 0}}, {p, {0, 20, 0}}});
        c.Done();
    }
    {
        ClipBuilder c(m, "Attack");
        const std::string style = attackStyle;
        // Draws back by 0.3 of the lunge, strikes at 0.35 and returns by 0.7. The head, jaw and
        // front legs below are timed to these keys.
        c.Moves("Body", {{0, {0, 0, 0}}, {0.2f, {0, 0, -attackLunge * 0.3f}}, {0.35f, {0, 0, attackLunge}}, {0.7f, {0, 0, 0}}});
        c.Rots("Body", {{0, {0, 0, 0}}, {0.2f, {-8, 0, 0}}, {0.35f, {10, 0, 0}}, {0.7f, {0, 0, 0}}});
        // Gore dips the head and then tosses it up, for tusks; another style name raises the head
        // first and snaps it down.
        if (style == "Gore")
            c.Rots("Head", {{0, {0, 0, 0}}, {0.2f, {25, 0, 0}}, {0.35f, {-30, 0, 0}}, {0.7f, {0, 0, 0}}});
        else
            c.Rots("Head", {{0, {0, 0, 0}}, {0.2f, {-25, 0, 0}}, {0.35f, {15, 0, 0}}, {0.7f, {0, 0, 0}}});
        // Opens downward during the wind-up and closes at 0.36, just after the lunge reaches its
        // furthest point.
        c.Rots("Jaw", {{0, {0, 0, 0}}, {0.2f, {35, 0, 0}}, {0.36f, {0, 0, 0}}, {0.7f, {0, 0, 0}}});
        for (const char* n : {"LegFR", "LegFL"}) c.Rots(n, {{0, {0, 0, 0}}, {0.2f, {20, 0, 0}}, {0.35f, {-30, 0, 0}}, {0.7f, {0, 0, 0}}});
        c.Done();
    }
    ClipBuilder(m, "Hit")
        .Rots("Body", {{0, {0, 0, 0}}, {0.08f, {-10, 0, 6}}, {0.4f, {0, 0, 0}}})
        .Moves("Body", {{0, {0, 0, 0}}, {0.08f, {0, 0, -h * 0.15f}}, {0.4f, {0, 0, 0}}})
        .Rots("Head", {{0, {0, 0, 0}}, {0.1f, {-20, 0, 0}}, {0.4f, {0, 0, 0}}})
        .Done();
    {
        ClipBuilder c(m, "Death");
        c.Rots("Body", {{0, {0, 0, 0}}, {0.3f, {0, 0, 20}}, {1.0f, {0, 0, 88}}});
        // While the body rolls onto its side its centre sinks to 0.45 of h. For the Dragon that is
        // 1.2325 * 0.45 = 0.555, about half its width of 1.1.
        c.Moves("Body", {{0, {0, 0, 0}}, {1.0f, {0, -h * 0.55f, 0}}});
        c.Rots("Head", {{0, {0, 0, 0}}, {1.0f, {20, 0, 0}}});
        for (const char* n : {"LegFR", "LegFL", "LegBR", "LegBL"}) c.Rots(n, {{0, {0, 0, 0}}, {1.0f, {n[4] == 'F' ? -25.0f : 25.0f, 0, 0}}});
        c.Done();
    }
}

Model Boar() {
    BeastStyle s;
    s.length = 1.25f;
    s.height = 0.85f;
    s.width = 0.58f;
    s.legRatio = 0.38f;
    s.body = Hex(0x6e4a32);
    s.belly = Hex(0x8a6448);
    s.leg = Hex(0x3e2a1e);
    s.head = Hex(0x654330);
    Model m = Beast(s);
    const int head = m.Find("Head");
    // The offsets from here on are fixed numbers fitted to the sizes above. The head's front is at
    // z 0.369 and the snout starts at 0.35, so it is sunk in slightly; a change to s means
    // refitting them.
    m[head].mesh.Box(Place({0, -0.06f, 0.42f}, {0.2f, 0.16f, 0.14f}), Hex(0xc88a78));  // snout
    for (int side : {1, -1}) {
        m[head].mesh.Crystal(Place({side * 0.12f, -0.12f, 0.4f}, {0.05f, 0.18f, 0.05f}, {-20, 0, -side * 15.0f}), 4, s.accent);
        m[head].mesh.Prism(Place({side * 0.14f, 0.16f, 0.1f}, {0.1f, 0.12f, 0.06f}, {-20, 0, side * 20.0f}), 3, 0.0f, s.head);
    }
    // A bristly ridge along the back.
    for (int i = 0; i < 5; ++i)
        m[m.Find("Body")].mesh.Prism(Place({0, 0.26f, 0.4f - 0.2f * i}, {0.1f, 0.1f, 0.14f}), 4, 0.0f, Hex(0x3e2a1e));
    m[m.Find("Tail")].mesh.Box(Place({0, 0, -0.06f}, {0.04f, 0.04f, 0.14f}, {30, 0, 0}), s.leg);
    BeastClips(m, 28, 0.45f, "Gore");
    return m;
}

Model Wolf() {
    BeastStyle s;
    s.length = 1.35f;
    s.height = 1.0f;
    s.width = 0.4f;
    s.legRatio = 0.55f;
    s.legWidth = 0.09f;
    s.body = Hex(0x8a8e96);
    s.belly = Hex(0xc8c8c8);
    s.leg = Hex(0x6a6e76);
    s.head = Hex(0x7c8088);
    Model m = Beast(s);
    const int head = m.Find("Head");
    // Runs from z 0.23 to 0.49, through the head's front at 0.315, so the two boxes join; the nose
    // below sits on its end.
    m[head].mesh.Box(Place({0, -0.02f, 0.36f}, {0.16f, 0.13f, 0.26f}), s.head);  // long snout
    m[head].mesh.Box(Place({0, 0.02f, 0.5f}, {0.06f, 0.05f, 0.03f}), Hex(0x202020));
    for (int side : {1, -1}) m[head].mesh.Prism(Place({side * 0.09f, 0.14f, 0.08f}, {0.09f, 0.16f, 0.06f}), 3, 0.0f, s.head);
    const int eyes = m.Add("Eyes", head);
    m[eyes].shader = Shader::Unlit;
    for (int side : {1, -1}) m[eyes].mesh.Box(Place({side * 0.075f, 0.07f, 0.265f}, {0.04f, 0.025f, 0.01f}), Hex(0xffd040));
    // Turned by -120 degrees, the tail points backward and hangs down at 30 degrees below level.
    m[m.Find("Tail")].mesh.Prism(Place({0, 0, 0}, {0.12f, 0.5f, 0.12f}, {-120, 0, 0}), 5, 0.4f, s.body);
    // Mane.
    m[m.Find("Body")].mesh.Box(Place({0, 0.12f, 0.5f}, {0.46f, 0.3f, 0.36f}), Shade(s.body, 0.85f));
    BeastClips(m, 32, 0.6f, "Bite");
    return m;
}

Model Dragon() {
    BeastStyle s;
    s.length = 2.6f;
    s.height = 1.7f;
    s.width = 1.1f;
    s.legRatio = 0.45f;
    s.legWidth = 0.26f;
    s.body = Hex(0xb8352a);
    s.belly = Hex(0xe8a850);
    s.leg = Hex(0x8a2820);
    s.head = Hex(0xb8352a);
    Model m = Beast(s);
    const int body = m.Find("Body");
    // A long neck carries the head high: the head node moves up and forward.
    const int head = m.Find("Head");
    // Replaces the position Beast set; the jaw and the eyes are children of the head and go with
    // it. The neck below belongs to the body's mesh and does not bend when the head turns.
    m[head].position = {0, 1.05f, 1.8f};
    // From (0.1, 1.05) in y and z, a length of 1.25 tilted by 40 degrees ends near (1.06, 1.85),
    // which meets the head node at (1.05, 1.8). Move one and the other has to follow.
    m[body].mesh.Prism(Place({0, 0.1f, 1.05f}, {0.55f, 1.25f, 0.55f}, {40, 0, 0}), 6, 0.7f, s.body);
    m[body].mesh.Prism(Place({0, 0.02f, 1.12f}, {0.4f, 1.15f, 0.4f}, {44, 0, 0}), 6, 0.7f, s.belly);
    m[head].mesh.Box(Place({0, 0.05f, 0.5f}, {0.34f, 0.2f, 0.4f}), s.head);
    for (int side : {1, -1}) {
        m[head].mesh.Crystal(Place({side * 0.18f, 0.3f, 0.05f}, {0.09f, 0.4f, 0.09f}, {-50, 0, side * -15.0f}), 4, Hex(0xf0e0c0));
    }
    const int eyes = m.Add("Eyes", head);
    m[eyes].shader = Shader::Unlit;
    for (int side : {1, -1}) m[eyes].mesh.Box(Place({side * 0.19f, 0.34f, 0.4f}, {0.02f, 0.06f, 0.1f}), Hex(0xffe040));
    // Spines along the back and a tail of three segments.
    for (int i = 0; i < 5; ++i) m[body].mesh.Prism(Place({0, 0.45f, 0.8f - 0.4f * i}, {0.14f, 0.3f, 0.22f}), 4, 0.0f, Hex(0xf0c060));
    int tail = m.Find("Tail");
    // Each pass draws one segment and hangs the next node on it, so a turn of Tail carries the
    // whole chain. After the loop, tail is the index of the last segment, which gets the tip.
    for (int i = 0; i < 3; ++i) {
        const float r = 0.4f - 0.1f * i;
        m[tail].mesh.Prism(Place({0, 0, 0}, {r, 0.8f, r}, {-100, 0, 0}), 6, 0.7f, s.body);
        // The end of the segment just drawn: 0.8 long at -100 degrees reaches about -0.14 in y and
        // -0.79 in z.
        if (i < 2) tail = m.Add("Tail" + std::to_string(i + 2), tail, {0, -0.14f, -0.78f});
    }
    m[tail].mesh.Crystal(Place({0, -0.1f, -0.8f}, {0.3f, 0.35f, 0.1f}, {-100, 0, 0}), 3, Hex(0xf0c060));
    // Wings: a bony arm with a membrane, folded up a little.
    for (int side : {1, -1}) {
        const int wing = m.Add(side > 0 ? "WingR" : "WingL", body, {side * 0.5f, 0.4f, 0.4f}, Euler({0, 0, side * 25.0f}));
        const float x = side * 1.6f;
        m[wing].mesh.Box(Place({side * 0.8f, 0, 0}, {1.6f, 0.08f, 0.08f}), s.leg);
        // Each membrane triangle is added twice with opposite winding, so the wing shows from
        // above and from below and each face can have its own colour.
        m[wing].mesh.Tri({0, 0, 0}, {x, 0, 0}, {x * 0.8f, -0.02f, -1.2f}, Hex(0xd8583a));
        m[wing].mesh.Tri({0, 0, 0}, {x * 0.8f, -0.02f, -1.2f}, {x, 0, 0}, Hex(0x9a3020));
        m[wing].mesh.Tri({0, 0, 0}, {x * 0.8f, -0.02f, -1.2f}, {x * 0.3f, -0.02f, -1.0f}, Hex(0xd8583a));
        m[wing].mesh.Tri({0, 0, 0}, {x * 0.3f, -0.02f, -1.0f}, {x * 0.8f, -0.02f, -1.2f}, Hex(0x9a3020));
    }
    BeastClips(m, 22, 0.5f, "Bite");
    // Wings flap while idle and walking (appended channels to the finished clips).
    for (auto& clip : m.clips) {
        // This pass must come after BeastClips, which creates the clips it extends. Hit and Death
        // get no wing channel.
        if (clip.name != "Idle" && clip.name != "Walk" && clip.name != "Attack") continue;
        // Has to equal the length of the clip as BeastClips wrote it: 1.6 for Idle, 0.8 for Walk
        // and 0.7 for Attack. Otherwise the flap would end early or make the clip longer.
        const float p = clip.name == "Idle" ? 1.6f : clip.name == "Walk" ? 0.8f : 0.7f;
        for (int side : {1, -1}) {
            Channel ch;
            ch.node = m.Find(side > 0 ? "WingR" : "WingL");
            ch.path = Channel::Rotation;
            const float amp = clip.name == "Attack" ? 40.0f : 15.0f;
            for (float t : {0.0f, p / 2, p}) {
                // The channel is written without ClipBuilder, so the wing's rest roll of 25
                // degrees is part of each key: 25, 40, 25, or 25, 65, 25 in Attack. The exact
                // comparison works because t holds the same p / 2.
                const quat q = Euler({0, 0, side * (25.0f + (t == p / 2 ? amp : 0.0f))});
                ch.times.push_back(t);
                ch.values.emplace_back(q.x, q.y, q.z, q.w);
            }
            clip.channels.push_back(ch);
        }
    }
    return m;
}

Model Slime() {
    Model m;
    const int root = m.Add("Root");
    // The node sits at ground level, so scaling it squashes the slime toward the floor and not
    // around its middle; the face is a child and deforms with it.
    const int body = m.Add("Body", root, {0, 0, 0});
    m[body].mesh.Blob(Place({0, 0.34f, 0}, {0.45f, 0.36f, 0.45f}), Hex(0x6ad44a), 1, 0.04f, 5);
    m[body].mesh.Blob(Place({0, 0.3f, 0}, {0.3f, 0.2f, 0.3f}), Hex(0x4aa030), 0, 0.1f, 6);
    const int face = m.Add("Face", body);
    for (int side : {1, -1}) {
        m[face].mesh.Box(Place({side * 0.14f, 0.46f, 0.39f}, {0.1f, 0.13f, 0.04f}), Hex(0xffffff));
        m[face].mesh.Box(Place({side * 0.14f, 0.45f, 0.415f}, {0.05f, 0.07f, 0.02f}), Hex(0x1a2a1a));
    }
    m[face].mesh.Box(Place({0, 0.3f, 0.42f}, {0.14f, 0.03f, 0.02f}), Hex(0x2a4a2a));
    // Height lost is roughly made up in width: 1.06 * 1.06 * 0.92 is about 1.03, so the slime
    // seems to keep its volume.
    ClipBuilder(m, "Idle").Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.6f, {1.06f, 0.92f, 1.06f}).Scale("Body", 1.2f, {1, 1, 1}).Done();
    // One hop: squashed at the start, stretched at 0.2 while rising, highest at 0.32, landed at
    // 0.5 and squashed again by 0.6, the pose it began with.
    ClipBuilder(m, "Walk")
        .Scale("Body", 0, {1.12f, 0.84f, 1.12f}).Scale("Body", 0.2f, {0.92f, 1.14f, 0.92f}).Scale("Body", 0.45f, {1, 1, 1})
        .Scale("Body", 0.6f, {1.12f, 0.84f, 1.12f})
        .Moves("Body", {{0, {0, 0, 0}}, {0.15f, {0, 0.05f, 0}}, {0.32f, {0, 0.22f, 0}}, {0.5f, {0, 0, 0}}, {0.6f, {0, 0, 0}}})
        .Done();
    // Crouches and draws back until 0.25, then leaps forward by 0.45 while stretched along z.
    ClipBuilder(m, "Attack")
        .Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.25f, {1.2f, 0.75f, 1.2f}).Scale("Body", 0.4f, {0.85f, 0.95f, 1.35f}).Scale("Body", 0.7f, {1, 1, 1})
        .Moves("Body", {{0, {0, 0, 0}}, {0.25f, {0, 0, -0.05f}}, {0.4f, {0, 0.15f, 0.45f}}, {0.7f, {0, 0, 0}}})
        .Done();
    ClipBuilder(m, "Hit").Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.08f, {1.3f, 0.65f, 1.3f}).Scale("Body", 0.4f, {1, 1, 1}).Done();
    ClipBuilder(m, "Death").Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.2f, {1.2f, 0.8f, 1.2f}).Scale("Body", 1.0f, {1.7f, 0.12f, 1.7f}).Done();
    return m;
}

Model Spider() {
    Model m;
    const vec4 dark = Hex(0x3a2a4a), mark = Hex(0xc83a3a), leg = Hex(0x2a2034);
    const int root = m.Add("Root");
    const int body = m.Add("Body", root, {0, 0.5f, 0});
    m[body].mesh.Blob(Place({0, 0.05f, 0.25f}, {0.32f, 0.22f, 0.3f}), dark, 0, 0.08f, 9);
    m[body].mesh.Blob(Place({0, 0.18f, -0.35f}, {0.45f, 0.38f, 0.5f}), Shade(dark, 1.1f), 1, 0.06f, 10);
    m[body].mesh.Box(Place({0, 0.5f, -0.35f}, {0.16f, 0.04f, 0.3f}), mark);
    m[body].mesh.Box(Place({0, 0.48f, -0.35f}, {0.3f, 0.04f, 0.1f}), mark);
    const int eyes = m.Add("Eyes", body);
    m[eyes].shader = Shader::Unlit;
    // Integer division puts the eyes in two rows: x is -0.05, 0.05, -0.1, 0.1, and the outer two
    // are 0.04 lower.
    for (int i = 0; i < 4; ++i)
        m[eyes].mesh.Box(Place({(i % 2 ? 1 : -1) * (0.05f + 0.05f * (i / 2)), 0.16f - 0.04f * (i / 2), 0.5f}, vec3(0.04f)), Hex(0xff3030));
    const int fangs = m.Add("Jaw", body, {0, -0.05f, 0.52f});
    for (int side : {1, -1}) m[fangs].mesh.Crystal(Place({side * 0.06f, 0, 0}, {0.04f, 0.14f, 0.04f}, {160, 0, 0}), 4, Hex(0xe8e0d0));
    for (int i = 0; i < 4; ++i)
        for (int side : {1, -1}) {
            const std::string n = std::to_string(i + 1) + (side > 0 ? "R" : "L");
            // Fans the legs out. On the right, 90 - yaw gives turns of 30, 65, 100 and 135 degrees
            // from straight ahead, so the first leg points forward and the last one back; the left
            // side is the mirror image.
            const float yaw = side * (60.0f - 35.0f * i);
            const int upper = m.Add("Leg" + n, body, {side * 0.22f, 0.08f, 0.35f - 0.2f * i}, Euler({0, side * 90.0f - yaw, 0}));
            // Upper segment rises outward, the lower one reaches down to the ground.
            m[upper].mesh.Box(Place({0, 0.16f, 0.28f}, {0.08f, 0.08f, 0.64f}, {-30, 0, 0}), leg);
            // The knee is the far end of the upper segment: its 0.64 length, tilted by 30 degrees,
            // ends at about y 0.32 and z 0.557. The lower box then drops 0.866, leaving the tip at
            // 0.5 + 0.08 + 0.32 - 0.866 = 0.034.
            const int lower = m.Add("Lower" + n, upper, {0, 0.32f, 0.55f});
            // Splayed outward, its top at the knee.
            m[lower].mesh.Box(Place({0, -0.433f, 0.25f}, {0.07f, 1.0f, 0.07f}, {-30, 0, 0}), Shade(leg, 1.2f));
        }
    auto legs = [&](ClipBuilder& c, float p, float amp) {
        for (int i = 0; i < 4; ++i)
            for (int side : {1, -1}) {
                const std::string n = std::to_string(i + 1) + (side > 0 ? "R" : "L");
                // Neighbouring legs on a side get opposite signs: 1R starts at -amp, 2R at +amp
                // and 1L at +amp. The keys at 0 and p are equal, so the motion loops.
                const float ph = ((i + (side > 0 ? 0 : 1)) % 2) ? 1.0f : -1.0f;
                c.Rots("Leg" + n, {{0, {0, amp * ph, 0}}, {p / 2, {-8, -amp * ph, 0}}, {p, {0, amp * ph, 0}}});
            }
    };
    {
        ClipBuilder c(m, "Idle");
        legs(c, 1.6f, 3);
        c.Moves("Body", {{0, {0, 0, 0}}, {0.8f, {0, -0.03f, 0}}, {1.6f, {0, 0, 0}}});
        c.Done();
    }
    {
        ClipBuilder c(m, "Walk");
        legs(c, 0.5f, 18);
        c.Moves("Body", {{0, {0, 0, 0}}, {0.25f, {0, 0.03f, 0}}, {0.5f, {0, 0, 0}}});
        c.Done();
    }
    {
        ClipBuilder c(m, "Attack");
        c.Rots("Body", {{0, {0, 0, 0}}, {0.25f, {-25, 0, 0}}, {0.4f, {10, 0, 0}}, {0.7f, {0, 0, 0}}});
        c.Moves("Body", {{0, {0, 0, 0}}, {0.25f, {0, 0.15f, -0.1f}}, {0.4f, {0, 0, 0.35f}}, {0.7f, {0, 0, 0}}});
        for (const char* n : {"Leg1R", "Leg1L"}) c.Rots(n, {{0, {0, 0, 0}}, {0.25f, {-50, 0, 0}}, {0.4f, {20, 0, 0}}, {0.7f, {0, 0, 0}}});
        c.Rots("Jaw", {{0, {0, 0, 0}}, {0.25f, {-30, 0, 0}}, {0.4f, {20, 0, 0}}, {0.7f, {0, 0, 0}}});
        c.Done();
    }
    ClipBuilder(m, "Hit").Rots("Body", {{0, {0, 0, 0}}, {0.08f, {-12, 0, 8}}, {0.4f, {0, 0, 0}}}).Done();
    {
        ClipBuilder c(m, "Death");
        c.Rots("Body", {{0, {0, 0, 0}}, {1.0f, {0, 0, 170}}});
        // Lifts the body by 0.3 first, which gives room for the roll onto its back, and then lets
        // it sink below its rest height.
        c.Moves("Body", {{0, {0, 0, 0}}, {0.4f, {0, 0.3f, 0}}, {1.0f, {0, -0.1f, 0}}});
        for (int i = 0; i < 4; ++i)
            for (const char* s : {"R", "L"}) c.Rots("Lower" + std::to_string(i + 1) + s, {{0, {0, 0, 0}}, {1.0f, {-60, 0, 0}}});
        c.Done();
    }
    return m;
}

Model Wraith() {
    Model m;
    const vec4 cloak = Hex(0x3a2a5a), inner = Hex(0x1a1224), glow = Hex(0x9af0ff);
    const int root = m.Add("Root");
    const int body = m.Add("Body", root, {0, 0.35f, 0});
    // A tattered cloak: a tapering cone upside down, hem points below.
    m[body].mesh.Prism(Place({0, 0, 0}, {0.9f, 1.5f, 0.8f}), 7, 0.45f, cloak, 10);
    // Seven hem points, one for each side of the cloak, on an ellipse just inside its edge. Turned
    // by 180 degrees they hang down from 0.35 + 0.02 by 0.35, which ends 0.02 above the ground.
    for (int i = 0; i < 7; ++i) {
        const float r = glm::radians(360.0f * i / 7);
        m[body].mesh.Prism(Place({0.4f * std::cos(r), 0.02f, 0.36f * std::sin(r)}, {0.18f, 0.35f, 0.18f}, {180, 0, 0}), 3, 0.0f, Shade(cloak, 0.85f));
    }
    const int head = m.Add("Head", body, {0, 1.5f, 0.02f});
    m[head].mesh.Prism(Place({0, -0.08f, 0}, {0.46f, 0.5f, 0.46f}), 6, 0.15f, Shade(cloak, 1.1f));
    m[head].mesh.Box(Place({0, 0.1f, 0.12f}, {0.24f, 0.22f, 0.04f}), inner);
    const int eyes = m.Add("Eyes", head);
    m[eyes].shader = Shader::Unlit;
    for (int side : {1, -1}) m[eyes].mesh.Box(Place({side * 0.06f, 0.12f, 0.145f}, {0.05f, 0.03f, 0.01f}), glow);
    for (int side : {1, -1}) {
        const std::string n = side > 0 ? "R" : "L";
        const int arm = m.Add("Arm" + n, body, {side * 0.3f, 1.3f, 0}, Euler({0, 0, side * 20.0f}));
        m[arm].mesh.Prism(Place({0, -0.7f, 0}, {0.2f, 0.72f, 0.2f}), 5, 1.6f, cloak);
        const int hand = m.Add("Hand" + n, arm, {0, -0.72f, 0});
        for (int f = -1; f <= 1; ++f)
            m[hand].mesh.Crystal(Place({f * 0.04f, 0, 0}, {0.03f, 0.22f, 0.03f}, {180, 0, f * 10.0f}), 3, Hex(0xc8c0d8));
    }
    const int orb = m.Add("Glow", body);
    m[orb].shader = Shader::Unlit;
    m[orb].mesh.Blob(Place({0, 0.9f, 0.33f}, vec3(0.08f)), glow, 0, 0, 3);
    ClipBuilder(m, "Idle")
        .Moves("Body", {{0, {0, 0, 0}}, {1.0f, {0, 0.12f, 0}}, {2.0f, {0, 0, 0}}})
        .Rots("ArmR", {{0, {0, 0, 0}}, {1.0f, {-8, 0, 5}}, {2.0f, {0, 0, 0}}})
        .Rots("ArmL", {{0, {0, 0, 0}}, {1.0f, {-8, 0, -5}}, {2.0f, {0, 0, 0}}})
        .Done();
    // It glides on the spot: equal first and last keys keep the arms trailing at 25 degrees and
    // the body leaning at 12 for the whole loop.
    ClipBuilder(m, "Walk")
        .Moves("Body", {{0, {0, 0, 0}}, {0.5f, {0, 0.08f, 0}}, {1.0f, {0, 0, 0}}})
        .Rots("Body", {{0, {12, 0, 0}}, {0.5f, {12, 0, 3}}, {1.0f, {12, 0, 0}}})
        .Rots("ArmR", {{0, {25, 0, 0}}, {1.0f, {25, 0, 0}}})
        .Rots("ArmL", {{0, {25, 0, 0}}, {1.0f, {25, 0, 0}}})
        .Done();
    ClipBuilder(m, "Attack")
        .Rots("ArmR", {{0, {0, 0, 0}}, {0.3f, {-150, 0, 10}}, {0.45f, {-80, 0, 0}}, {0.8f, {0, 0, 0}}})
        .Rots("ArmL", {{0, {0, 0, 0}}, {0.3f, {-150, 0, -10}}, {0.45f, {-80, 0, 0}}, {0.8f, {0, 0, 0}}})
        .Rots("Body", {{0, {0, 0, 0}}, {0.3f, {-12, 0, 0}}, {0.45f, {15, 0, 0}}, {0.8f, {0, 0, 0}}})
        .Done();
    ClipBuilder(m, "Hit").Rots("Body", {{0, {0, 0, 0}}, {0.08f, {-15, 0, 0}}, {0.4f, {0, 0, 0}}}).Done();
    // Collapses to a twentieth of its height while sinking by 0.3, which leaves the body node 0.05
    // above the ground.
    ClipBuilder(m, "Death")
        .Scale("Body", 0, {1, 1, 1}).Scale("Body", 0.3f, {1.1f, 1.05f, 1.1f}).Scale("Body", 1.2f, {0.3f, 0.05f, 0.3f})
        .Moves("Body", {{0, {0, 0, 0}}, {1.2f, {0, -0.3f, 0}}})
        .Done();
    return m;
}

}  // namespace

// Makes one clip for each combo step, named by module and step from 1: a LongSword set with three
// combos gives Attack_LongSword_1 to Attack_LongSword_3, the last a thrust. A set with no combos
// adds none.
Model PlayerModel(const std::vector<AttackSet>& attacks) {
    BipedStyle s;
    Model m = Biped(s);
    // A small pouch at the belt and shoulder straps keep the back readable.
    m[m.Find("Hips")].mesh.Box(Place({0.16f, -0.02f, 0.08f}, {0.08f, 0.1f, 0.08f}), Hex(0x6b4a2e));
    BipedLocomotion(m, 1.0f, 1.6f, 5.0f, true);
    for (const auto& set : attacks)
        for (int i = 1; i <= set.combos; ++i)
            BipedAttack(m, "Attack_" + set.module + "_" + std::to_string(i), StyleOf(set.module, i), i);
    // The equal keys at 0.35 and 0.65 hold the raised hand still for 0.3 seconds before it goes
    // down again.
    ClipBuilder(m, "Use")
        .Rots("ArmR", {{0, {0, 0, 0}}, {0.35f, {-70, 0, -25}}, {0.65f, {-70, 0, -25}}, {0.9f, {0, 0, 0}}})
        .Rots("ForearmR", {{0, {0, 0, 0}}, {0.35f, {-110, 0, 0}}, {0.65f, {-110, 0, 0}}, {0.9f, {0, 0, 0}}})
        .Rots("Head", {{0, {0, 0, 0}}, {0.4f, {-15, 0, 0}}, {0.65f, {-15, 0, 0}}, {0.9f, {0, 0, 0}}})
        .Done();
    return m;
}

// stem is matched exactly, case included, and rank matters for the fallback beast alone. A
// monster's attack is one clip named Attack, without the module and step of the player's clips.
Model MonsterModel(const std::string& stem, int rank) {
    if (stem == "Boar") return Boar();
    if (stem == "Wolf") return Wolf();
    if (stem == "Slime") return Slime();
    if (stem == "Spider") return Spider();
    if (stem == "Wraith") return Wraith();
    if (stem == "YoungDragon") return Dragon();
    if (stem == "Skeleton") {
        BipedStyle s;
        s.k = 1.05f;
        s.kind = BipedStyle::Bones;
        s.skin = Hex(0xece4cc);
        s.boots = Hex(0xd8d0b8);
        s.legs = Hex(0xece4cc);
        Model m = Biped(s);
        // A rusty blade in the right hand.
        const int blade = m.Add("Blade", m.Find("HandR"));
        m[blade].mesh.Box(Place({0, 0.35f, 0}, {0.02f, 0.6f, 0.07f}), Hex(0x8a7060));
        m[blade].mesh.Box(Place({0, 0.05f, 0}, {0.04f, 0.03f, 0.18f}), Hex(0x5a4a40));
        BipedLocomotion(m, 0.9f, 1.4f, 0.0f, false);
        BipedAttack(m, "Attack", "Chop", 1);
        return m;
    }
    if (stem == "Golem") {
        BipedStyle s;
        s.k = 1.45f;
        s.kind = BipedStyle::Stone;
        s.skin = Hex(0x8a8478);
        s.torso = Hex(0x7a746a);
        s.legs = Hex(0x6a645c);
        s.boots = Hex(0x5a554e);
        s.hair = Hex(0x5f8a4a);   // moss on the shoulders
        s.belt = Hex(0xff9a3a);   // the glowing core
        Model m = Biped(s);
        // A swing factor of 0.6 gives the heavy body short steps: the legs reach 26 * 0.6 = 15.6
        // degrees in Walk. There is no Run clip.
        BipedLocomotion(m, 0.6f, 1.0f, 0.0f, false);
        BipedAttack(m, "Attack", "Heavy", 1);
        return m;
    }
    // A beast of the rank's size for a monster this tool does not know by name.
    BeastStyle s;
    // Rank 0 gives 0.8 and rank 2 gives 1.8, a beast 2.16 long and 1.44 high. legRatio is a
    // proportion and is left unscaled. k stays positive for ranks from -1 up.
    const float k = 0.8f + 0.5f * rank;
    s.length *= k;
    s.height *= k;
    s.width *= k;
    s.legWidth *= k;
    Model m = Beast(s);
    // The lunge grows with the body, while the stride is an angle and fits each size as it is.
    BeastClips(m, 26, 0.4f * k, "Bite");
    return m;
}

}  // namespace models
