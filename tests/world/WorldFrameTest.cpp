// The floating-origin frame the terrain reads: viewer position, conversions, the offset event.
#include "support/EngineFixture.h"

#include "world/WorldFrame.h"

namespace {

// Checks the floating-origin arithmetic and how long callbacks and the viewer last, all through
// static WorldFrame calls. Listener adds no behaviour; it gives each callback an owner, whose
// destruction ends it. State is read straight after each change, with no frame stepped between.
class Listener : public engine::Component {};

TEST_F(EngineTest, WorldFrameMeasuresTheViewerInTheWorldAndOutlivesNoOwner) {
    EXPECT_EQ(WorldFrame::GetCameraOffsetPosition(), glm::vec3(0.0f));
    engine::SceneObject* viewer = E().CreateObject("Viewer");
    viewer->SetPosition({10.0f, 1.0f, -4.0f});
    WorldFrame::SetCameraTarget(viewer);
    WorldFrame::SetWorldTerrainOffset({512.0f, 0.0f, -1024.0f});
    // World is scene plus offset: 10 + 512 = 522 and -4 - 1024 = -1028.
    EXPECT_EQ(WorldFrame::GetCameraOffsetPosition(), glm::vec3(522.0f, 1.0f, -1028.0f));
    EXPECT_EQ(WorldFrame::ToScene({600.0f, 0.0f, 0.0f}), glm::vec3(88.0f, 0.0f, 1024.0f));
    EXPECT_EQ(WorldFrame::ToWorld(WorldFrame::ToScene({3.0f, 4.0f, 5.0f})), glm::vec3(3.0f, 4.0f, 5.0f));

    int a = 0, b = 0;
    auto* first = E().CreateObject("A")->Add<Listener>();
    auto* second = E().CreateObject("B")->Add<Listener>();
    WorldFrame::AddWorldOffsetListener(first, [&] { ++a; });
    WorldFrame::AddWorldOffsetListener(second, [&] { ++b; throw std::runtime_error("listener failed"); });
    WorldFrame::RaiseWorldOffset();
    E().Destroy(first->Owner());
    // The first callback went with its owner, so a stays at 1 while b reaches 2.
    WorldFrame::RaiseWorldOffset();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);  // a throwing listener stays and does not stop the others

    E().Destroy(viewer);
    EXPECT_EQ(WorldFrame::cameraTarget(), nullptr);
    // Without a viewer its share counts as zero, leaving the offset alone.
    EXPECT_EQ(WorldFrame::GetCameraOffsetPosition(), glm::vec3(512.0f, 0.0f, -1024.0f));
}

TEST_F(EngineTest, WorldFrameStartsAtZeroWithEveryEngine) {
    // An offset set under one engine must not carry over to the next.
    EXPECT_EQ(WorldFrame::worldTerrainOffset(), glm::vec3(0.0f));
    EXPECT_EQ(WorldFrame::cameraTarget(), nullptr);
}

}  // namespace
