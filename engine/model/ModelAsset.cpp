/*
 * Turns the bytes of a glTF file, text or binary, into a ModelAsset with materials, a node tree,
 * meshes and animation clips. LoadFromFile finds and reads the file and passes its bytes to Parse,
 * which runs the tinygltf parser with file callbacks that confine external buffers to the model's
 * folder. Parse then converts the parsed data piece by piece, and one AccessorReader does the
 * bounds checking for vertex, index and key data. All the helpers report through a single error
 * string, and the first failure abandons the whole model, so a caller gets a complete model or
 * null.
 */
#include "engine/model/ModelAsset.h"

#include "engine/assets/Assets.h"
#include "engine/data/JsonFile.h"
#include "engine/ui/Sprite.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <tuple>

namespace engine {

namespace fs = std::filesystem;

namespace {

// External buffers of a text glTF: only plain names inside the model's own folder, bounded in size.
struct BufferFolder {
    // Empty when the model has no folder of its own; ReadBuffer then refuses all external buffers.
    fs::path dir;
};

// The path comes back untouched, so a tilde or a variable in a buffer name stays literal text.
std::string KeepPath(const std::string& path, void*) { return path; }
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "writing is not allowed";
    return false;
}

// The parser joins the folder and the name as written; errors show the name as written.
std::string NameInFile(const std::string& path, const fs::path& dir) {
    std::string prefix = dir.generic_string();
    // The slash keeps a folder "Models/Oak" from matching "Models/Oak2/a.bin". With that folder,
    // "Models/Oak/oak.bin" is shown as "oak.bin"; a path that doesn't start with the folder is
    // shown whole.
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

bool ReadBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* folder = static_cast<const BufferFolder*>(user);
    if (folder == nullptr || folder->dir.empty()) {
        if (err) *err = "external buffer '" + path + "' is not allowed";
        return false;
    }
    const std::string name = NameInFile(path, folder->dir);
    // The path is normalised once, and the same result is both checked and opened, so the check
    // applies to the path that is read.
    const fs::path file = fs::path(path).lexically_normal();
    if (!IsInside(folder->dir, file)) {
        if (err) *err = "external buffer '" + name + "' lies outside the model's folder";
        return false;
    }
    // Links in the last component are refused here even when they point back into the folder,
    // unlike the model file itself, which LoadFromFile opens through links.
    FileRead read = ReadRegularFile(file, ModelAsset::kMaxFileBytes, false);
    if (!read.Ok()) {
        if (err) *err = "external buffer '" + name + "': " + (read.error.empty() ? "not found" : read.error);
        return false;
    }
    out->assign(read.bytes.begin(), read.bytes.end());
    return true;
}

// Every name "exists", so the parser always hands it to ReadBuffer, which gives the real reason (outside
// the folder, not found); a refusal here would surface only as the parser's bare "File not found".
bool AnyFileExists(const std::string&, void*) {
    return true;
}

// The JSON text of a model: the whole of a text file, the first chunk of a binary one (its header is
// magic, version, length, then the chunk's length and type).
std::string_view JsonPart(const std::string& bytes, bool binary) {
    if (!binary) return bytes;
    constexpr size_t kHeader = 20;
    // Too short for a header: the empty text has depth 0, so the depth check passes and the parser
    // gets to report the damage.
    if (bytes.size() < kHeader) return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    // The length comes from the file, but substr cuts it to what is left, so an oversized value
    // gives the remaining bytes and no overrun.
    return std::string_view(bytes).substr(kHeader, length);
}

// Models carry no textures: images are skipped rather than decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true lets the parse go on as if the image had loaded.
    return true;
}

// Reads accessors with every offset checked against its buffer, so a damaged file is an error, not a
// read past the end.
class AccessorReader {
public:
    // Both arguments are kept by reference, so the parsed model and the error string must outlive
    // the reader.
    AccessorReader(const tinygltf::Model& m, std::string& error) : m_(m), error_(error) {}

