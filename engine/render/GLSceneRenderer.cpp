/*
 * Turns the list that the collector fills for the main camera into OpenGL calls. Draw runs a frame
 * in a fixed order: free the objects of meshes and textures that are gone, collect, upload the
 * instance matrices, draw the shadow map, then the sky, the opaque batches and the transparent
 * ones, and lastly stretch a smaller image into the caller's framebuffer if one was used. The
 * passes share one instance buffer, and a batch names its part of it by its first instance. Meshes
 * and textures carry a slot holding the renderer's generation and an id; the id leads to the GL
 * objects kept here, and a version number tells when their data must go up again. Init must
 * succeed before Draw does anything, and Shutdown returns the object to a state from which Init
 * can run again.
 */
#include "engine/render/GLSceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <atomic>
#include <chrono>

namespace engine {
namespace {

// Must equal the sum of the attribute sizes set up in MeshOnGpu (3 + 3 + 2 + 4), since both the
// stride and the packing of vertices are computed from it.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// A mat4 attribute takes four consecutive locations, one per column, so instances use 4 to 7,
// right after the vertex attributes at 0 to 3. The vertex shaders have to declare the same
// numbers.
constexpr GLuint kInstanceLocation = 4;

// Every renderer that ever lived has its own number, so a slot filled by a closed window never
// passes for one of a later window.
std::atomic<uint32_t> g_generations{0};

// Returns 0 on failure, which GL never gives out as a shader name, so callers can test for it. A
// log longer than the 2048-byte buffer is cut off by GL and still ends in a null. On success the
// caller owns the shader.
GLuint CompileStage(GLenum stage, const char* source, const char* what) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof(text), nullptr, text);
        Log::ErrorF("Scene shader {0} ({1}) does not compile: {2}", what, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Compiles and links one program and looks up its uniforms. On failure p.id is 0, so Shutdown has
// nothing to delete for it.
bool GLSceneRenderer::Build(Program& p, const char* vertex, const char* fragment, const char* what) {
    // Both stages are compiled before either is checked, so errors in both reach the log in one
    // run.
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, what);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, what);
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program. It holds for the failed link below too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char text[2048] = {};
        glGetProgramInfoLog(p.id, sizeof(text), nullptr, text);
        Log::ErrorF("Scene shader {0} does not link: {1}", what, text);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    // One list of names serves all programs. A uniform that a program lacks gets location -1, and
    // GL silently ignores glUniform calls on -1, which is why FrameUniforms can set everything
    // without checking.
    const auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("uViewProjection");
    p.lightViewProjection = at("uLightViewProjection");
    p.cameraPosition = at("uCameraPosition");
    p.sunDirection = at("uSunDirection");
    p.sunColour = at("uSunColour");
    p.ambientColour = at("uAmbientColour");
    p.fogColour = at("uFogColour");
    p.fogRange = at("uFogRange");
    p.shadows = at("uShadows");
    p.shadowMap = at("uShadowMap");
    p.shadowTexel = at("uShadowTexel");
    p.baseMap = at("_BaseMap");
    p.baseColor = at("_BaseColor");
    p.worldOffset = at("_WorldOffset");
    p.time = at("uTime");
    p.inverseViewProjection = at("uInverseViewProjection");
    p.skyTop = at("uSkyTop");
    p.seeThrough = at("uSeeThrough");
    // Texture units are stored in the program, so they are set once here: base map on unit 0,
    // shadow map on unit 1. Draw and DrawSurfaces bind their textures to these same units.
    glUseProgram(p.id);
    if (p.baseMap >= 0) glUniform1i(p.baseMap, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    glUseProgram(0);
    return true;
}

bool GLSceneRenderer::Init() {
    if (ready_) return true;
    namespace s = scene_shaders;
    // The chain stops at the first program that fails. Shutdown then deletes those already built
    // and leaves the renderer not ready, so Draw returns at once.
    if (!Build(lit_, s::kSurfaceVertex, s::LitFragment(), "Lit") ||
        !Build(water_, s::kSurfaceVertex, s::WaterFragment(), "Water") ||
        !Build(unlit_, s::kSurfaceVertex, s::UnlitFragment(), "Unlit") ||
        !Build(depth_, s::kDepthVertex, s::kDepthFragment, "Depth") ||
        !Build(sky_, s::kSkyVertex, s::kSkyFragment, "Sky")) {
        Shutdown();
        return false;
    }
    // Counting starts at 1, which leaves 0 for a renderer that is not initialised.
    generation_ = ++g_generations;
    // Stays without attributes. The core profile refuses to draw with no vertex array bound, even
    // when the sky's vertices come from no buffer.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceBuffer_);
    // A single white texel stands in for a missing or empty texture, so the lookup yields 1 in
    // every channel.
    glGenTextures(1, &whiteTexture_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this, the one-level texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    ready_ = true;
    return true;
}

// Also runs after a half-finished Init: names still 0 are skipped, and everything is set back to
// its starting value. nextId_ keeps counting, and a later Init takes a new generation, so slots
// assigned before do not match it and their meshes and textures are uploaded again.
void GLSceneRenderer::Shutdown() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    textures_.clear();
    for (Program* p : {&lit_, &water_, &unlit_, &depth_, &sky_}) {
        if (p->id != 0) glDeleteProgram(p->id);
        *p = Program{};
    }
    if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (whiteTexture_ != 0) glDeleteTextures(1, &whiteTexture_);
    if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
    ReleaseScaledTarget();
    skyVao_ = instanceBuffer_ = whiteTexture_ = shadowFramebuffer_ = shadowTexture_ = 0;
    shadowSize_ = 0;
    instanceCapacity_ = 0;
    // Slots still naming this renderer read as not uploaded by any later one.
    GpuSlot::TakeReleased(generation_, released_);
    generation_ = 0;
    ready_ = false;
}

// Runs at the start of a frame, before anything new is uploaded. Meshes and textures draw their
// ids from the same counter, so an id is found in at most one of the two maps and needs no type
// beside it.
void GLSceneRenderer::ReleaseGone() {
    GpuSlot::TakeReleased(generation_, released_);
    for (uint32_t id : released_) {
        if (auto m = meshes_.find(id); m != meshes_.end()) {
            glDeleteVertexArrays(1, &m->second.vao);
            glDeleteBuffers(1, &m->second.vertexBuffer);
            glDeleteBuffers(1, &m->second.indexBuffer);
            meshes_.erase(m);
        } else if (auto t = textures_.find(id); t != textures_.end()) {
            glDeleteTextures(1, &t->second.name);
            textures_.erase(t);
        }
    }
}

// Returns the GPU copy of the mesh, creating it on first use and refilling its buffers when the
// version has moved on. The pointer stays good while other meshes are added, because an
// unordered_map does not move its elements; only erasing the entry ends it. When it uploads, it
// leaves the mesh's vertex array bound, so callers bind the one they want afterwards.
GLSceneRenderer::GpuMesh* GLSceneRenderer::MeshOnGpu(Mesh& mesh) {
    GpuMesh* gpu = nullptr;
    if (mesh.gpu.IsUploadedBy(generation_)) {
        gpu = &meshes_[mesh.gpu.Id()];
        // The usual path: same version, no GL call at all.
        if (gpu->version == mesh.Version()) return gpu;
    } else {
        const uint32_t id = nextId_++;
        gpu = &meshes_[id];
        mesh.gpu.Assign(generation_, id);
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vertexBuffer);
        glGenBuffers(1, &gpu->indexBuffer);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
        // 12 floats make a stride of 48 bytes. The loop below places position at byte 0, normal at
        // 12, uv at 24 and colour at 32, in the order in which the values are packed further down.
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        const GLint sizes[4] = {3, 3, 2, 4};
        size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
            offset += sizes[a] * sizeof(float);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kInstanceLocation + c);
            // Advances the matrix once per instance instead of once per vertex. The pointers
            // themselves are left to PointInstances, since they depend on the batch being drawn.
            glVertexAttribDivisor(kInstanceLocation + c, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);  // kept by the vertex array
    }
    // Missing channels take what an untextured, uncoloured surface needs.
    const size_t n = mesh.vertices.size();
    // A member kept between uploads, so its memory is reused.
    vertexScratch_.resize(n * kFloatsPerVertex);
    for (size_t k = 0; k < n; ++k) {
        float* v = &vertexScratch_[k * kFloatsPerVertex];
        const glm::vec3 p = mesh.vertices[k];
        const glm::vec3 normal = k < mesh.normals.size() ? mesh.normals[k] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = k < mesh.uvs.size() ? mesh.uvs[k] : glm::vec2(0);
        const glm::vec4 colour = k < mesh.colours.size() ? mesh.colours[k] : glm::vec4(1);
        const float values[kFloatsPerVertex] = {p.x, p.y, p.z, normal.x, normal.y, normal.z, uv.x, uv.y,
                                                colour.r, colour.g, colour.b, colour.a};
        std::copy(values, values + kFloatsPerVertex, v);
    }
    // Has to come before the index upload: the element buffer binding belongs to the vertex array,
    // so with another one bound the indices would land in that mesh's buffer.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)), vertexScratch_.data(), GL_STATIC_DRAW);
    // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
    bool valid = true;
    for (uint32_t index : mesh.triangles) valid = valid && index < n;
    // Drops a trailing incomplete triangle: 8 indices give 8 / 3 * 3 = 6. An invalid mesh gets 0,
    // and both drawing loops skip a count of 0.
    const size_t count = valid ? mesh.triangles.size() / 3 * 3 : 0;
    if (!valid) Log::ErrorF("Mesh with {0} vertices has indices outside them: not drawn", n);
    // 16-bit indices take half the memory, but are used only when the mesh does not ask for 32
    // bits and its vertex count is within the limit. The type is stored because the draw call must
    // name the same one.
    if (mesh.use32BitIndices || n > Mesh::kMaxVerticesFor16BitIndices) {
        gpu->indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), mesh.triangles.data(), GL_STATIC_DRAW);
    } else {
        gpu->indexType = GL_UNSIGNED_SHORT;
        shortIndices_.assign(mesh.triangles.begin(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(count));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint16_t)), shortIndices_.data(), GL_STATIC_DRAW);
    }
    gpu->indexCount = static_cast<int>(count);
    // Recorded for a rejected mesh as well, so it is neither checked nor logged again until its
    // version changes.
    gpu->version = mesh.Version();
    return gpu;
}

