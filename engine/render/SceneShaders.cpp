/*
 * Holds the GLSL sources that draw a 3D scene: its surfaces, their depth as seen from the light,
 * and the sky. One vertex stage feeds three fragment stages, lit, water and unlit, which Stage
 * joins from a shared block and a body of their own. The depth pair and the surface stage both use
 * uLightViewProjection and need the same matrix, or shadows would not line up with what casts
 * them. Surfaces fade to uFogColour with distance, the colour the sky has at the horizon.
 */
#include "engine/render/SceneShaders.h"

#include <string>

namespace engine::scene_shaders {

// Attribute locations match GLSceneRenderer's vertex layout; the model matrix comes per instance.
const char* const kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vLight;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vPosition = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUv = aUv;
    vColour = aColour;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Shared by the lit fragment stages. Normals are the face's own (flat shading, the low-poly look),
// turned towards the viewer, so the winding a model was written with does not matter.
namespace {

// SunVisibility maps the light-space point from -1..1 to 0..1 and averages four depth comparisons
// around it. Points past the map's far plane or sides count as lit, and shadows fade out over the
// last 15 percent before the edge, so they end without a hard line. The depth bias runs from
// 0.0006 for a face square to the sun to nearly 0.0026 at a grazing angle, where a surface would
// most easily shadow itself. Shoulder turns an input of 1.0 into 0.6 + 0.4 * (1 - 1/e), about
// 0.85.
const char* const kLighting = R"(
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uAmbientColour;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uSeeThrough;
in vec3 vPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vLight;
out vec4 fragColour;

// A model between the camera and what it follows keeps only some of its pixels, in an ordered pattern,
// so the player shows through it with no sorting.
void SeeThrough() {
    if (uSeeThrough <= 0.0) return;
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    if ((bayer[p.y * 4 + p.x] + 0.5) / 16.0 < uSeeThrough) discard;
}

float Fog(vec3 p) {
    float d = length(p - uCameraPosition);
    return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
}

vec3 FaceNormal(vec3 p) {
    vec3 n = cross(dFdx(p), dFdy(p));
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    return dot(n, uCameraPosition - p) < 0.0 ? -n : n;
}

float SunVisibility(vec4 light, float facing) {
    if (uShadows == 0) return 1.0;
    vec3 p = light.xyz / light.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    float fade = smoothstep(0.85, 1.0, max(edge.x, edge.y));
    if (fade >= 1.0) return 1.0;
    float bias = 0.0006 + 0.002 * (1.0 - facing);
    float sum = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
    return mix(sum * 0.25, 1.0, fade);
}

// Sun plus ambient is brighter than 1, so a white face would clip and lose its shape. Below the knee
// the colour is kept as lit; above it a soft shoulder approaches 1 without reaching it, so a brighter
// face always stays brighter than the one beside it.
vec3 Shoulder(vec3 c) {
    const float knee = 0.6;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

vec3 Light(vec3 albedo, vec3 n) {
    float facing = dot(n, uSunDirection);
    float sun = max(facing, 0.0);
    float seen = sun > 0.0 ? SunVisibility(vLight, facing) : 1.0;
    vec3 ambient = uAmbientColour * (0.85 + 0.15 * n.y);
    return Shoulder(albedo * (ambient + uSunColour * sun * seen));
}
)";

// The version line has to open a GLSL source, so the shared block carries none. The body goes last
// because GLSL functions must be declared before they are called.
std::string Stage(const char* body) { return std::string("#version 330 core\n") + kLighting + body; }

}  // namespace

const char* LitFragment() {
    // With uSeeThrough at 0.5 the pattern drops 8 of every 16 pixels, those with thresholds from
    // 0.5/16 to 7.5/16. Fog is mixed in after lighting, so at full fog the pixel is exactly
    // uFogColour.
    static const std::string source = Stage(R"(
uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;
void main() {
    SeeThrough();
    vec4 albedo = texture(_BaseMap, vUv) * _BaseColor * vColour;
    vec3 colour = Light(albedo.rgb, FaceNormal(vPosition));
    fragColour = vec4(mix(colour, uFogColour, Fog(vPosition)), albedo.a);
}
)");
    // The string is static, built on the first call, so the pointer stays valid after the return.
    return source.c_str();
}

// Ripples are anchored in the unshifted world (scene position + _WorldOffset), so a floating-origin
// shift does not make the water jump.
const char* WaterFragment() {
    // The normal comes from four moving waves, not from the mesh, so a flat surface still ripples.
    // Fresnel is near 0 looking straight down and nears 1 at a grazing angle: a base alpha of 0.7
    // then rises to 0.95 before the highlight. Fog pulls alpha to 1, so half fog makes that 0.975
    // and full fog hides what lies behind.
    static const std::string source = Stage(R"(
uniform vec4 _BaseColor;
uniform vec4 _WorldOffset;
uniform float uTime;
void main() {
    vec3 w = vPosition + _WorldOffset.xyz;
    float t = uTime;
    vec3 n = normalize(vec3(0.07 * sin(w.x * 0.9 + t * 1.4) + 0.04 * sin((w.x + w.z) * 1.7 - t * 1.1), 1.0,
                            0.07 * cos(w.z * 0.8 - t * 1.2) + 0.04 * cos((w.x - w.z) * 1.3 + t * 0.9)));
    vec3 toEye = normalize(uCameraPosition - vPosition);
    float spec = pow(max(dot(n, normalize(toEye + uSunDirection)), 0.0), 90.0) * 0.7;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 colour = mix(Light(_BaseColor.rgb, n), uFogColour, fresnel * 0.45) + uSunColour * spec;
    float alpha = clamp(_BaseColor.a + fresnel * 0.25 + spec, 0.0, 1.0);
    float fog = Fog(vPosition);
    fragColour = vec4(mix(colour, uFogColour, fog), mix(alpha, 1.0, fog));
}
)");
    return source.c_str();
}

const char* UnlitFragment() {
    // Sun, ambient and shadows have no effect here, only fog: with a range of 60 to 95, a point
    // 77.5 units away gets (77.5 - 60) / 35 = 0.5, half fog.
    static const std::string source = Stage(R"(
uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;
void main() {
    SeeThrough();
    vec4 albedo = texture(_BaseMap, vUv) * _BaseColor * vColour;
    fragColour = vec4(mix(albedo.rgb, uFogColour, Fog(vPosition)), albedo.a);
}
)");
    return source.c_str();
}

// Locations 0 and 4 are those of kSurfaceVertex, so the same vertex and instance layout serves
// both passes; the matrix takes locations 4 to 7.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// Writes no colour; the depth comes from gl_Position through rasterisation.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen; each pixel's view ray picks its colour.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The horizon (and everything below it) is exactly the fog colour, so fogged ground meets the sky
// without a line.
const char* const kSkyFragment = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec3 uSkyTop;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
in vec2 vNdc;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = max(dir.y, 0.0);
    vec3 colour = mix(uFogColour, uSkyTop, pow(h, 0.6));
    float sun = max(dot(dir, uSunDirection), 0.0);
    colour += uSunColour * (pow(sun, 900.0) * 1.2 + pow(sun, 24.0) * 0.10) * step(0.0, dir.y);
    fragColour = vec4(colour, 1.0);
}
)";

}  // namespace engine::scene_shaders
