// Answers path queries on a grid given as text, through the game's navigation group and search:
//   nav-path [--tag-logs] [FILE]      nav-path --bench FILE
// Input (standard input without FILE):
//   W H
//   H lines of exactly W characters: '.' walkable, '#' blocked (row r, column c: key (c, r), corner (0.5c, 0, 0.5r))
//   sx sz tx tz                       one query per line, scene x and z of start and target
// Blank lines are skipped. Each query prints `null`, or the node count followed by `gridX,gridY` of each node.
// Standard error gets the search's log lines and nothing else; --tag-logs prefixes each with the query
// number. --bench times the queries with logging off, then the same queries with the plain search of the
// tests (each the fastest of five rounds), checks that both give the same paths, and prints
//   `total T ms, expansions E, X expansions/s`
//   `plain T ms, expansions E, X expansions/s`
//   `speed-up S, paths identical` (or `paths differ at query N`, exit 1).
// Bad input: exit 2 with `nav-path: line N: ...` on standard error, before any query runs.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "navigation/NavigationGroup.h"
#include "navigation/NavigationPathfinding.h"
#include "../../tests/support/LiteralPathfinding.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// At the limit a grid has 4096 * 4096 = 16,777,216 cells, and one node is allocated for each.
constexpr int kMaxSide = 4096;
// The message for a bad query in Parse spells this limit out as 1e8, so change both together.
constexpr double kMaxCoordinate = 1e8;

// Parse fills in x and z only; y stays 0, the height at which the grid nodes are placed.
struct Query {
    glm::vec3 start, target;
};

// Once Parse returns, rows holds exactly height strings of width characters, so main indexes it
// without checks. The query list may be empty.
struct Input {
    int width = 0, height = 0;
    std::vector<std::string> rows;
    std::vector<Query> queries;
};

// Thrown by Parse and caught in main, which prints it and exits with 2. Lines count from 1 and
// include blank ones.
struct BadInput {
    int line;
    std::string what;
};

// The views point into the caller's line, so they are valid only until that string changes or goes
// away.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i equal to from, and this test keeps them from adding an empty
        // token.
        if (i > from) out.push_back(line.substr(from, i - from));
    }
    return out;
}

// The whole token must be consumed, so "12x" fails, as does a number too large for int. v may
// already be overwritten when the result is false.
bool ParseInt(std::string_view t, int& v) {
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size();
}

bool ParseCoordinate(std::string_view t, float& v) {
    double d = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which is why the finite check is needed besides the
    // range check.
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return false;
    // Narrowing to float rounds large values: 16777217 becomes 16777216.
    v = static_cast<float>(d);
    return true;
}

