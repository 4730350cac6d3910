// The biome tools bound what they make and fail when a write fails (a full disk stands in as /dev/full).
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunTool(const std::string& tool, const std::string& arguments) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string path = std::string(dir ? dir : "build/default") + "/tools/" + tool + "/" + tool;
    int status = std::system((path + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BiomeTools, BoundWhatTheyMakeAndFailWhenAWriteFails) {
    TempDir out;
    const std::string dir = out.Path().string();
    EXPECT_EQ(RunTool("biome-png", "1 " + dir + " 64 64 64"), 2);  // inside each limit, far too much in all
    EXPECT_EQ(RunTool("biome-dump", "1 0 0 100000 100000 > /dev/null"), 2);
    EXPECT_EQ(RunTool("biome-dump", "1 0 0 8 8 > /dev/full"), 1);
    std::filesystem::create_symlink("/dev/full", out.Path() / "grid.png");
    EXPECT_EQ(RunTool("biome-png", "1 " + dir), 1);
    std::filesystem::remove(out.Path() / "grid.png");
    EXPECT_EQ(RunTool("biome-png", "1 " + dir + " > /dev/null"), 0);
}

}  // namespace
