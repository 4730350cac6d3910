#pragma once
// The development scene's panel around the biome view: its two buttons start the view's grid and layer
// steps, and the grid is drawn once when the scene starts.
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "world/BiomeTest.h"

class BiomeTestPanel : public engine::Component {
public:
    engine::Handle<BiomeTest> biomeTest;
    engine::Handle<engine::Button> btn_Grid;
    engine::Handle<engine::Button> btn_AllStep;

    void Reflect(engine::Fields& f) override;
    void OnStart() override;
};
