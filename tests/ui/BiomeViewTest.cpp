// The biome debug view: chunk grid and layer steps as raw images under its root.
#include "UIFixture.h"

#include "world/BiomeTest.h"

using namespace engine;

namespace {

// BiomeViewTest makes a BiomeTest component on an object of its own and gives it a box as uiRoot,
// which both build calls fill. The tests set the seed, call BiomeGrid or BiomeAllStep directly and
// read the result back from the children of Root(), so no frame is needed unless screen positions
// are compared.
class BiomeViewTest : public UITest {
protected:
    BiomeViewTest() {
        SceneObject* holder = E().CreateObject("BiomeTest");
        view_ = holder->Add<BiomeTest>();
        view_->uiRoot = Box("Root", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10}, false);
    }
    SceneObject* Root() { return view_->uiRoot.Get(); }
    BiomeTest* view_ = nullptr;
};

TEST_F(BiomeViewTest, GridShowsTwentyFiveChunksAPitchApartAndReplacesThemOnRebuild) {
    view_->seed = 12345;
    view_->BiomeGrid();
    ASSERT_EQ(Root()->ChildCount(), 25);
    EXPECT_EQ(Root()->Child(0)->Name(), "Chunk -2 -2");
    EXPECT_EQ(Root()->Child(24)->Name(), "Chunk 2 2");
    // A chunk sits at its coordinates times a pitch of 100, so chunk -2 lands at -200 and chunk 2
    // at 200.
    EXPECT_EQ(Root()->Child(0)->localPosition, glm::vec3(-200, -200, 0));
    EXPECT_EQ(Root()->Child(24)->localPosition, glm::vec3(200, 200, 0));
    for (SceneObject* c : Root()->Children()) {
        auto* raw = c->Get<RawImage>();
        ASSERT_NE(raw->texture, nullptr);
        EXPECT_EQ(raw->texture->Width(), 16);
        EXPECT_TRUE(raw->texture->pointFiltered);
        EXPECT_EQ(c->Get<UIRect>()->size, glm::vec2(100, 100));
    }
    Frames(1);
    // Neighbours touch: one pitch apart on screen, the size of an image.
    const float gap = Root()->Child(1)->Get<UIRect>()->ScreenMin().x - Root()->Child(0)->Get<UIRect>()->ScreenMax().x;
    EXPECT_NEAR(gap, 0.0f, 0.01f);
    // No frame runs between this call and the count, so the old chunks must have left the root by
    // the time BiomeGrid returns.
    view_->BiomeGrid();
    EXPECT_EQ(Root()->ChildCount(), 25);
    view_->biomeScale = 2;
    view_->BiomeGrid();
    EXPECT_EQ(Root()->Child(0)->Get<RawImage>()->texture->Width(), 32);
}

TEST_F(BiomeViewTest, StepsStackUpwardAndTheLastEqualsTheOriginChunk) {
    view_->seed = 777;
    view_->BiomeAllStep();
    // The side of each step's square image in build order. The last is 16, the side of a grid
    // chunk, which is what lets the pixels be compared below.
    const int sides[40] = {9, 14, 12, 21, 19, 17, 15, 13, 11, 9, 7, 5, 6, 8, 6, 4, 4, 4, 5, 7,
                           5, 7, 5, 6, 9, 7, 10, 16, 4, 4, 4, 4, 5, 6, 9, 14, 12, 10, 16, 16};
    ASSERT_EQ(Root()->ChildCount(), 40);
    for (int k = 0; k < 40; ++k) {
        SceneObject* c = Root()->Child(k);
        EXPECT_EQ(c->Name(), "Step " + std::to_string(k));
        EXPECT_EQ(c->Get<RawImage>()->texture->Width(), sides[k]) << k;
        EXPECT_EQ(c->localPosition, glm::vec3(0, 100.0f * k, 0));
    }
    // Taken before BiomeGrid runs, because that call replaces the forty steps and child 39 goes
    // with them.
    auto last = Root()->Child(39)->Get<RawImage>()->texture;
    view_->BiomeGrid();
    // The centre of the 5 by 5 grid: (0 + 2) * 5 + (0 + 2) = 12.
    auto origin = Root()->Child(12)->Get<RawImage>()->texture;  // "Chunk 0 0"
    ASSERT_EQ(Root()->Child(12)->Name(), "Chunk 0 0");
    EXPECT_EQ(origin->Pixels(), last->Pixels());
}

}  // namespace
