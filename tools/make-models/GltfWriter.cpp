/*
 * Turns a finished model into one binary glTF file. Mesh corners, colours and animation keys go
 * through BufferWriter into a single shared buffer, and the glTF objects refer to that data by the
 * accessor index it returns. Nodes are written in model order, so parent numbers and channel
 * targets carry over unchanged. The whole document is built in memory before the file is opened,
 * and a failed open, write or close returns false with a text in error.
 */
#include "GltfWriter.h"

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>

namespace models {

namespace {

class BufferWriter {
public:
    // Creates buffer 0, which Floats and the final padding rely on.
    explicit BufferWriter(tinygltf::Model& m) : m_(m) {
        m_.buffers.emplace_back();
    }
    // Appends raw floats as a view plus accessor; returns the accessor index.
    int Floats(const std::vector<float>& data, int type, int count, bool minMax, int target) {
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buf.size();
        view.byteLength = data.size() * 4;
        // Zero leaves the target out, as for animation keys, which aren't vertex data.
        if (target) view.target = target;
        const size_t at = buf.size();
        buf.resize(at + data.size() * 4);
        std::memcpy(buf.data() + at, data.data(), data.size() * 4);
        m_.bufferViews.push_back(view);
        tinygltf::Accessor acc;
        acc.bufferView = static_cast<int>(m_.bufferViews.size() - 1);
        acc.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        acc.count = static_cast<size_t>(count);
        acc.type = type;
        if (minMax && count > 0) {
            // Derives the numbers per element: 24 floats in 8 elements give 3, so data must hold
            // count whole elements of the given type.
            const int comps = static_cast<int>(data.size() / static_cast<size_t>(count));
            acc.minValues.assign(comps, 1e30);
            acc.maxValues.assign(comps, -1e30);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < comps; ++c) {
                    acc.minValues[c] = std::min(acc.minValues[c], double(data[i * comps + c]));
                    acc.maxValues[c] = std::max(acc.maxValues[c], double(data[i * comps + c]));
                }
        }
        m_.accessors.push_back(acc);
        return static_cast<int>(m_.accessors.size() - 1);
    }

private:
    tinygltf::Model& m_;
};

}  // namespace

bool WriteGlb(const Model& model, const std::string& path, std::string& error) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "make-models";
    BufferWriter w(m);

    // Material 0 lit, 1 unlit (glowing parts: mushroom caps, eyes, embers).
    for (int i = 0; i < 2; ++i) {
        tinygltf::Material mat;
        mat.name = i == 0 ? "Lit" : "Unlit";
        // White leaves the vertex colours as they are, since glTF multiplies the two.
        mat.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
        mat.pbrMetallicRoughness.metallicFactor = 0;
        mat.pbrMetallicRoughness.roughnessFactor = 1;
        if (i == 1) mat.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
        m.materials.push_back(mat);
    }
    // glTF wants used extensions listed. This one isn't listed as required, so a reader without it
    // can fall back to the ordinary material values.
    m.extensionsUsed.push_back("KHR_materials_unlit");

    for (const Node& n : model.nodes) {
        tinygltf::Node gn;
        gn.name = n.name;
        // A transform left out means identity in glTF, so such values are skipped.
        if (n.position != vec3(0)) gn.translation = {n.position.x, n.position.y, n.position.z};
        if (n.rotation != quat(1, 0, 0, 0)) gn.rotation = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
        if (n.scale != vec3(1)) gn.scale = {n.scale.x, n.scale.y, n.scale.z};
        if (!n.mesh.Empty()) {
            std::vector<float> pos, nor, col;
            for (const Triangle& t : n.mesh.triangles) {
                vec3 normal = glm::cross(t.b - t.a, t.c - t.a);
                const float len = glm::length(normal);
                // A triangle with no area has no direction, and dividing by zero would put NaN
                // into the file, so it gets an upward normal.
                normal = len > 1e-12f ? normal / len : vec3(0, 1, 0);
                for (const vec3& p : {t.a, t.b, t.c}) {
                    pos.insert(pos.end(), {p.x, p.y, p.z});
                    nor.insert(nor.end(), {normal.x, normal.y, normal.z});
                    col.insert(col.end(), {t.colour.r, t.colour.g, t.colour.b, t.colour.a});
                }
            }
            // Corners are neither shared nor indexed, so each triangle keeps its own flat normal:
            // a box of 12 triangles gives 36 vertices.
            const int count = static_cast<int>(pos.size() / 3);
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            prim.material = n.shader == Shader::Unlit ? 1 : 0;
            prim.attributes["POSITION"] = w.Floats(pos, TINYGLTF_TYPE_VEC3, count, true, TINYGLTF_TARGET_ARRAY_BUFFER);
            prim.attributes["NORMAL"] = w.Floats(nor, TINYGLTF_TYPE_VEC3, count, false, TINYGLTF_TARGET_ARRAY_BUFFER);
            prim.attributes["COLOR_0"] = w.Floats(col, TINYGLTF_TYPE_VEC4, count, false, TINYGLTF_TARGET_ARRAY_BUFFER);
            tinygltf::Mesh mesh;
            mesh.name = n.name;
            mesh.primitives.push_back(prim);
            m.meshes.push_back(mesh);
            gn.mesh = static_cast<int>(m.meshes.size() - 1);
        }
        m.nodes.push_back(gn);
    }
    tinygltf::Scene scene;
    scene.name = "Scene";
    // A second pass, because a parent's entry must exist before children are added to it, and
    // nothing here makes parents come first in the list.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const int p = model.nodes[i].parent;
        if (p < 0)
            scene.nodes.push_back(static_cast<int>(i));
        else
            m.nodes[static_cast<size_t>(p)].children.push_back(static_cast<int>(i));
    }
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    for (const Clip& clip : model.clips) {
        tinygltf::Animation anim;
        anim.name = clip.name;
        for (const Channel& c : clip.channels) {
            std::vector<float> out;
            // Keys are held as vec4 for every path; the unused w is dropped for translation and
            // scale.
            const int comps = c.path == Channel::Rotation ? 4 : 3;
            for (const vec4& v : c.values)
                for (int k = 0; k < comps; ++k) out.push_back(v[k]);
            tinygltf::AnimationSampler s;
            // glTF requires the minimum and maximum of key times, so this accessor asks for them
            // and the output doesn't.
            s.input = w.Floats(c.times, TINYGLTF_TYPE_SCALAR, static_cast<int>(c.times.size()), true, 0);
            s.output = w.Floats(out, comps == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                static_cast<int>(c.values.size()), false, 0);
            s.interpolation = "LINEAR";
            anim.samplers.push_back(s);
            tinygltf::AnimationChannel ch;
            ch.sampler = static_cast<int>(anim.samplers.size() - 1);
            ch.target_node = c.node;
            ch.target_path = c.path == Channel::Rotation ? "rotation" : c.path == Channel::Translation ? "translation" : "scale";
            anim.channels.push_back(ch);
        }
        m.animations.push_back(anim);
    }
    // Rounds up to a multiple of 4: 10 bytes would become 12, while 12 stays 12.
    m.buffers[0].data.resize((m.buffers[0].data.size() + 3) / 4 * 4);

    tinygltf::TinyGLTF writer;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path;
        return false;
    }
    // The flags ask for compact JSON and the binary container.
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) {
        error = "cannot write " + path;
        return false;
    }
    // Closing flushes what is still buffered, so a full disk may show only now; that is why the
    // stream is tested once more.
    out.close();
    if (!out) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}

}  // namespace models
