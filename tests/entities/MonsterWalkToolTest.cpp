// world-walk --monsters: the real spawner tops the level up on the tool's cycle and the lines count them.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

int RunWorldWalk(const std::string& arguments, std::string* out = nullptr) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string path = std::string(dir ? dir : "build/default") + "/tools/world-walk/world-walk";
    TempDir tmp;
    const std::string file = (tmp.Path() / "out.txt").string();
    const int status = std::system((path + " " + arguments + " > " + file + " 2>&1").c_str());
    if (out != nullptr) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        *out = ss.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MonsterWalkTool, SpawnsOnItsCycleAndRejectsABadOne) {
    std::string out;
    ASSERT_EQ(RunWorldWalk("7 --headless --monsters --cycle 0.25 --speed 0 --frames 240", &out), 0) << out;
    // Four seconds at four cycles a second: the last line counts a dozen or so, all on their feet.
    const std::regex line(R"(\| monsters (\d+) \()");
    std::string last;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        last = (*it)[1];
    ASSERT_FALSE(last.empty()) << out;
    EXPECT_GE(std::stoi(last), 8) << out;
    EXPECT_LE(std::stoi(last), 16) << out;

    EXPECT_EQ(RunWorldWalk("7 --headless --monsters --cycle 0"), 2);
    EXPECT_EQ(RunWorldWalk("7 --headless --chase-screenshot"), 2);
}

// The walking player gets past the trunks and rocks of the first level instead of standing at the first
// one; a fight screenshot asked for and never taken fails the walk, saying why.
TEST(MonsterWalkTool, TheWalkGoesRoundWhatStandsInItsWayAndMissingShotsFail) {
    std::string out;
    // Seeds whose straight line runs into a trunk early on.
    for (const char* seed : {"11", "23"}) {
        SCOPED_TRACE(seed);
        ASSERT_EQ(RunWorldWalk(std::string(seed) + " --headless --monsters --frames 1200", &out), 0) << out;
        // 20 s at 6 units a second outwards along +x from 0; walking round things costs some of it,
        // standing at a trunk nearly all.
        const std::regex line(R"(x=\s*(-?[0-9.]+) stored)");
        std::string last;
        for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) last = (*it)[1];
        ASSERT_FALSE(last.empty()) << out;
        EXPECT_GE(std::stof(last), 60.0f) << out;
    }

    // Two frames: nothing chases or strikes yet.
    TempDir tmp;
    const std::string shot = (tmp.Path() / "chase.png").string();
    EXPECT_EQ(RunWorldWalk("7 --headless --monsters --frames 2 --chase-screenshot " + shot, &out), 1) << out;
    EXPECT_NE(out.find("no chase screenshot"), std::string::npos) << out;
    EXPECT_EQ(RunWorldWalk("7 --headless --monsters --frames 2 --attack-screenshot " + shot, &out), 1) << out;
    EXPECT_NE(out.find("no attack screenshot"), std::string::npos) << out;
}

// The scripted route ends with three bare-handed strikes on the nearest tree: they must land and gather.
TEST(PlayerWalkTool, BareHandedStrikesGatherFromATree) {
    std::string out;
    ASSERT_EQ(RunWorldWalk("7 --headless --player --route --frames 1500", &out), 0) << out;
    const std::regex line(R"(route: the tree's gathering progress is ([0-9.]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    EXPECT_GT(std::stof(m[1]), 0.0f) << out;
}

}  // namespace