    // Floats of `comps` components per element (normalised integers are scaled to 0..1).
    bool Floats(int index, int comps, std::vector<float>& out) {
        const tinygltf::Accessor* a = Check(index);
        if (a == nullptr) return false;
        const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type));
        // The caller's loops step through the result by comps, so another component count is
        // refused instead of converted.
        if (have != comps) return Fail("accessor " + std::to_string(index) + " has " + std::to_string(have) +
                                       " components, expected " + std::to_string(comps));
        const int ct = a->componentType;
        // Plain floats and normalised unsigned bytes or shorts pass; signed or unnormalised
        // integers do not.
        const bool ok = ct == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                        (a->normalized && (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                           ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT));
        if (!ok) return Fail("accessor " + std::to_string(index) + " is not float data");
        const uint8_t* base = nullptr;
        size_t stride = 0;
        if (!Locate(*a, base, stride)) return false;
        // Locate has already shown that count elements fit in the buffer, so a made-up count
        // cannot ask for a huge allocation here.
        out.resize(a->count * static_cast<size_t>(comps));
        for (size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < comps; ++c) {
                float v = 0;
                if (ct == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                    // File offsets need not be aligned for a float, hence the copy instead of a
                    // pointer cast. With a stride of 24, component 1 of element 2 is read from
                    // byte 2 * 24 + 4 = 52.
                    std::memcpy(&v, base + i * stride + c * 4, 4);
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    // The full range maps onto 0..1: 255 gives 1.0 and 51 gives 0.2.
                    v = base[i * stride + c] / 255.0f;
                } else {
                    uint16_t s = 0;
                    std::memcpy(&s, base + i * stride + c * 2, 2);
                    v = s / 65535.0f;
                }
                if (!std::isfinite(v)) return Fail("accessor " + std::to_string(index) + " holds a non-finite number");
                out[i * comps + c] = v;
            }
        return true;
    }

    // Widens 8, 16 and 32 bit indices to one 32 bit list. The values are not compared with the
    // vertex count here; ReadPart does that once it has the list.
    bool Indices(int index, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* a = Check(index);
        if (a == nullptr) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return Fail("index accessor " + std::to_string(index) + " is not scalar");
        const int ct = a->componentType;
        if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            return Fail("index accessor " + std::to_string(index) + " is not unsigned");
        const uint8_t* base = nullptr;
        size_t stride = 0;
        if (!Locate(*a, base, stride)) return false;
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* p = base + i * stride;
            if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                out[i] = *p;
            } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t s = 0;
                std::memcpy(&s, p, 2);
                out[i] = s;
            } else {
                std::memcpy(&out[i], p, 4);
            }
        }
        return true;
    }

    // The accessor of a vertex attribute, checked to exist and to hold one element per vertex.
    const tinygltf::Accessor* Attribute(int index, size_t vertices, const char* what) {
        const tinygltf::Accessor* a = Check(index);
        // A null accessor needs no message of its own, because Check has recorded one.
        if (a != nullptr && a->count != vertices) {
            Fail(std::string(what) + " and positions differ in count");
            return nullptr;
        }
        return a;
    }

    // Keeps the first reason and ignores later ones, so the string must start empty for a reason
    // to be stored. The constant false lets a check end in "return Fail(...)".
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

private:
    const tinygltf::Accessor* Check(int index) {
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) {
            Fail("accessor " + std::to_string(index) + " does not exist");
            return nullptr;
        }
        const tinygltf::Accessor& a = m_.accessors[index];
        // Sparse accessors patch some elements from a second list, which this reader doesn't
        // apply; reading only the base data would give wrong values without any error.
        if (a.sparse.isSparse) {
            Fail("accessor " + std::to_string(index) + " is sparse");
            return nullptr;
        }
        return &a;
    }

    // On success base points at the first element and all count elements, stride bytes apart, end
    // inside the buffer view. Floats and Indices read without further checks on the strength of
    // this.
    bool Locate(const tinygltf::Accessor& a, const uint8_t*& base, size_t& stride) {
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            return Fail("accessor without a valid buffer view");
        const tinygltf::BufferView& view = m_.bufferViews[a.bufferView];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m_.buffers.size())
            return Fail("buffer view without a valid buffer");
        const auto& data = m_.buffers[view.buffer].data;
        const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (compSize <= 0 || comps <= 0) return Fail("accessor of an unknown type");
        const size_t elem = static_cast<size_t>(compSize) * static_cast<size_t>(comps);
        // A stride of 0 means tightly packed elements. The result is at least elem, which is above
        // 0, so the division below is sound.
        stride = view.byteStride != 0 ? view.byteStride : elem;
        if (stride < elem) return Fail("buffer view stride shorter than its elements");
        // Offsets come from the file and may be near 2^64: compare against what is left, never add first.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return Fail("buffer view past the end of its buffer");
        if (a.byteOffset > view.byteLength) return Fail("accessor past the end of its buffer view");
        // The last element needs only its own size, not a full stride. With 96 bytes of room,
        // 12-byte elements and a stride of 24, (96 - 12) / 24 = 3, so four elements fit: the
        // fourth covers bytes 72 to 84, while a fifth would end at 108. An empty accessor has
        // nothing to check.
        if (a.count > 0) {
            const size_t room = view.byteLength - a.byteOffset;
            if (elem > room || (a.count - 1) > (room - elem) / stride)
                return Fail("accessor past the end of its buffer view");
        }
        base = data.data() + view.byteOffset + a.byteOffset;
        return true;
    }

    const tinygltf::Model& m_;
    std::string& error_;
};

