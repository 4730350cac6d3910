// Starts the real game executable in a window under Xvfb, runs frames, and checks the screenshot shows
// something drawn and the log holds the start-up with no error.
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(GameWindowSmoke, StartsDrawsAndQuitsCleanly) {
    const char* build = std::getenv("GAME_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "run through ctest";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto shot = dir.Path() / "shot.png";
    auto log = dir.Path() / "game.log";
    // SDL's D-Bus and Mesa keep process-lifetime allocations, so a sanitizer build checks no leaks here.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(build) + "/game --frames 30 --screenshot " +
                      shot.string() + " --log " + log.string() + " --save-root " + dir.Path().string() +
                      " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(log);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    // Not blank: more than one colour on screen.
    int distinct = 0;
    for (int i = 3; i < w * h * 3 && distinct == 0; i += 3)
        if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2]) distinct = 1;
    stbi_image_free(pixels);
    EXPECT_EQ(distinct, 1);
    std::string text = ReadAll(log);
    EXPECT_NE(text.find("Scene loaded: Bootstrap"), std::string::npos) << text;
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

// Closing the window (SDL turns SIGTERM into the same quit event) saves the current archive on the way out.
TEST(GameWindowSmoke, ClosingTheWindowSavesTheCurrentArchive) {
    const char* build = std::getenv("GAME_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "run through ctest";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    const auto log = dir.Path() / "game.log";
    const auto pidFile = dir.Path() / "pid";
    const std::string game = "ASAN_OPTIONS=detect_leaks=0 " + std::string(build) + "/game --save-root " +
                             dir.Path().string() + " --archive 存档 --log " + log.string();
    const std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' sh -c '" + game + " & echo $! > " +
                            pidFile.string() + "; wait' >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Slow machines take their time: wait for the tower, then for the process, with generous caps.
    auto waitFor = [](auto done, int seconds) {
        for (int i = 0; i < seconds * 10 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return ReadAll(log).find("Will Open TowerPopupUIView") != std::string::npos; }, 120))
        << ReadAll(log);
    pid_t pid = 0;
    ASSERT_TRUE(waitFor([&] { return (std::ifstream(pidFile) >> pid) && pid > 0; }, 10));
    ASSERT_EQ(ReadAll(log).find("保存当前存档数据完成"), std::string::npos) << "saved before the close";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return kill(pid, 0) != 0; }, 120)) << "still running after the close";
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("保存存档存档数据完成"), std::string::npos) << text;
    EXPECT_NE(text.find("保存当前存档数据完成"), std::string::npos) << text;
}

}  // namespace
