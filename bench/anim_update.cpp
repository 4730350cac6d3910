// One character's animation update: the player model under its weapon controller, walking in the
// locomotion blend with root motion, and in a cross-fade into an attack; against posing the same
// model straight from one clip (the sampling floor without a state machine).
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

engine::Animator* Player(engine::Engine& e) {
    engine::SceneObject* o = e.CreateObject("Player");
    o->Add<engine::ModelInstance>()->SetModel("Models/Characters/Player");
    auto* a = o->Add<engine::Animator>();
    a->SetController("Animations/Axe");
    return a;
}

void BM_AnimatorWalkBlendWithRootMotion(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    engine::Animator* a = Player(e);
    a->SetFloat("Speed", 0.75f);  // between walk and run: two clips blended, the root carried
    for (auto _ : state) a->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(a->Owner()->Position());
}
BENCHMARK(BM_AnimatorWalkBlendWithRootMotion)->Unit(benchmark::kMicrosecond);

// A slow machine's 0.2 s frame: posed in six sub-steps so swings are swept along their arc (compare with
// the 1/60 s walk above, one pose).
void BM_AnimatorWalkBlendLongFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    engine::Animator* a = Player(e);
    a->SetFloat("Speed", 0.75f);
    for (auto _ : state) a->Update(0.2f);
    benchmark::DoNotOptimize(a->Owner()->Position());
}
BENCHMARK(BM_AnimatorWalkBlendLongFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimatorCrossFadeIntoAttack(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    engine::Animator* a = Player(e);
    a->SetFloat("Speed", 0.75f);
    a->Update(0.1f);
    for (auto _ : state) {
        state.PauseTiming();
        a->SetController(a->Controller());  // back to locomotion
        a->Update(0.1f);
        a->SetTrigger("Attack");
        a->Update(1.0f / 60.0f);  // the fade starts
        state.ResumeTiming();
        a->Update(1.0f / 60.0f);  // three clips: walk, run and the attack
    }
}
BENCHMARK(BM_AnimatorCrossFadeIntoAttack)->Unit(benchmark::kMicrosecond);

// Floor: every channel of the walk clip sampled and written straight to its node.
void BM_PoseOneClipDirectly(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    engine::SceneObject* o = e.CreateObject("Player");
    auto* mi = o->Add<engine::ModelInstance>();
    mi->SetModel("Models/Characters/Player");
    const auto& model = *mi->Asset();
    const engine::AnimationClip* walk = model.FindClip("Walk");
    std::vector<engine::SceneObject*> nodes(model.nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = mi->FindNode(model.nodes[i].name);
    float t = 0.0f;
    for (auto _ : state) {
        t = std::fmod(t + 1.0f / 60.0f, walk->length);
        for (const auto& ch : walk->channels) {
            const glm::vec4 v = engine::AnimationClip::Sample(ch, t);
            engine::SceneObject* n = nodes[static_cast<size_t>(ch.node)];
            if (ch.path == engine::AnimationClip::Path::Rotation)
                n->localRotation = engine::AnimationClip::ToQuat(v);
            else if (ch.path == engine::AnimationClip::Path::Translation)
                n->localPosition = glm::vec3(v);
        }
    }
}
BENCHMARK(BM_PoseOneClipDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