// Every primitive of one material becomes one engine mesh; triangles only.
bool ReadPart(const tinygltf::Model& m, const tinygltf::Primitive& prim, AccessorReader& r, ModelAsset::Part& part) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return r.Fail("only triangle primitives are supported");
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return r.Fail("a primitive without positions");
    auto mesh = std::make_shared<Mesh>();
    // Scratch space reused for each attribute; Floats resizes it every time.
    std::vector<float> f;
    if (!r.Floats(pos->second, 3, f)) return false;
    // The position count fixes the number of vertices, and the other attributes must match it.
    const size_t n = f.size() / 3;
    mesh->vertices.resize(n);
    for (size_t i = 0; i < n; ++i) mesh->vertices[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        // The count is compared first, so the copy loop over n vertices stays inside f.
        if (r.Attribute(it->second, n, "normals") == nullptr || !r.Floats(it->second, 3, f)) return false;
        mesh->normals.resize(n);
        for (size_t i = 0; i < n; ++i) mesh->normals[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    }
    if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
        const tinygltf::Accessor* colours = r.Attribute(it->second, n, "colours");
        if (colours == nullptr) return false;
        // A type other than VEC3 is asked for as four components, so Floats rejects whatever isn't
        // VEC4. Colours without alpha become opaque.
        const int comps = colours->type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        if (!r.Floats(it->second, comps, f)) return false;
        mesh->colours.resize(n);
        for (size_t i = 0; i < n; ++i)
            mesh->colours[i] = {f[i * comps], f[i * comps + 1], f[i * comps + 2], comps == 4 ? f[i * comps + 3] : 1.0f};
    }
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        if (r.Attribute(it->second, n, "texture coordinates") == nullptr || !r.Floats(it->second, 2, f))
            return false;
        mesh->uvs.resize(n);
        for (size_t i = 0; i < n; ++i) mesh->uvs[i] = {f[i * 2], f[i * 2 + 1]};
    }
    if (prim.indices >= 0) {
        if (!r.Indices(prim.indices, mesh->triangles)) return false;
    } else {
        // Without indices the vertices are used in order, each three in turn making a triangle: 0
        // 1 2, 3 4 5 and so on.
        mesh->triangles.resize(n);
        for (size_t i = 0; i < n; ++i) mesh->triangles[i] = static_cast<uint32_t>(i);
    }
    // Both index checks come before normals are computed and before the mesh is handed over, so
    // later code can use the indices unchecked. With 4 vertices, index 3 passes and 4 is refused.
    if (mesh->triangles.size() % 3 != 0) return r.Fail("an index count that is not a multiple of three");
    for (uint32_t i : mesh->triangles)
        if (i >= n) return r.Fail("an index past the last vertex");
    if (mesh->normals.empty()) mesh->ComputeNormals();
    mesh->ChooseIndexWidth();
    part.mesh = std::move(mesh);
    // A missing or out-of-range material falls back to the first one, which exists because Parse
    // adds a default when the file has none.
    part.material = prim.material >= 0 && static_cast<size_t>(prim.material) < m.materials.size() ? prim.material : 0;
    return true;
}

std::shared_ptr<Material> ReadMaterial(const tinygltf::Material& gm) {
    auto mat = std::make_shared<Material>();
    // A material is unlit through the extension or through a name that starts with "Unlit", so
    // "UnlitGlass" counts as well.
    const bool unlit = gm.extensions.count("KHR_materials_unlit") != 0 || gm.name == "Unlit" ||
                       gm.name.rfind("Unlit", 0) == 0;
    mat->shader = unlit ? "Unlit" : "Lit";
    const auto& c = gm.pbrMetallicRoughness.baseColorFactor;
    // Without four colour values the material keeps the colour it was created with.
    if (c.size() == 4)
        mat->SetColor("_BaseColor", {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                     static_cast<float>(c[3])});
    return mat;
}