// Binds the texture to whichever unit is active and returns its name, so the caller selects the
// unit first. The white texture is returned without being bound, which is why DrawSurfaces binds
// the result itself.
unsigned GLSceneRenderer::TextureOnGpu(const Texture* texture) {
    if (texture == nullptr || texture->Width() <= 0 || texture->Height() <= 0) return whiteTexture_;
    GpuTexture* gpu = nullptr;
    if (texture->gpu.IsUploadedBy(generation_)) {
        gpu = &textures_[texture->gpu.Id()];
    } else {
        const uint32_t id = nextId_++;
        gpu = &textures_[id];
        texture->gpu.Assign(generation_, id);
        glGenTextures(1, &gpu->name);
        gpu->version = texture->Version() + 1;  // forces the first upload
    }
    glBindTexture(GL_TEXTURE_2D, gpu->name);
    if (gpu->version != texture->Version()) {
        // Other code sharing the context may have changed how GL reads rows. These two settings
        // make it read them tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Row 0 is v = 0, which is also where GL puts the first row.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->Bytes().data());
        if (texture->filter == TextureFilter::Linear) glGenerateMipmap(GL_TEXTURE_2D);
        gpu->version = texture->Version();
    }
    // Filter and wrap are plain fields: applied at every bind, so a change needs no new upload.
    const bool point = texture->filter == TextureFilter::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture->wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu->name;
}

