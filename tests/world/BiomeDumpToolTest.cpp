// The biome-dump tool prints exactly what the generator computes.
#include "world/BiomeGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs the built biome-dump program as a child process and compares what it prints with
// BiomeGenerator called directly. RunTool delivers the exit code and standard output, and Lines
// turns that text into rows of integers. The exit code is checked before the rows, so a tool that
// did not run is not mistaken for wrong output. Without GAME_BUILD_DIR the tool is looked up
// relative to the working directory.
struct RunResult {
    int exitCode = -1;
    std::string out;
};

RunResult RunTool(const std::string& arguments) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    const std::string tool = std::string(dir ? dir : "build/default") + "/tools/biome-dump/biome-dump";
    RunResult result;
    FILE* pipe = popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    // pclose returns a wait status that has to be unpacked. Death by a signal becomes -1, and a
    // tool the shell cannot find gives 127.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A blank line yields an empty row, so the row count always matches the text. Reading a row stops
// at the first field that is not an integer.
std::vector<std::vector<int32_t>> Lines(const std::string& text) {
    std::vector<std::vector<int32_t>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<int32_t> values;
        int32_t v;
        while (fields >> v) values.push_back(v);
        lines.push_back(values);
    }
    return lines;
}

TEST(BiomeDumpTool, PrintsTheFinalCodesRowByRow) {
    const struct {
        const char* args;
        int32_t seed, x, y, w, h, scale;
    } cases[] = {
        {"5 -20 7 6 3", 5, -20, 7, 6, 3, 1},
        {"-77 100 -300 4 5 2", -77, 100, -300, 4, 5, 2},
    };
    for (const auto& c : cases) {
        const RunResult run = RunTool(c.args);
        ASSERT_EQ(run.exitCode, 0) << c.args;
        BiomeGenerator g;
        const std::vector<int32_t> codes = g.GenBiomesScale(c.x, c.y, c.w, c.h, c.seed, c.scale);
        const auto lines = Lines(run.out);
        // Scaling multiplies both sides: 4 by 5 at scale 2 gives 10 lines of 8 codes, and line i
        // holds codes i × 8 up to i × 8 + 7.
        const int32_t width = c.w * c.scale;
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.h * c.scale)) << c.args;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], std::vector<int32_t>(codes.begin() + i * width, codes.begin() + (i + 1) * width))
                << c.args << " line " << i;
    }
}

TEST(BiomeDumpTool, PrintsEveryStepWithItsLength) {
    const RunResult run = RunTool("--steps 9 -16 32 16 16");
    ASSERT_EQ(run.exitCode, 0);
    BiomeGenerator g;
    g.GenBiomes(-16, 32, 16, 16, 9);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), g.stepBiome.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        // Each printed line starts with the length of the step, followed by its values.
        std::vector<int32_t> expected = {static_cast<int32_t>(g.stepBiome[k].size())};
        for (int32_t v : g.stepBiome[k]) expected.push_back(v);
        EXPECT_EQ(lines[k], expected) << "step " << k;
    }
}

TEST(BiomeDumpTool, RefusesBadArguments) {
    // Exit code 2 stands for arguments of the wrong number or form, 1 for well-formed numbers with
    // a zero width or scale.
    const struct {
        const char* args;
        int exitCode;
    } cases[] = {
        {"", 2}, {"1 2 3 4", 2}, {"1 2 3 4 x", 2}, {"--steps 1 0 0 4 4 2", 2}, {"1 0 0 0 4", 1}, {"1 0 0 4 4 0", 1},
    };
    for (const auto& c : cases) {
        const RunResult run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
}

}  // namespace