// Fills position, rotation and scale from either a matrix or separate values; whatever the file
// leaves out keeps the node's default. False means that a number was infinite or not a number, and
// the caller words the error.
bool ReadNodePlacement(const tinygltf::Node& gn, ModelAsset::Node& node) {
    auto finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    if (!finite(gn.matrix) || !finite(gn.translation) || !finite(gn.rotation) || !finite(gn.scale)) return false;
    // A full matrix wins, and separate values beside it are ignored. Both glTF and glm store
    // matrices by column, so the 16 numbers are copied in order.
    if (gn.matrix.size() == 16) {
        glm::mat4 mat;
        for (int i = 0; i < 16; ++i) glm::value_ptr(mat)[i] = static_cast<float>(gn.matrix[i]);
        // Skew and perspective have no place in a node and are dropped.
        glm::vec3 skew;
        glm::vec4 persp;
        glm::decompose(mat, node.scale, node.rotation, node.position, skew, persp);
        return true;
    }
    if (gn.translation.size() == 3)
        node.position = {static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                         static_cast<float>(gn.translation[2])};
    // The file stores x, y, z, w while the glm constructor takes w first, hence index 3 at the
    // front.
    if (gn.rotation.size() == 4)
        node.rotation = glm::normalize(glm::quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                                 static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
    if (gn.scale.size() == 3)
        node.scale = {static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]), static_cast<float>(gn.scale[2])};
    return true;
}

// Appends the channels in file order and returns false at the first damaged one, with the reason
// in the reader's error string. Channels that target something other than translation, rotation or
// scale are skipped before their indices are checked.
bool ReadClip(const tinygltf::Model& m, const tinygltf::Animation& ga, size_t nodeCount, AccessorReader& r,
              AnimationClip& clip) {
    clip.name = ga.name;
    for (const auto& gc : ga.channels) {
        AnimationClip::Channel ch;
        if (gc.target_path == "translation") ch.path = AnimationClip::Path::Translation;
        else if (gc.target_path == "rotation") ch.path = AnimationClip::Path::Rotation;
        else if (gc.target_path == "scale") ch.path = AnimationClip::Path::Scale;
        else continue;  // morph weights: not used by this game
        if (gc.target_node < 0 || static_cast<size_t>(gc.target_node) >= nodeCount)
            return r.Fail("clip '" + ga.name + "' targets a node that does not exist");
        if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= ga.samplers.size())
            return r.Fail("clip '" + ga.name + "' names a sampler that does not exist");
        const auto& gs = ga.samplers[gc.sampler];
        ch.node = gc.target_node;
        // Only STEP is kept as a mode. Cubic channels lose their tangents below and are stored
        // like linear ones.
        ch.step = gs.interpolation == "STEP";
        const bool cubic = gs.interpolation == "CUBICSPLINE";
        if (!r.Floats(gs.input, 1, ch.times)) return false;
        const int comps = ch.path == AnimationClip::Path::Rotation ? 4 : 3;
        std::vector<float> out;
        if (!r.Floats(gs.output, comps, out)) return false;
        const size_t keys = ch.times.size();
        const size_t perKey = cubic ? 3 : 1;  // cubic keys are (in-tangent, value, out-tangent)
        // Here out counts floats, not elements: 5 cubic rotation keys need 5 * 3 * 4 = 60. This
        // equality is what keeps the indexing below in range.
        if (out.size() != keys * perKey * comps) return r.Fail("clip '" + ga.name + "' has keys and values that differ in count");
        // Equal neighbouring times are allowed; only a step backwards is refused.
        for (size_t k = 1; k < keys; ++k)
            if (ch.times[k] < ch.times[k - 1]) return r.Fail("clip '" + ga.name + "' has key times out of order");
        ch.values.resize(keys);
        for (size_t k = 0; k < keys; ++k) {
            // For cubic keys the 1 skips the in-tangent. Key 2 of a cubic translation starts at (2
            // * 3 + 1) * 3 = 21, so floats 21 to 23 are its value.
            const float* v = &out[(k * perKey + (cubic ? 1 : 0)) * comps];
            ch.values[k] = comps == 4 ? glm::vec4(v[0], v[1], v[2], v[3]) : glm::vec4(v[0], v[1], v[2], 0.0f);
        }
        // The times are in order by now, so the last one is the channel's latest; the clip takes
        // the maximum over its channels.
        if (keys > 0) clip.length = std::max(clip.length, ch.times.back());
        clip.channels.push_back(std::move(ch));
    }
    return true;
}

}  // namespace

