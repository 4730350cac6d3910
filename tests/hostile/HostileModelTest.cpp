// Hostile model files (a player can replace any model) against the real model loader: each ends in one
// clear error naming the file, never a read out of bounds, a stack overflow or a load that takes seconds.
#include "support/TempDir.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::ModelAsset;
using nlohmann::json;

namespace {

// Three positions, base64 of nine little-endian floats (0,0,0  1,0,0  0,1,0).
constexpr const char* kTriangleUri =
    "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

// One node with one triangle; cases change it.
json Triangle() {
    // The sizes agree with each other: 3 positions of 3 floats of 4 bytes make the 36 bytes of
    // both the view and the buffer. A case that changes one value therefore breaks only that one
    // relation.
    return {{"asset", {{"version", "2.0"}}},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes", {{{"name", "Tri"}, {"mesh", 0}}}},
            {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
            {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
            {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
            {"buffers", {{{"uri", kTriangleUri}, {"byteLength", 36}}}}};
}

// `n` nodes, node i the only child of node i - 1 (a chain) or, with `cycle`, node 0 the child of the last.
json Chain(size_t n, bool cycle) {
    // Only the nodes are replaced, so the scene still starts at node 0 and mesh 0 stays valid.
    // With n = 3, node 0 holds 1, node 1 holds 2, and node 2 holds nothing or, with `cycle`, node
    // 0.
    json j = Triangle();
    j["nodes"] = json::array();
    for (size_t i = 0; i < n; ++i) {
        json node = {{"name", "N" + std::to_string(i)}};
        if (i + 1 < n)
            node["children"] = {i + 1};
        else if (cycle)
            node["children"] = {0};
        j["nodes"].push_back(node);
    }
    // The last node carries the mesh, at the far end of the chain. `n` must be at least 1, since n
    // - 1 would wrap for 0.
    j["nodes"][n - 1]["mesh"] = 0;
    return j;
}

// Deep(3) is "[[[]]]". The nesting is made as plain text because json::dump recurses and would
// itself go 100,000 calls deep on such a value.
std::string Deep(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The text of `j` with `"extras": <deep>` as the first member of the first node.
std::string WithDeepExtras(const json& j, int levels) {
    std::string text = j.dump();
    // dump() writes no spaces, so this matches exactly. The scene's own list reads "nodes":[0],
    // and the `[{` skips it in favour of the model's node array.
    const std::string at = R"("nodes":[{)";
    const size_t p = text.find(at);
    // The trailing comma needs another member after it, so the first node must not be an empty
    // object.
    text.insert(p + at.size(), R"("extras":)" + Deep(levels) + ",");
    return text;
}

// Copies the bytes in the host's order. The GLB fields are little-endian, so the result is right
// on a little-endian host.
void Put32(std::string& out, uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// A binary model around the JSON text `text` (its buffer stays a data URI).
std::string Glb(std::string text) {
    while (text.size() % 4 != 0) text += ' ';
    std::string out = "glTF";
    Put32(out, 2);
    // The total covers the 12-byte file header, the 8-byte chunk header and the padded text, so
    // the padding has to come first. A text of 10 bytes grows to 12, giving a total of 32 and a
    // chunk length of 12.
    Put32(out, static_cast<uint32_t>(12 + 8 + text.size()));
    Put32(out, static_cast<uint32_t>(text.size()));
    out += "JSON";
    return out + text;
}

class HostileModelTest : public ::testing::Test {
protected:
    // The console switch is global to the log, so the destructor turns it back on for the tests
    // that follow in the same process.
    HostileModelTest() { engine::Log::SetConsole(false); }
    ~HostileModelTest() override { engine::Log::SetConsole(true); }

    // The one error of loading Models/<name>, checked to name the file; "" when it loaded.
    std::string ErrorOf(const std::string& file) {
        engine::Assets assets(dir_.Path());
        // Has to exist before the load, or the errors logged during it would be missed.
        engine::LogCapture log;
        // The key drops the extension: Models/Wrap.gltf is asked for as Models/Wrap. A .gltf and a
        // .glb with the same stem therefore share one key.
        const std::string key = "Models/" + fs::path(file).stem().string();
        auto model = engine::LoadModel(assets, key);
        const auto errors = log.Texts(LogLevel::Error);
        if (model != nullptr) {
            // The message is evaluated only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            return "";
        }
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a string.
        EXPECT_EQ(errors.size(), 1u);
        // Keeps errors[0] from being read on an empty list, and differs from "", which means the
        // model loaded.
        if (errors.empty()) return "(no error logged)";
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        return errors[0];
    }

    TempDir dir_;
};

TEST_F(HostileModelTest, DamagedModelsAreRefusedWithOneClearError) {
    const struct {
        const char* name;
        const char* file;
        // Called only when its case runs, so the large texts are not all held at once.
        // std::function lets the one lambda that captures `this` sit beside those that capture
        // nothing.
        std::function<std::string()> bytes;
        const char* logged;
    } cases[] = {
        {"no positions and a colour past the accessor list", "Models/NoPositions.gltf",
         [] {
             json j = Triangle();
             // With no positions there is no vertex to colour, yet the colour's bad accessor index
             // still has to be reported.
             j["accessors"][0]["count"] = 0;
             j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 100000000;
             return j.dump();
         },
         "accessor 100000000 does not exist"},
        {"an accessor offset near 2^64 (wraps when added)", "Models/Wrap.gltf",
         [] {
             json j = Triangle();
             // This is 2^64 - 12. Adding the 36 bytes of data wraps to 24, which would pass a
             // plain "offset + size <= 36" check.
             j["accessors"][0]["byteOffset"] = uint64_t(0) - 12;
             return j.dump();
         },
         "past the end of its buffer view"},
        {"a buffer view offset near 2^64", "Models/WrapView.gltf",
         [] {
             json j = Triangle();
             // The same wrap one level down: 2^64 - 4 plus the view's 36 bytes gives 32, seemingly
             // inside the 36-byte buffer.
             j["bufferViews"][0]["byteOffset"] = uint64_t(0) - 4;
             return j.dump();
         },
         "past the end of its buffer"},
        {"an accessor offset past its view", "Models/PastView.gltf",
         [] {
             json j = Triangle();
             // Nothing wraps in the sum here, but an unsigned 36 - 40 would, so a check of the
             // space left has to compare the offset first.
             j["accessors"][0]["byteOffset"] = 40;
             return j.dump();
         },
         "past the end of its buffer view"},
        {"extras nested 100,000 deep", "Models/DeepExtras.gltf",
         [] { return WithDeepExtras(Triangle(), 100000); }, "nested deeper than"},
        {"extras nested 100,000 deep in a binary model", "Models/DeepExtras.glb",
         [] { return Glb(WithDeepExtras(Triangle(), 100000)); }, "nested deeper than"},
        {"a chain of 100,000 nodes", "Models/LongChain.gltf", [] { return Chain(100000, false).dump(); },
         "100000 nodes, more than the 4096"},
        {"200,000 nodes side by side", "Models/Wide.gltf",
         [] {
             json j = Triangle();
             // Added to the triangle's own node, these make the 200001 in the expected error.
             for (int i = 0; i < 200000; ++i) j["nodes"].push_back({{"name", "n"}});
             return j.dump();
         },
         "200001 nodes"},
        {"more meshes than a model may have", "Models/Meshes.gltf",
         [] {
             json j = Triangle();
             // The original mesh plus kMaxMeshes copies is exactly one too many.
             for (size_t i = 0; i < ModelAsset::kMaxMeshes; ++i) j["meshes"].push_back(j["meshes"][0]);
             return j.dump();
         },
         "meshes, more than the 4096"},
        {"more clips than a model may have", "Models/Clips.gltf",
         [] {
             json j = Triangle();
             j["animations"] = json::array();
             // The array starts empty, so `<=` is what takes it one past the limit.
             for (size_t i = 0; i <= ModelAsset::kMaxClips; ++i)
                 j["animations"].push_back({{"channels", json::array()}, {"samplers", json::array()}});
             return j.dump();
         },
         "animation clips, more than the 1024"},
        {"a cycle through every node of the largest tree", "Models/Cycle.gltf",
         [] { return Chain(ModelAsset::kMaxNodes, true).dump(); }, "the node tree has a cycle"},
        {"two nodes that hold each other", "Models/Pair.gltf",
         [] {
             json j = Triangle();
             j["nodes"][0]["children"] = {1};
             j["nodes"].push_back({{"name", "B"}, {"children", {0}}});
             return j.dump();
         },
         "the node tree has a cycle"},
        {"a cycle beside a sound tree", "Models/Beside.gltf",
         [] {
             // Nodes 1 and 2 hold each other while the scene lists only node 0. A walk from the
             // scene's roots never meets them, so the cycle has to be found among all nodes.
             json j = Triangle();
             j["nodes"].push_back({{"name", "B"}, {"children", {2}}});
             j["nodes"].push_back({{"name", "C"}, {"children", {1}}});
             return j.dump();
         },
         "the node tree has a cycle"},
        {"a buffer outside the model's folder", "Models/Escape.gltf",
         [] {
             json j = Triangle();
             j["buffers"][0]["uri"] = "../outside.bin";
             return j.dump();
         },
         "'../outside.bin' lies outside the model's folder"},
        {"a buffer by absolute path", "Models/Absolute.gltf",
         [this] {
             json j = Triangle();
             // Names the outside.bin that this test writes, so the file does exist and the "no
             // such file" answer comes from how the path is treated.
             j["buffers"][0]["uri"] = (dir_.Path() / "outside.bin").string();
             return j.dump();
         },
         "no such file"},
        {"a buffer that is not there", "Models/Missing.gltf",
         [] {
             json j = Triangle();
             j["buffers"][0]["uri"] = "missing.bin";
             return j.dump();
         },
         "'missing.bin': no such file"},
    };
    // The same 36 bytes as kTriangleUri, written above Models. The two cases that point at this
    // file would have sound data if it were read, so a missing or short file cannot be what
    // refuses them.
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    dir_.Write("outside.bin", std::string(reinterpret_cast<const char*>(v), sizeof v));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write(c.file, c.bytes());
        const std::string error = ErrorOf(c.file);
        EXPECT_NE(error.find(c.logged), std::string::npos) << error;
        // DeepExtras.gltf and DeepExtras.glb share the key Models/DeepExtras. Left in place, the
        // first could be loaded instead of the second.
        fs::remove(dir_.Path() / c.file);
    }
}

TEST_F(HostileModelTest, TheLargestTreesStillLoad) {
    // A chain as deep as a model may have nodes, and a buffer beside the model: loaded whole.
    dir_.Write("Models/Chain.gltf", Chain(ModelAsset::kMaxNodes, false).dump());
    EXPECT_EQ(ErrorOf("Models/Chain.gltf"), "");
    // ErrorOf hands back only the text, so the model is loaded again to look at its nodes.
    engine::Assets assets(dir_.Path());
    auto chain = engine::LoadModel(assets, "Models/Chain");
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->nodes.size(), ModelAsset::kMaxNodes);
    EXPECT_EQ(chain->roots, std::vector<int>{0});
    // Nodes keep their file order: the last has index kMaxNodes - 1, and its parent is the one
    // before it.
    EXPECT_EQ(chain->nodes.back().parent, static_cast<int>(ModelAsset::kMaxNodes) - 2);
    EXPECT_EQ(chain->TriangleCount(), 1u);

    json j = Triangle();
    // Resolved against the model's folder, so the file goes to Models/tri.bin and not to the root
    // of the temporary directory.
    j["buffers"][0]["uri"] = "tri.bin";
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    dir_.Write("Models/tri.bin", std::string(reinterpret_cast<const char*>(v), sizeof v));
    dir_.Write("Models/Beside.gltf", j.dump());
    EXPECT_EQ(ErrorOf("Models/Beside.gltf"), "");
    // Nesting within the limit, in a text and in a binary model.
    dir_.Write("Models/Extras.gltf", WithDeepExtras(Triangle(), 200));
    EXPECT_EQ(ErrorOf("Models/Extras.gltf"), "");
    // Needs a stem of its own, because Models/Extras.gltf is still there and would share the key.
    dir_.Write("Models/ExtrasBin.glb", Glb(WithDeepExtras(Triangle(), 200)));
    EXPECT_EQ(ErrorOf("Models/ExtrasBin.glb"), "");
}

}  // namespace
