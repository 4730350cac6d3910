#pragma once
// The world map of the level, opened from the HUD: one tile per terrain chunk the terrain manager holds,
// showing the chunk's biome colours, laid out by chunk coordinate around the player. Two buttons zoom
// between scale 1 and 10; the map is drawn when it opens and at each zoom, not while it stays open.
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "ui/PopupUIView.h"

#include <glm/vec3.hpp>

#include <memory>

class WorldMapPopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> btn_BG;
    engine::Handle<engine::SceneObject> LandMarkGridParent;
    std::shared_ptr<engine::Template> LandMarkGrid;
    std::shared_ptr<engine::Template> LandMarkGridNULL;
    engine::Handle<engine::SceneObject> worldMapParent;
    engine::Handle<engine::SceneObject> worldMapResParent;
    engine::Handle<engine::Button> worldMapAddScale;
    engine::Handle<engine::Button> worldMapReduceScale;
    int mapScale = 2;

    void Reflect(engine::Fields& f) override;
    void StartInitView() override;
    void CloseView() override;
    void InitBtn();
    void RefreshWorldMap();
    void AddScale();
    void ReduceScale();

    // Local place of a chunk's tile: tiles are 32 x scale wide, the mosaic kept centred on the player.
    static glm::vec3 TilePosition(glm::ivec2 coord, int scale, const glm::vec3& playerWorldPosition);
};
