// The biome view's development scene loads by name and its buttons start the view.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

#include <sys/wait.h>

#include <cstdlib>

namespace {

TEST_F(EngineTest, BiomeTestSceneDrawsTheGridAndItsButtonsSwitchViews) {
    ASSERT_TRUE(E().Scenes().LoadNow("BiomeTest"));
    Frames(2);
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
    engine::SceneObject* root = E().FindObject("BiomeTestRoot");
    ASSERT_NE(root, nullptr);
    engine::SceneObject* images = root->FindChild("Background/Images");
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->ChildCount(), 25);  // the grid, drawn when the scene starts
    root->FindChild("Background/btn_AllStep")->Get<engine::Button>()->Click();
    EXPECT_EQ(images->ChildCount(), 40);
    root->FindChild("Background/btn_Grid")->Get<engine::Button>()->Click();
    EXPECT_EQ(images->ChildCount(), 25);
}

}  // namespace

namespace {

int RunGame(const std::string& arguments) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string game = std::string(dir ? dir : "build/default") + "/game";
    int status = std::system((game + " --headless --frames 2 " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameExecutable, LoadsASceneByNameAndFailsAHeadlessStartWithErrors) {
    TempDir saves;
    const std::string root = " --save-root " + saves.Path().string();
    EXPECT_EQ(RunGame("--scene BiomeTest" + root), 0);
    EXPECT_EQ(RunGame("--scene NoSuchScene" + root), 1);
    EXPECT_EQ(RunGame("--scene" + root), 2);  // "--save-root" taken as the name, then a stray path
}

}  // namespace
