// Prints the biome codes of an area, for checking worlds by eye or against other runs.
//   biome-dump SEED X Y W H [SCALE]   the final codes, one line per row (y = Y + line)
//   biome-dump --steps SEED X Y W H   every layer output of the run, one per line: length, values
#include "world/BiomeGenerator.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ParseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: biome-dump SEED X Y W H [SCALE]\n"
                 "       biome-dump --steps SEED X Y W H\n");
    return 2;
}

void PrintRow(const int32_t* values, size_t count, std::string& line) {
    line.clear();
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) line += ' ';
        line += std::to_string(values[k]);
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

// A failed write (a full disk, a closed pipe) is a failure of the run.
int Finish() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "biome-dump: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool steps = !args.empty() && args[0] == "--steps";
    if (steps) args.erase(args.begin());
    if (args.size() != 5 && !(args.size() == 6 && !steps)) return Usage();

    int32_t v[6] = {0, 0, 0, 0, 0, 1};
    for (size_t k = 0; k < args.size(); ++k) {
        if (!ParseInt(args[k], v[k])) {
            std::fprintf(stderr, "biome-dump: not a whole number: %.*s\n", static_cast<int>(args[k].size()), args[k].data());
            return 2;
        }
    }
    const int32_t seed = v[0], x = v[1], y = v[2], w = v[3], h = v[4], scale = v[5];

    // The codes and their text are held whole; bound them before generating.
    constexpr int64_t kMaxCodes = int64_t{1} << 24;
    if (w > 0 && h > 0 && scale > 0 && int64_t{w} * h * scale * scale > kMaxCodes) {
        std::fprintf(stderr, "biome-dump: W x H x SCALE^2 must be at most %lld codes\n",
                     static_cast<long long>(kMaxCodes));
        return 2;
    }

    BiomeGenerator generator;
    const std::vector<int32_t> codes = generator.GenBiomesScale(x, y, w, h, seed, scale);
    if (codes.empty()) return 1;  // the generator has logged why

    std::string line;
    if (steps) {
        for (const IntArray& step : generator.stepBiome) {
            line = std::to_string(step.size());
            for (int32_t value : step) {
                line += ' ';
                line += std::to_string(value);
            }
            line += '\n';
            std::fputs(line.c_str(), stdout);
        }
        return Finish();
    }
    const size_t width = static_cast<size_t>(w) * static_cast<size_t>(scale);
    for (size_t row = 0; row * width < codes.size(); ++row) PrintRow(codes.data() + row * width, width, line);
    return Finish();
}