// OpenGL 3.3 has no draw call that takes a first instance, so the four column pointers are moved
// instead. With a 64-byte matrix, first instance 10 starts at byte 640 and its columns lie at 640,
// 656, 672 and 688. The pointers are stored in the bound vertex array, so the mesh's own must be
// bound before this call, and it must be repeated for each batch.
void GLSceneRenderer::PointInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(glm::mat4);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceLocation + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
}

// Makes the program current and sets everything that is the same for the whole frame. Material
// values are not set here, and see-through is put back to 0, which DrawSurfaces relies on when it
// resets its own record of that state.
void GLSceneRenderer::FrameUniforms(const Program& p, float seconds) {
    const RenderSettings& s = RenderSettings::Current();
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(list_.viewProjection));
    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(list_.lightViewProjection));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(list_.cameraPosition));
    // Normalising a zero vector would give NaN; a sun without direction shines from straight above
    // instead.
    const glm::vec3 sun = glm::length(s.sunDirection) > 0.0f ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
    glUniform3fv(p.sunDirection, 1, glm::value_ptr(sun));
    glUniform3fv(p.sunColour, 1, glm::value_ptr(s.sunColour));
    glUniform3fv(p.ambientColour, 1, glm::value_ptr(s.ambientColour));
    glUniform3fv(p.fogColour, 1, glm::value_ptr(s.fogColour));
    glUniform2f(p.fogRange, s.fogStart, s.fogEnd);
    // Both conditions count: the collector may want shadows while the map could not be made, in
    // which case shadowSize_ is 0 and the shaders are told to do without.
    glUniform1i(p.shadows, list_.shadows && shadowSize_ > 0 ? 1 : 0);
    // Width of one shadow map texel in texture coordinates, for example 1/2048 for a map of 2048.
    glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1f(p.time, seconds);
    glUniform3fv(p.skyTop, 1, glm::value_ptr(s.skyTopColour));
    glUniform1f(p.seeThrough, 0.0f);
    // Lets a shader go from a screen position back to a world direction.
    const glm::mat4 inverse = glm::inverse(list_.viewProjection);
    glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
}

