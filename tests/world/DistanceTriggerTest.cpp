// Area rings over real frames with the game's UI: which ring holds the player (height and the world
// offset included), one title per entry, and a ring entered while a title shows announced after it closes.
#include "tests/ui/GameUIFixture.h"

#include "GameConfig/BiomeConfig.h"
#include "ui/AreaTitlePopupUIView.h"
#include "world/DistanceTrigger.h"
#include "world/WorldFrame.h"

#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

namespace {

class DistanceTriggerTest : public GameUITest {
protected:
    DistanceTriggerTest() {
        player = E().CreateObject("Player");
        WorldFrame::SetCameraTarget(player);
        WorldFrame::SetWorldTerrainOffset(glm::vec3(0.0f));
        trigger = E().CreateObject("WorldManager")->Add<DistanceTrigger>();
        biome._BiomeName = "草原";
    }
    ~DistanceTriggerTest() override {
        WorldFrame::SetCameraTarget(nullptr);
        WorldFrame::SetWorldTerrainOffset(glm::vec3(0.0f));
    }
    // The title showing now, or "" without one.
    std::string Title() {
        auto* t = UI().TryGetUIView<AreaTitlePopupUIView>();
        return t && t->description ? t->description->Text() : "";
    }

    engine::SceneObject* player = nullptr;
    DistanceTrigger* trigger = nullptr;
    BiomeConfig biome;
};

TEST_F(DistanceTriggerTest, RingByStraightLineDistanceInTheUnshiftedWorld) {
    Frames(2);  // not initialised yet: nothing to announce
    EXPECT_EQ(Title(), "");

    trigger->InitTrigger(biome);
    ASSERT_EQ(trigger->regions.size(), 7u);
    const struct {
        glm::vec3 scene, offset;
        const char* label;
    } cases[] = {
        {{149.9f, 0, 0}, {}, "（LV0区域）"},
        {{150, 0, 0}, {}, "（LV1区域）"},
        {{0, 0, 0}, {}, "（LV0区域）"},
        {{149, 20, 0}, {}, "（LV1区域）"},  // the height counts: about 150.3
        {{10, 0, 0}, {0, 0, 590}, "（LV2区域）"},  // near the scene origin, far out in the world
        {{0, 0, 1199.9f}, {}, "（LV3区域）"},
        {{2400, 0, 0}, {}, "（LV5区域）"},
        {{0, -4800, 0}, {}, "（未定义区域）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        player->localPosition = c.scene;
        WorldFrame::SetWorldTerrainOffset(c.offset);
        Frames(1);
        EXPECT_EQ(Title(), std::string("草原") + c.label);
        int held = 0;
        for (const auto& r : trigger->regions) held += r.triggeredOnce;
        EXPECT_EQ(held, 1);
        Wait(1.0 + 2 * kDt);  // the title closes; staying in the ring announces nothing more
        EXPECT_EQ(Title(), "");
    }
}

TEST_F(DistanceTriggerTest, RingEnteredUnderAnOpenTitleIsAnnouncedOnceItCloses) {
    trigger->InitTrigger(biome);
    player->localPosition = {100, 0, 0};
    Frames(1);
    EXPECT_EQ(Title(), "草原（LV0区域）");
    Wait(1.0 + 2 * kDt);

    player->localPosition = {200, 0, 0};
    Frames(1);
    EXPECT_EQ(Title(), "草原（LV1区域）");
    player->localPosition = {100, 0, 0};  // back within the second
    Wait(0.5);
    EXPECT_EQ(Title(), "草原（LV1区域）");
    EXPECT_FALSE(trigger->regions[0].triggeredOnce);
    EXPECT_FALSE(trigger->regions[1].triggeredOnce);
    Wait(0.5 + 2 * kDt);
    EXPECT_EQ(Title(), "草原（LV0区域）");
    EXPECT_TRUE(trigger->regions[0].triggeredOnce);
}

}  // namespace
