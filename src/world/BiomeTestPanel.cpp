/*
 * Connects the buttons to the view's two draw methods; a button that is not set is skipped.
 */
#include "world/BiomeTestPanel.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BiomeTestPanel);

void BiomeTestPanel::Reflect(engine::Fields& f) {
    f("biomeTest", biomeTest);
    f("btn_Grid", btn_Grid);
    f("btn_AllStep", btn_AllStep);
}

void BiomeTestPanel::OnStart() {
    // The handlers capture this copy, not the panel, and check it again at each click.
    engine::Handle<BiomeTest> view = biomeTest;
    if (btn_Grid) btn_Grid->onClick.AddListener([view] {
        if (view) view->BiomeGrid();
    });
    if (btn_AllStep) btn_AllStep->onClick.AddListener([view] {
        if (view) view->BiomeAllStep();
    });
    if (view) view->BiomeGrid();
}
