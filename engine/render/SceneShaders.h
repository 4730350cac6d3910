#pragma once
// GLSL 3.30 sources of the 3D scene: one vertex stage for every lit surface, the fragment stages of the
// shader family (Lit, Water, Unlit), the sun's depth pass and the sky.
namespace engine::scene_shaders {

extern const char* const kSurfaceVertex;
const char* LitFragment();
const char* WaterFragment();
const char* UnlitFragment();
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::scene_shaders