// With duplicate names the first in file order wins; -1 means no match.
int ModelAsset::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer is borrowed from the model's clip list and must not be used after the model has
// gone. FindClipShared gives a pointer that keeps the clip alive.
const AnimationClip* ModelAsset::FindClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c->name == name) return c.get();
    return nullptr;
}

std::shared_ptr<const AnimationClip> ModelAsset::FindClipShared(const std::string& name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

// Counts per node, so a mesh placed by two nodes is counted twice.
size_t ModelAsset::TriangleCount() const {
    size_t n = 0;
    for (const auto& node : nodes)
        for (const auto& p : node.parts) n += p.mesh->TriangleCount();
    return n;
}

// Runs the cheap checks on size and depth first, then the parser, then the conversion: materials
// before meshes, and nodes before clips, because the later steps refer to the earlier ones. Any
// failure returns null with the reason in error, which should be empty on entry.
std::shared_ptr<ModelAsset> ModelAsset::Parse(const std::string& bytes, const std::string& baseDir, std::string& error) {
    tinygltf::TinyGLTF loader;
    BufferFolder folder{baseDir.empty() ? fs::path() : fs::path(baseDir)};
    tinygltf::FsCallbacks fsc{};
    fsc.FileExists = &AnyFileExists;
    fsc.ExpandFilePath = &KeepPath;
    fsc.ReadWholeFile = &ReadBuffer;
    fsc.WriteWholeFile = &RefuseWrite;
    // The loader keeps this bare pointer, so folder must stay in scope until loading is done.
    fsc.user_data = &folder;
    loader.SetFsCallbacks(fsc);
    loader.SetImageLoader(&SkipImage, nullptr);

    tinygltf::Model m;
    std::string err, warn;
    // The kind is decided by the first four bytes, not by the file's extension.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (bytes.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return nullptr;
    }
    // The parser recurses into nested values: a deep one (in "extras", say) would overflow the stack.
    if (JsonDepth(JsonPart(bytes, binary), JsonLimits::kMaxDepth) > JsonLimits::kMaxDepth) {
        error = "nested deeper than " + std::to_string(JsonLimits::kMaxDepth) + " levels";
        return nullptr;
    }
    // An empty base folder would make relative buffer names resolve against the working directory.
    const std::string base = baseDir.empty() ? std::string("/nonexistent-model-folder") : baseDir;
    // An exception from the parser becomes an ordinary error, so callers handle one kind of
    // failure.
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<unsigned int>(bytes.size()), base)
                    : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), base);
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    if (!ok) {
        error = err.empty() ? std::string("not a glTF 2.0 file") : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        return nullptr;
    }

    // These limits are tested before any engine object is built from the parsed data.
    for (const auto& [count, limit, what] :
         {std::tuple{m.nodes.size(), kMaxNodes, "nodes"}, std::tuple{m.meshes.size(), kMaxMeshes, "meshes"},
          std::tuple{m.animations.size(), kMaxClips, "animation clips"}})
        if (count > limit) {
            error = std::string("holds ") + std::to_string(count) + " " + what + ", more than the " +
                    std::to_string(limit) + " a model may have";
            return nullptr;
        }

    auto model = std::make_shared<ModelAsset>();
    // The reader writes straight into the caller's error, which is why the failures below that
    // come through it just return null.
    AccessorReader reader(m, error);
    for (const auto& gm : m.materials) model->materials.push_back(ReadMaterial(gm));
    // There is always at least one material, which makes index 0 a valid fallback in ReadPart.
    if (model->materials.empty()) model->materials.push_back(std::make_shared<Material>());

    // Nodes keep their file index, so children, scene roots and animation targets can use the
    // file's numbers directly. The list has its final size before the loop takes references into
    // it.
    model->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& gn = m.nodes[i];
        Node& node = model->nodes[i];
        node.name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
        if (!ReadNodePlacement(gn, node)) {
            error = "node '" + node.name + "' has a non-finite placement";
            return nullptr;
        }
        if (gn.mesh >= 0) {
            if (static_cast<size_t>(gn.mesh) >= m.meshes.size()) {
                error = "node '" + node.name + "' names a mesh that does not exist";
                return nullptr;
            }
            // Parts are built anew for each node, so two nodes that name the same mesh get
            // separate copies.
            for (const auto& prim : m.meshes[gn.mesh].primitives) {
                Part part;
                if (!ReadPart(m, prim, reader, part)) return nullptr;
                node.parts.push_back(std::move(part));
            }
        }
        for (int c : gn.children) {
            // Later steps index nodes with these numbers unchecked. A node that lists itself is
            // caught here too.
            if (c < 0 || static_cast<size_t>(c) >= m.nodes.size() || static_cast<size_t>(c) == i) {
                error = "node '" + node.name + "' has a child that does not exist";
                return nullptr;
            }
            node.children.push_back(c);
        }
    }
    // Each node has at most one parent and the tree has no cycles.
    for (size_t i = 0; i < model->nodes.size(); ++i)
        for (int c : model->nodes[i].children) {
            // This also catches a child listed twice by the same node: with children 2 and 2, the
            // second pass finds the parent already set.
            if (model->nodes[c].parent != -1) {
                error = "node '" + model->nodes[c].name + "' has two parents";
                return nullptr;
            }
            model->nodes[c].parent = static_cast<int>(i);
        }
    // With one parent each, a node is in a cycle exactly when no walk down from a parentless node reaches it.
    {
        // An explicit stack replaces recursion, so a long chain of nodes cannot exhaust the call
        // stack. If node 0 stands alone while 1 and 2 are each other's parent, the walk reaches 1
        // of 3 nodes and the model is refused.
        std::vector<int> open;
        for (size_t i = 0; i < model->nodes.size(); ++i)
            if (model->nodes[i].parent == -1) open.push_back(static_cast<int>(i));
        size_t reached = 0;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            ++reached;
            for (int c : model->nodes[static_cast<size_t>(at)].children) open.push_back(c);
        }
        if (reached != model->nodes.size()) {
            error = "the node tree has a cycle";
            return nullptr;
        }
    }
    // A file that names no default scene uses its first.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<size_t>(sceneIndex) < m.scenes.size()) {
        // Scene entries that are out of range, repeated or already the child of another node are
        // skipped without an error. Nodes outside the scene stay in the node list but don't become
        // roots.
        for (int r : m.scenes[sceneIndex].nodes)
            if (r >= 0 && static_cast<size_t>(r) < model->nodes.size() && model->nodes[r].parent == -1 &&
                std::find(model->roots.begin(), model->roots.end(), r) == model->roots.end())
                model->roots.push_back(r);
    } else {
        // Without a usable scene, every node that has no parent becomes a root.
        for (size_t i = 0; i < model->nodes.size(); ++i)
            if (model->nodes[i].parent == -1) model->roots.push_back(static_cast<int>(i));
    }

    for (const auto& ga : m.animations) {
        auto clip = std::make_shared<AnimationClip>();
        if (!ReadClip(m, ga, model->nodes.size(), reader, *clip)) return nullptr;
        model->clips.push_back(std::move(clip));
    }
    return model;
}

// Prefers the binary file and falls back to the text one. Failures are reported through ctx and
// give null.
std::shared_ptr<Asset> ModelAsset::LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    fs::path file = FindAssetFile(assets, key, ".glb");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) file = FindAssetFile(assets, key, ".gltf");
    // Set before reading, so an error refers to the file that was tried; when neither exists that
    // is the .gltf path.
    ctx.file = file.generic_string();
    FileRead read = ReadRegularFile(file, kMaxFileBytes, true);
    if (!read.Ok()) {
        ctx.Fail(read.status == FileReadStatus::Missing ? "model '" + key + "' not found (.glb or .gltf)"
                                                        : "model '" + key + "': " + read.error);
        return nullptr;
    }
    std::string error;
    // The file's own folder becomes the base folder, so external buffers are looked for beside the
    // model.
    auto model = Parse(read.bytes, file.parent_path().generic_string(), error);
    if (!model) {
        ctx.Fail("model '" + key + "': " + error);
        return nullptr;
    }
    return model;
}

}  // namespace engine
