// The biome tools bound what they make and fail when a write fails (a full disk stands in as /dev/full);
// world-walk shows why the game refused its configuration.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The command goes through the shell, so `arguments` may hold redirections such as "> /dev/full".
// Without GAME_BUILD_DIR the tool is looked for relative to the working directory.
int RunTool(const std::string& tool, const std::string& arguments) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string path = std::string(dir ? dir : "build/default") + "/tools/" + tool + "/" + tool;
    int status = std::system((path + " " + arguments + " 2>/dev/null").c_str());
    // A run that did not exit normally gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BiomeTools, BoundWhatTheyMakeAndFailWhenAWriteFails) {
    TempDir out;
    const std::string dir = out.Path().string();
    EXPECT_EQ(RunTool("biome-png", "1 " + dir + " 64 64 64"), 2);  // inside each limit, far too much in all
    // 100000 by 100000 is 10^10 cells. Code 2 marks a request refused for its size, 1 a write that
    // failed.
    EXPECT_EQ(RunTool("biome-dump", "1 0 0 100000 100000 > /dev/null"), 2);
    EXPECT_EQ(RunTool("biome-dump", "1 0 0 8 8 > /dev/full"), 1);
    // The tool opens grid.png by name, so the link sends its image to the full device.
    std::filesystem::create_symlink("/dev/full", out.Path() / "grid.png");
    EXPECT_EQ(RunTool("biome-png", "1 " + dir), 1);
    // Without this the last run would write to the full device again instead of making a real
    // file.
    std::filesystem::remove(out.Path() / "grid.png");
    EXPECT_EQ(RunTool("biome-png", "1 " + dir + " > /dev/null"), 0);
}

TEST(WorldWalkTool, ARefusedConfigurationShowsTheGamesOwnError) {
    TempDir assets;
    // The edit below is made in a copy, so the real assets stay as they are for other tests.
    std::filesystem::copy(GAME_ASSET_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    const auto runtime = assets.Path() / "GameConfig/LocalConfig/GameRuntimeConfig.json";
    std::ifstream in(runtime);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string field = "\"chunksVisibleInViewDst\": 6";
    const size_t at = text.find(field);
    // If the shipped value or its spacing changes, the test stops here rather than running the
    // tool on an unedited configuration.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, field.size(), "\"chunksVisibleInViewDst\": 40");
    TempDir::WriteTo(runtime, text);

    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string tool = std::string(dir ? dir : "build/default") + "/tools/world-walk/world-walk";
    TempDir out;
    const auto log = out.Path() / "err.txt";
    // RunTool throws stderr away, so the command is built here with stderr sent to a file that can
    // be read back.
    const std::string command =
        tool + " 7 --headless --frames 1 --assets " + assets.Path().string() + " > /dev/null 2> " + log.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err(log);
    const std::string shown((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(shown.find("GameRuntimeConfig.json: field 'chunksVisibleInViewDst': must be at most 10"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("world-walk: the game manager did not start"), std::string::npos) << shown;
}

}  // namespace