// Keeps the existing map while the size is unchanged and otherwise rebuilds it. It may leave its
// framebuffer bound, so Draw reads the caller's binding before calling it and DrawShadows binds
// its own target.
bool GLSceneRenderer::EnsureShadowMap(int size) {
    if (shadowFramebuffer_ != 0 && shadowSize_ == size) return true;
    if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler then returns the result of comparing a reference depth with the stored one,
    // not the depth itself; 1 means the reference is no farther than what the light saw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment. In OpenGL 3.3 the framebuffer counts as incomplete unless
    // drawing and reading colour are both switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
        Log::ErrorF("Shadow map {0}x{0} incomplete: drawing without shadows", size);
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
        shadowSize_ = 0;
        return false;
    }
    shadowSize_ = size;
    return true;
}

// Works like EnsureShadowMap, but with renderbuffers, since the result is only blitted and never
// sampled. On false nothing is left allocated, and Draw goes straight to the caller's framebuffer.
bool GLSceneRenderer::EnsureScaledTarget(glm::ivec2 size) {
    if (scaledFramebuffer_ != 0 && scaledSize_ == size) return true;
    ReleaseScaledTarget();
    glGenFramebuffers(1, &scaledFramebuffer_);
    glGenRenderbuffers(1, &scaledColour_);
    glGenRenderbuffers(1, &scaledDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::ErrorF("Scaled scene target {0}x{1} incomplete: drawing at full size", size.x, size.y);
        ReleaseScaledTarget();
        return false;
    }
    scaledSize_ = size;
    return true;
}

void GLSceneRenderer::ReleaseScaledTarget() {
    if (scaledFramebuffer_ != 0) glDeleteFramebuffers(1, &scaledFramebuffer_);
    if (scaledColour_ != 0) glDeleteRenderbuffers(1, &scaledColour_);
    if (scaledDepth_ != 0) glDeleteRenderbuffers(1, &scaledDepth_);
    scaledFramebuffer_ = scaledColour_ = scaledDepth_ = 0;
    scaledSize_ = glm::ivec2(0);
}

void GLSceneRenderer::DrawShadows(int& drawCalls) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // glClear obeys the depth mask, so with writing switched off the map would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more so on steep slopes, so that a
    // lit surface does not shade itself in stripes through rounding.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.lightViewProjection, 1, GL_FALSE, glm::value_ptr(list_.lightViewProjection));
    for (const DrawBatch& b : list_.shadowCasters) {
        GpuMesh* gpu = MeshOnGpu(*b.mesh);
        if (gpu->indexCount == 0) continue;
        glBindVertexArray(gpu->vao);
        PointInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr, static_cast<GLsizei>(b.instanceCount));
        ++drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws batches in the order given and changes program, see-through and material only where they
// differ from the batch before. Depth and blend state come from Draw, which calls this once for
// opaque and once for transparent batches.
void GLSceneRenderer::DrawSurfaces(const std::vector<DrawBatch>& batches, float seconds, int& drawCalls) {
    // Share of a see-through model's pixels left out.
    constexpr float kSeeThrough = 0.7f;
    const Program* current = nullptr;
    const Material* bound = nullptr;
    bool holes = false;
    for (const DrawBatch& b : batches) {
        const Program* p = b.shader == ShaderKind::Water ? &water_ : b.shader == ShaderKind::Unlit ? &unlit_ : &lit_;
        if (p != current) {
            FrameUniforms(*p, seconds);
            current = p;
            // Uniforms belong to a program, so after a switch the material's values must be sent
            // again even if the material is the same.
            bound = nullptr;
            holes = false;
        }
        if (b.seeThrough != holes) {
            holes = b.seeThrough;
            glUniform1f(p->seeThrough, holes ? kSeeThrough : 0.0f);
        }
        // Comes before the vertex array is bound below, because an upload binds buffers and vertex
        // arrays of its own.
        GpuMesh* gpu = MeshOnGpu(*b.mesh);
        if (gpu->indexCount == 0) continue;
        if (b.material != bound) {
            bound = b.material;
            glActiveTexture(GL_TEXTURE0);
            const std::shared_ptr<Texture> map = b.material->GetTexture("_BaseMap");
            glBindTexture(GL_TEXTURE_2D, TextureOnGpu(map.get()));
            const glm::vec4 colour = b.material->GetColor("_BaseColor");
            glUniform4fv(p->baseColor, 1, glm::value_ptr(colour));
            const glm::vec4 offset = b.material->GetVector("_WorldOffset");
            glUniform4fv(p->worldOffset, 1, glm::value_ptr(offset));
        }
        glBindVertexArray(gpu->vao);
        PointInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr, static_cast<GLsizei>(b.instanceCount));
        ++drawCalls;
    }
}

