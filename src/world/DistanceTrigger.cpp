/*
 * Keeps a list of distance bands and, each frame, compares the camera's distance with every one of
 * them. InitTrigger fills the list from the biome's name, and until then OnFrame returns at once.
 * OnFrame hands a newly entered band to TriggerEvent, whose result decides whether the band counts
 * as announced.
 */
#include "world/DistanceTrigger.h"

#include "GameConfig/BiomeConfig.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "ui/AreaTitlePopupUIView.h"
#include "ui/UIManager.h"
#include "world/WorldFrame.h"

#include <glm/geometric.hpp>

#include <limits>

ENGINE_REGISTER_COMPONENT(DistanceTrigger);

void DistanceTrigger::InitTrigger(const BiomeConfig& biomeConfig) {
    if (GameManager* gm = GameManager::Instance()) worldManager = gm->worldManager;
    static const struct {
        float start, end;
        const char* label;
    } kRings[] = {
        {0, 150, "（LV0区域）"},         {150, 300, "（LV1区域）"},   {300, 600, "（LV2区域）"},
        {600, 1200, "（LV3区域）"},      {1200, 2400, "（LV4区域）"}, {2400, 4800, "（LV5区域）"},
        {4800, std::numeric_limits<float>::max(), "（未定义区域）"},
    };
    // Appends without clearing, so a second call would list every ring twice.
    for (const auto& r : kRings) regions.push_back({r.start, r.end, biomeConfig._BiomeName + r.label, false});
}

bool DistanceTrigger::TriggerEvent(const Region& region) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return false;
    AreaTitlePopupUIView* title = ui->OpenPopupUIView<AreaTitlePopupUIView>();
    if (title == nullptr) return false;
    title->SetView(region.regionName);
    return true;
}

void DistanceTrigger::OnFrame() {
    if (regions.empty()) return;
    // Straight-line distance in the unshifted world, height included.
    const float d = glm::length(WorldFrame::GetCameraOffsetPosition());
    for (Region& r : regions) {
        // The half-open test puts a shared border in one ring only: at exactly 150 the LV1 ring
        // matches and LV0 does not.
        const bool inside = r.triggerDistanceStart <= d && d < r.triggerDistanceEnd;
        if (inside && !r.triggeredOnce) {
            // A title still showing keeps the ring unannounced: it is tried again next frame.
            if (TriggerEvent(r)) r.triggeredOnce = true;
        } else if (!inside && r.triggeredOnce) {
            // Leaving re-arms the ring, so coming back announces it again.
            r.triggeredOnce = false;
        }
    }
}
