/*
 * Checks how models are loaded, built into scene trees and animated, using both the game's own
 * assets and small glTF files written to a temporary directory. One group of helpers makes glTF
 * text and base64 data for the damaged-file cases; the other walks a built tree to measure it or
 * count its meshes. The content tests take their work list from the JSON files in the asset
 * directory, so a new entity, item or action module there also needs its model or clips. Tests
 * that count logged errors share the fixture's log and clear it first. The last test samples
 * animation channels without an engine.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using ModelTest = EngineTest;

// Directory iteration has no defined order, so the names are sorted to give the same sequence on
// every run. Subdirectories are not entered, and a missing directory throws.
std::vector<std::string> Stems(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Bounds of every mesh of a built tree, in the space of `root`'s parent.
std::pair<glm::vec3, glm::vec3> TreeBounds(SceneObject* root) {
    // Starting from the opposite extremes lets the first vertex set both corners. A tree without
    // meshes returns them untouched, with lo above hi.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // A std::function held by name, because the lambda has to call itself for the children.
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (auto* f = o->Get<MeshFilter>())
            for (const auto& v : f->mesh->vertices) {
                // Each vertex goes through the full world matrix, so rotated and scaled parts are
                // measured exactly; w = 1 lets the translation apply.
                const glm::vec3 p = glm::vec3(o->WorldMatrix() * glm::vec4(v, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        for (SceneObject* c : o->Children()) walk(c);
    };
    walk(root);
    return {lo, hi};
}

// Counts the objects that carry a MeshFilter, the starting object included.
int CountMeshes(SceneObject* o) {
    int n = o->Get<MeshFilter>() ? 1 : 0;
    for (SceneObject* c : o->Children()) n += CountMeshes(c);
    return n;
}

// A minimal text glTF: one triangle whose buffer is `buffer` bytes of a data URI or an external file.
std::string TriangleGltf(const std::string& uri, int byteLength, int count = 3) {
    // Brace depth matters here: nlohmann makes an object of a list whose elements are all pairs
    // starting with a string, and an array of other lists, so the outer braces keep scenes, nodes
    // and the rest arrays. The vertex count is separate from byteLength, so a caller can claim
    // more than the buffer holds: three positions of three floats fill 36 bytes, four need 48.
    nlohmann::json j = {
        {"asset", {{"version", "2.0"}}},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "Tri"}, {"mesh", 0}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
        {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", byteLength}}}},
        {"buffers", {{{"uri", uri}, {"byteLength", byteLength}}}}};
    return j.dump();
}

// Packs three bytes into 24 bits and emits them as four 6-bit indices, highest first: "Man" gives
// 19, 22, 5, 46 and so "TWFu". A remainder is padded to four characters: "Ma" gives "TWE=" and "M"
// gives "TQ==".
std::string Base64(const std::string& bytes) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Adding to i, instead of subtracting from the unsigned size, keeps the test right for strings
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop a byte above 127 from being sign-extended over its neighbours; the float
        // 1.0 contains such a byte, 0x80.
        const unsigned v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += t[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string TriangleBytes() {
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The length is passed because the floats are full of zero bytes, and a string built from the
    // pointer alone would end at the first one.
    return std::string(reinterpret_cast<const char*>(v), sizeof v);
}

}  // namespace

TEST_F(ModelTest, LoadsOnceAndCopiesShareMeshesAndMaterial) {
    auto oak = LoadModel("Models/Entities/Oak");
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(LoadModel("Models/Entities/Oak"), oak);  // cached: no second parse
    SceneObject* a = E().CreateObject("A");
    SceneObject* b = E().CreateObject("B");
    SceneObject* ra = InstantiateModel(*oak, a);
    SceneObject* rb = InstantiateModel(*oak, b);
    EXPECT_EQ(ra->Name(), "(model) Oak");
    EXPECT_EQ(ra->Parent(), a);
    SceneObject* bodyA = FindInTree(ra, "Body");
    SceneObject* bodyB = FindInTree(rb, "Body");
    // These are fatal checks because the lines below dereference both nodes.
    ASSERT_NE(bodyA, nullptr);
    ASSERT_NE(bodyB, nullptr);
    ASSERT_NE(bodyA->Get<MeshFilter>(), nullptr);
    // Compares pointers, not contents: each copy has its own scene objects, but both must refer to
    // the same mesh and the same material.
    EXPECT_EQ(bodyA->Get<MeshFilter>()->mesh, bodyB->Get<MeshFilter>()->mesh);
    EXPECT_EQ(bodyA->Get<MeshRenderer>()->sharedMaterial, bodyB->Get<MeshRenderer>()->sharedMaterial);
    const auto& mesh = *bodyA->Get<MeshFilter>()->mesh;
    EXPECT_TRUE(mesh.IsConsistent());
    EXPECT_EQ(mesh.colours.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
}

TEST_F(ModelTest, PlayerHasAttachmentPointsAtTheHandsAndBack) {
    auto player = LoadModel("Models/Characters/Player");
    ASSERT_NE(player, nullptr);
    // The owner is never moved, so the world positions below read directly as measurements of the
    // body.
    SceneObject* owner = E().CreateObject("Player");
    SceneObject* root = InstantiateModel(*player, owner);
    SceneObject* handR = FindInTree(root, "HandR");
    SceneObject* handL = FindInTree(root, "HandL");
    SceneObject* back = FindInTree(root, "Back");
    ASSERT_TRUE(handR && handL && back);
    EXPECT_EQ(handR->Parent()->Name(), "ForearmR");
    // Right is +x, forward +z; hands hang at about hip height, the back attachment behind the chest.
    EXPECT_GT(handR->Position().x, 0.15f);
    EXPECT_LT(handL->Position().x, -0.15f);
    EXPECT_NEAR(handR->Position().y, 0.9f, 0.2f);
    EXPECT_LT(back->Position().z, 0.0f);
    EXPECT_GT(back->Position().y, 1.1f);
    // A held tool's +y points forward from the fist.
    EXPECT_GT(glm::dot(handR->Up(), glm::vec3(0, 0, 1)), 0.9f);
    const auto [lo, hi] = TreeBounds(root);
    // The soles must be within 0.02 of the ground and the whole figure between 1.7 and 1.9 tall.
    EXPECT_NEAR(lo.y, 0.0f, 0.02f);
    EXPECT_NEAR(hi.y - lo.y, 1.8f, 0.1f);
}

TEST_F(ModelTest, MissingAndDamagedFilesAreClearErrors) {
    TempDir dir;
    // Begins with the four magic letters of binary glTF, so checking those alone would not reject
    // it.
    dir.Write("Models/Garbage.glb", "glTF this is not a binary model at all");
    dir.Write("Models/Text.gltf", "{ not json");
    // Claims four vertices, 48 bytes, over a buffer of 36.
    dir.Write("Models/Short.gltf", TriangleGltf("data:application/octet-stream;base64," + Base64(TriangleBytes()), 36, 4));
    dir.Write("Models/Escape.gltf", TriangleGltf("../outside.bin", 36));
    // The file outside Models really exists and holds good data, so the Escape case cannot fail
    // merely because its buffer is missing.
    dir.Write("outside.bin", TriangleBytes());
    dir.Write("Models/Good.gltf", TriangleGltf("data:application/octet-stream;base64," + Base64(TriangleBytes()), 36));
    dir.Write("Models/Beside.gltf", TriangleGltf("beside.bin", 36));
    dir.Write("Models/beside.bin", TriangleBytes());
    // A separate asset root over the temporary directory, so the keys below resolve to the files
    // just written. They carry no extension: the same form of key has to find .glb and .gltf.
    Assets assets(dir.Path());

    struct Case {
        const char* key;
        const char* error;  // part of the logged error; none when the model loads
    } cases[] = {
        {"Models/Nowhere", "model 'Models/Nowhere' not found"},
        {"Models/Garbage", "model 'Models/Garbage'"},
        {"Models/Text", "model 'Models/Text'"},
        {"Models/Short", "past the end"},
        {"Models/Escape", "Models/Escape"},
        {"Models/Good", nullptr},
        {"Models/Beside", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for each case so that the count of one error below belongs to this key alone.
        log_.Clear();
        auto m = LoadModel(assets, c.key);
        if (c.error == nullptr) {
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->nodes.size(), 1u);
            EXPECT_EQ(m->nodes[0].name, "Tri");
            EXPECT_EQ(m->TriangleCount(), 1u);
            continue;
        }
        EXPECT_EQ(m, nullptr);
        const auto errors = log_.Texts(LogLevel::Error);
        // Fatal, since the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // Asked again: still none, and the failure is not reported twice.
        EXPECT_EQ(LoadModel(assets, c.key), nullptr);
        EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
    }
}

// Entities and items are matched to models by file stem, and each model must keep within a
// triangle budget. Entity heights are then checked by the configured type first and, for the
// remaining types, by name.
TEST_F(ModelTest, EveryTemplateHasAModelOfItsKind) {
    const fs::path root = GAME_ASSET_DIR;
    const auto entities = Stems(root / "GameResources/Entities");
    const auto items = Stems(root / "GameResources/Items");
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(entities.empty());
    ASSERT_FALSE(items.empty());
    const std::vector<std::string> monsterClips = {"Idle", "Walk", "Attack", "Hit", "Death"};
    for (const auto& stem : entities) {
        SCOPED_TRACE(stem);
        auto model = LoadModel("Models/Entities/" + stem);
        ASSERT_NE(model, nullptr);
        EXPECT_GE(model->TriangleCount(), 12u);
        EXPECT_LE(model->TriangleCount(), 1500u);
        const auto config = nlohmann::json::parse(std::ifstream(root / "GameConfig/LocalConfig/Entities" / (stem + ".json")));
        // The fields object has to be present, as indexing a const json with a missing key is
        // undefined. A missing entityType is allowed and becomes 0, which leads to the branches
        // chosen by name.
        const int type = config["fields"].value("entityType", 0);
        SceneObject* r = InstantiateModel(*model, E().CreateObject(stem));
        // Only this model's own tree is measured, so the others built at the same place do not
        // disturb the result.
        const auto [lo, hi] = TreeBounds(r);
        const float height = hi.y - lo.y;
        EXPECT_NEAR(lo.y, 0.0f, 0.1f);  // stands on the ground, not floating or sunk
        if (type == 5) {
            for (const auto& clip : monsterClips) EXPECT_NE(model->FindClip(clip), nullptr) << clip;
            EXPECT_GE(height, 0.7f);
            EXPECT_LE(height, 3.2f);
        } else if (type == 4) {
            EXPECT_GE(height, 0.8f);
            EXPECT_LE(height, 2.0f);
        } else if (stem == "Oak" || stem == "Pine" || stem == "AncientTree") {
            EXPECT_GE(height, 3.0f);
            EXPECT_LE(height, 6.5f);
        } else {
            EXPECT_GE(height, 0.4f);
            EXPECT_LE(height, 1.0f);
        }
    }
    for (const auto& stem : items) {
        SCOPED_TRACE(stem);
        auto model = LoadModel("Models/Items/" + stem);
        ASSERT_NE(model, nullptr);
        EXPECT_GE(model->TriangleCount(), 8u);
        EXPECT_LE(model->TriangleCount(), 800u);
    }
    // Requested by name, independently of the item templates listed above.
    EXPECT_NE(LoadModel("Models/Items/DropBundle"), nullptr);
}

TEST_F(ModelTest, PlayerCarriesEveryCombosAttackClip) {
    auto player = LoadModel("Models/Characters/Player");
    ASSERT_NE(player, nullptr);
    for (const char* clip : {"Idle", "Walk", "Run", "Use", "Hit", "Death", "GetUp"})
        EXPECT_NE(player->FindClip(clip), nullptr) << clip;
    const fs::path modules = fs::path(GAME_ASSET_DIR) / "GameConfig/LocalConfig/ActionModules";
    for (const auto& stem : Stems(modules)) {
        const auto config = nlohmann::json::parse(std::ifstream(modules / (stem + ".json")));
        // A module without combos yields an empty array and asks for no clips. Clip numbers start
        // at 1, so three combos in a module named Axe need Attack_Axe_1 to Attack_Axe_3.
        const size_t combos = config["fields"].value("combos", nlohmann::json::array()).size();
        for (size_t i = 1; i <= combos; ++i)
            EXPECT_NE(player->FindClip("Attack_" + stem + "_" + std::to_string(i)), nullptr) << stem << " " << i;
    }
    // Walk and run carry the body forward through the root node.
    const int rootNode = player->FindNode("Root");
    ASSERT_GE(rootNode, 0);
    for (const char* name : {"Walk", "Run"}) {
        const AnimationClip* clip = player->FindClip(name);
        bool moves = false;
        // Compares the root's translation at the start and the end of the clip; z has to grow by
        // more than 0.5. A clip with no translation channel for the root leaves the flag false and
        // fails.
        for (const auto& ch : clip->channels)
            if (ch.node == rootNode && ch.path == AnimationClip::Path::Translation)
                moves = AnimationClip::Sample(ch, clip->length).z > AnimationClip::Sample(ch, 0).z + 0.5f;
        EXPECT_TRUE(moves) << name;
    }
}

TEST_F(ModelTest, ModelInstanceBuildsFromTemplatesSwapsAndCopiesOnce) {
    Template tmpl(Json::parse(R"({"name": "Tree", "components": [
        {"type": "ModelInstance", "fields": {"model": "Models/Entities/Pine"}}]})"));
    SceneObject* tree = E().Instantiate(tmpl);
    auto* mi = tree->Get<ModelInstance>();
    ASSERT_NE(mi, nullptr);
    ASSERT_NE(mi->Root(), nullptr);
    EXPECT_EQ(mi->Root()->Name(), "(model) Pine");
    EXPECT_NE(mi->FindNode("Body"), nullptr);

    // Copies a live object that already has its model built beneath it. The copy must end up with
    // one model root, not a copied one plus a newly built one, and with as many meshes as the
    // source.
    SceneObject* copy = E().Instantiate(*tree);
    int roots = 0;
    for (SceneObject* c : copy->Children())
        if (c->IsAlive() && IsModelRootName(c->Name())) ++roots;
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(CountMeshes(copy->Get<ModelInstance>()->Root()), CountMeshes(mi->Root()));

    // The old root is queried after the swap, which relies on a destroyed object staying readable
    // until then.
    SceneObject* old = mi->Root();
    EXPECT_TRUE(mi->SetModel("Models/Entities/Rock"));
    EXPECT_FALSE(old->IsAlive());
    EXPECT_EQ(mi->Root()->Name(), "(model) Rock");
    log_.Clear();
    // A failed swap does not keep the previous model: the call returns false, logs one error and
    // leaves no root.
    EXPECT_FALSE(mi->SetModel("Models/Entities/NoSuchThing"));
    EXPECT_EQ(mi->Root(), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(mi->SetModel(""));
    EXPECT_EQ(mi->Root(), nullptr);
}

TEST(AnimationClipTest, SamplesLinearStepAndClamped) {
    AnimationClip::Channel ch;
    ch.path = AnimationClip::Path::Translation;
    ch.times = {0.0f, 1.0f, 3.0f};
    ch.values = {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 4, 0, 0}};
    // Times outside the keys clamp to the first or last value. At 2.0, halfway between the keys at
    // 1 and 3, linear sampling gives (2, 2, 0); with step set, 2.9 still holds the key at 1, and
    // the last value appears exactly at 3.0.
    struct Case { float t; bool step; glm::vec3 want; } cases[] = {
        {-1.0f, false, {0, 0, 0}}, {0.5f, false, {1, 0, 0}}, {2.0f, false, {2, 2, 0}}, {9.0f, false, {2, 4, 0}},
        {0.5f, true, {0, 0, 0}},   {2.9f, true, {2, 0, 0}},  {3.0f, true, {2, 4, 0}},
    };
    for (const auto& c : cases) {
        ch.step = c.step;
        const glm::vec3 got = glm::vec3(AnimationClip::Sample(ch, c.t));
        EXPECT_NEAR(glm::distance(got, c.want), 0.0f, 1e-5f) << c.t << (c.step ? " step" : "");
    }
    // Rotations take the short way and stay unit length.
    AnimationClip::Channel rot;
    rot.path = AnimationClip::Path::Rotation;
    rot.times = {0.0f, 1.0f};
    const glm::quat a = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    // The negated quaternion makes its dot product with the first negative, so blending without a
    // sign correction would go the long way round instead of through 20 degrees.
    const glm::quat b = -glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));  // same turn, other sign
    rot.values = {{a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}};
    const glm::quat mid = AnimationClip::ToQuat(AnimationClip::Sample(rot, 0.5f));
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
    // A result with negative w is the same rotation but would report 340 degrees, so it is flipped
    // before measuring.
    EXPECT_NEAR(glm::degrees(glm::angle(mid.w < 0 ? -mid : mid)), 20.0f, 0.1f);
}