// Runs one whole frame. The drawing state it needs is set here, not taken over from the caller,
// but depth is cleared only in the scaled target: the caller's framebuffer must come with its
// depth already cleared.
void GLSceneRenderer::Draw(glm::ivec2 size, float seconds) {
    if (!ready_ || size.x <= 0 || size.y <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    ReleaseGone();
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    collector_.Collect(Camera::Main(), aspect, RenderQuality::Level(), list_);
    RenderStats stats = list_.stats;
    const auto collected = std::chrono::steady_clock::now();
    if (!list_.hasCamera) {
        // Without a camera the collector's figures are still published, so the numbers of an
        // earlier frame do not linger.
        RenderStats::SetLast(stats);
        return;
    }
    // Must be read before the shadow map or scaled target is touched, since both change the
    // binding; the image has to end up in this framebuffer.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

    const size_t bytes = list_.instances.size() * sizeof(glm::mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
        // Grows to at least double, so a slowly growing scene does not enlarge the buffer each
        // frame: from 1000 bytes, a need of 1500 gives 2000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Asking for the same size again lets the driver hand out new memory while the GPU still
        // reads last frame's matrices, instead of waiting for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list_.instances.data());

    glDisable(GL_CULL_FACE);  // models may come with either winding; the shaders light both sides alike
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    int drawCalls = 0;
    int shadowCalls = 0;
    // Keeps a zero or negative setting from reaching the texture allocation; the smallest map is
    // 256 texels wide.
    const int mapSize = std::max(RenderSettings::Current().shadowMapSize, 256);
    if (list_.shadows && EnsureShadowMap(mapSize)) DrawShadows(shadowCalls);
    const float scale = RenderQuality::ResolutionScale();
    // Adding 0.5 before the cut to whole numbers rounds to the nearest pixel: 1281 wide at scale
    // 0.5 gives 640.5, then 641. The lower limit of 1 keeps a tiny window from getting an empty
    // target.
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1));
    // At full scale the sizes are equal and no extra target is made. If making one fails, the
    // frame is drawn at full size and the statistics report a scale of 1.
    const bool scaled = sceneSize != size && EnsureScaledTarget(sceneSize);
    stats.resolutionScale = scaled ? scale : 1.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scaledFramebuffer_ : static_cast<GLuint>(target));
    glViewport(0, 0, scaled ? sceneSize.x : size.x, scaled ? sceneSize.y : size.y);
    if (scaled) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers every colour pixel
    }
    // Bound after the shadow pass, so the map is not attached for drawing and bound for reading at
    // once.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, list_.shadows ? shadowTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);

    // The sky replaces the clear colour wherever nothing else is drawn.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    FrameUniforms(sky_, seconds);
    glBindVertexArray(skyVao_);
    // One triangle whose corners the shader has to work out from the vertex number, as no
    // attributes are supplied.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    DrawSurfaces(list_.opaque, seconds, drawCalls);
    if (!list_.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones in front, but do not write depth,
        // so they cannot hide one another.
        glDepthMask(GL_FALSE);
        DrawSurfaces(list_.transparent, seconds, drawCalls);
        glDisable(GL_BLEND);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        // Copies colour only, because GL allows linear filtering in a blit for colour but not for
        // depth. The caller's depth buffer therefore holds nothing of the scene after a scaled
        // frame.
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, size.x, size.y);
    }
    // Unbinding keeps later code from changing the last mesh's vertex array by accident, and takes
    // the shadow map off unit 1 before the next frame renders into it.
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    stats.drawCalls = drawCalls + shadowCalls;
    stats.shadowDrawCalls = shadowCalls;
    stats.collectMilliseconds = std::chrono::duration<double, std::milli>(collected - start).count();
    // Time spent issuing GL calls on the CPU, uploads included; the GPU may still be working on
    // them.
    stats.submitMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - collected).count();
    // Written back so that LastList and the published statistics agree.
    list_.stats = stats;
    RenderStats::SetLast(stats);
}

}  // namespace engine
