// One frame of the player character from its real template: the control step (facing, speed, satiety),
// then the animator's update, whose root motion walks the character mover over the ground. Against the
// animator alone on the bare model, which moves the object straight (the update without the mover's sweeps).
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/model/ModelInstance.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/GameManager.h"
#include "player/PlayerControl.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Flat ground of unit quads, 64 by 64, centred on the origin.
void MakeGround(engine::Engine& e) {
    auto mesh = std::make_shared<engine::Mesh>();
    const int cells = 64;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) mesh->vertices.emplace_back(float(x - cells / 2), 0.0f, float(z - cells / 2));
    const uint32_t row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t i = uint32_t(z) * row + uint32_t(x);
            mesh->triangles.insert(mesh->triangles.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    engine::SceneObject* g = e.CreateObject("Ground");
    g->SetTag("Ground");
    g->Add<engine::MeshCollider>()->SetMesh(mesh);
}

void BM_PlayerFrameWalkingWithRootMotion(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    auto* gm = e.CreateObject("GameManager")->Add<GameManager>();
    gm->localConfigGroup = e.GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
    gm->localConfigGroup->InitGroup();
    gm->gameResourcesConfig =
        e.GetAssets().Load<GameResourcesConfig>("GameConfig/LocalConfig/GameResourcesConfig");
    MakeGround(e);
    engine::SceneObject* player = e.Instantiate(*gm->gameResourcesConfig->player);
    auto* control = player->Get<PlayerControl>();
    engine::Animator* animator = control->animator.Get();
    e.Frame(kDt);
    engine::Physics::SyncTransforms();
    int frame = 0;
    for (auto _ : state) {
        // A new heading every two seconds, kept near the middle of the ground.
        const int leg = frame++ / 120;
        control->GetInput(leg % 2 ? 0.7f : -0.7f, 1.0f);
        if (glm::length(player->Position()) > 20.0f) player->SetPosition(glm::vec3(0.0f));
        control->OnFrame();
        animator->Update(kDt);
    }
    state.counters["speed"] = control->animatorMoveSpeed;
}
BENCHMARK(BM_PlayerFrameWalkingWithRootMotion)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrame_BareAnimatorBaseline(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine e;
    engine::SceneObject* o = e.CreateObject("Player");
    o->Add<engine::ModelInstance>()->SetModel("Models/Characters/Player");
    auto* a = o->Add<engine::Animator>();
    a->SetController("Animations/EmptyHanded");
    a->SetFloat("Speed", 1.0f);
    for (auto _ : state) a->Update(kDt);
    benchmark::DoNotOptimize(o->Position());
}
BENCHMARK(BM_PlayerFrame_BareAnimatorBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
