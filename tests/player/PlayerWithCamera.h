#pragma once
// The player from the game's template as the world manager's camera target, and the main camera with a
// follow rig on him, as the level load makes them.
#include "game/GameManager.h"
#include "GameConfig/GameResourcesConfig.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneObject.h"
#include "world/WorldManager.h"

inline engine::FollowCameraRig* PlacePlayerWithCamera(engine::Engine& e, WorldManager& wm) {
    wm.cameraTarget = e.Instantiate(*GameManager::Instance()->gameResourcesConfig->player);
    engine::SceneObject* camera = e.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->Add<engine::Camera>();
    auto* rig = camera->Add<engine::FollowCameraRig>();
    rig->followTarget = wm.cameraTarget;
    wm.playerFollowCamera = rig;
    return rig;
}