// Reads in three stages, header, then rows, then queries. The stage follows from the header flag
// and the number of rows so far, so a line is judged by its place and not by its look.
Input Parse(std::istream& in) {
    Input input;
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of Windows line ends, which would make each grid row
        // one character too long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty()) continue;
        if (!header) {
            if (tokens.size() != 2 || !ParseInt(tokens[0], input.width) || !ParseInt(tokens[1], input.height))
                throw BadInput{number, "expected the grid size 'W H'"};
            if (input.width < 1 || input.height < 1 || input.width > kMaxSide || input.height > kMaxSide)
                throw BadInput{number, "grid size must be 1 to " + std::to_string(kMaxSide) + " on each side"};
            header = true;
        } else if (static_cast<int>(input.rows.size()) < input.height) {
            // Tests the raw line instead of its tokens, so a space before or after the cells is an
            // error too.
            if (static_cast<int>(line.size()) != input.width || line.find_first_not_of(".#") != std::string::npos)
                throw BadInput{number, "expected a row of exactly " + std::to_string(input.width) + " '.' or '#'"};
            input.rows.push_back(line);
        } else {
            Query q{};
            if (tokens.size() != 4 || !ParseCoordinate(tokens[0], q.start.x) || !ParseCoordinate(tokens[1], q.start.z) ||
                !ParseCoordinate(tokens[2], q.target.x) || !ParseCoordinate(tokens[3], q.target.z))
                throw BadInput{number, "expected a query 'sx sz tx tz' of finite numbers of at most 1e8"};
            input.queries.push_back(q);
        }
    }
    if (!header) throw BadInput{number + 1, "expected the grid size 'W H'"};
    if (static_cast<int>(input.rows.size()) < input.height)
        throw BadInput{number + 1, "expected " + std::to_string(input.height) + " grid rows, got " +
                                       std::to_string(input.rows.size())};
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    bool tagLogs = false, bench = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--tag-logs") tagLogs = true;
        else if (a == "--bench") bench = true;
        else if (file.empty() && (a.empty() || a[0] != '-')) file = argv[i];
        else {
            std::fprintf(stderr, "usage: nav-path [--tag-logs] [FILE] | nav-path --bench FILE\n");
            return 2;
        }
    }
    if (bench && file.empty()) {
        std::fprintf(stderr, "usage: nav-path --bench FILE\n");
        return 2;
    }

    Input input;
    try {
        if (file.empty()) {
            input = Parse(std::cin);
        } else {
            std::ifstream in(file);
            if (!in) {
                std::fprintf(stderr, "nav-path: cannot read %s\n", file.c_str());
                return 2;
            }
            input = Parse(in);
        }
    } catch (const BadInput& e) {
        std::fprintf(stderr, "nav-path: line %d: %s\n", e.line, e.what.c_str());
        return 2;
    }

    engine::Log::SetConsole(false);
    engine::Engine engine;
    NavigationGroup* group = engine.CreateObject("TerrainManager")->Add<NavigationGroup>();
    auto* generator = engine.CreateObject("Grid")->Add<NavigationGenerator>();
    for (int r = 0; r < input.height; ++r)
        for (int c = 0; c < input.width; ++c)
            generator->grids.Set({c, r}, input.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '.');
    group->AddChunkNavigationGrid({0, 0}, *generator);
    NavigationGrids& grids = *group->grids;

    if (bench) {
        auto report = [](const char* what, double ms, long long expansions) {
            std::printf("%s %.3f ms, expansions %lld, %.0f expansions/s\n", what, ms, expansions,
                        ms > 0 ? static_cast<double>(expansions) / (ms / 1000.0) : 0.0);
        };
        // Each search answers every query in each of a few rounds; the fastest round counts, so neither
        // is charged for a cold cache or a busy machine.
        constexpr int kRounds = 5;
        auto timed = [](auto&& run) {
            double best = 0.0;
            for (int round = 0; round < kRounds; ++round) {
                const auto t0 = std::chrono::steady_clock::now();
                run(round);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (round == 0 || ms < best) best = ms;
            }
            return best;
        };
        std::lock_guard lock(grids.lock);
        std::vector<std::optional<NavigationPath>> fast(input.queries.size());
        long long expansions = 0;
        const double ms = timed([&](int round) {
            for (size_t i = 0; i < input.queries.size(); ++i) {
                fast[i] = NavigationPathfinding::FindPath(input.queries[i].start, input.queries[i].target, &grids, false, 0.5f);
                if (round == 0) expansions += NavigationPathfinding::LastExpansionCount();
            }
        });
        report("total", ms, expansions);

        literal::Grid copy = literal::Copy(grids);
        long long plainExpansions = 0;
        size_t differs = 0;
        NavigationPath path;
        const double plainMs = timed([&](int round) {
            for (size_t i = 0; i < input.queries.size(); ++i) {
                int n = 0;
                const bool ok = literal::FindPath(input.queries[i].start, input.queries[i].target, copy, path, n, false);
                if (round != 0) continue;
                plainExpansions += n;
                if (differs == 0 && (ok != fast[i].has_value() || (ok && path != *fast[i]))) differs = i + 1;
            }
        });
        report("plain", plainMs, plainExpansions);
        if (differs != 0) {
            std::printf("paths differ at query %zu\n", differs);
            return 1;
        }
        if (plainExpansions != expansions) {
            std::printf("expansions differ: %lld against %lld\n", expansions, plainExpansions);
            return 1;
        }
        std::printf("speed-up %.1f, paths identical\n", ms > 0 ? plainMs / ms : 0.0);
        return 0;
    }

    std::string out;
    for (size_t i = 0; i < input.queries.size(); ++i) {
        const Query& q = input.queries[i];
        std::optional<NavigationPath> path;
        std::vector<std::string> logs;
        {
            engine::LogCapture capture;
            std::lock_guard lock(grids.lock);
            path = NavigationPathfinding::FindPath(q.start, q.target, &grids, false, 0.5f);
            for (const engine::LogLine& l : capture.Lines()) logs.push_back(l.text);
        }
        if (!path) {
            out = "null";
        } else {
            out = std::to_string(path->size());
            for (const auto& n : *path) out += " " + std::to_string(n.gridX) + "," + std::to_string(n.gridY);
        }
        std::printf("%s\n", out.c_str());
        for (const std::string& l : logs) {
            if (tagLogs) std::fprintf(stderr, "%zu: %s\n", i + 1, l.c_str());
            else std::fprintf(stderr, "%s\n", l.c_str());
        }
    }
    return 0;
}
