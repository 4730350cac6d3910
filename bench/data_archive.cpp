// Saving and listing archives through the save store, against writing and reading the same bytes as one
// plain file in the same run. Network time is excluded: the time-server list is empty.
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "game/TimeUtility.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The random suffix gives each caller a directory of its own, so fixtures built one after another
// or in parallel runs don't see each other's saves. The caller has to remove it.
fs::path ScratchRoot() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("bench-data-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// 100 stash stacks, 21 bag stacks and 7 quick-bar stacks, each with its own attributes.
std::shared_ptr<ArchiveData> FullArchive() {
    auto a = std::make_shared<ArchiveData>();
    // A fresh id on every call, because it names the archive's folder under LocalData; ten calls
    // give ten separate folders.
    a->_FileName = GameUtility::GenerateUniqueId();
    a->_ArchiveName = "基准存档";
    GameAttribute attr;
    attr.Attack = {12, 12};
    attr.Moli = {3, 3};
    attr.equipAttribute.Durability = {80, 100};
    auto fill = [&](std::vector<HoldItem>& g, int n) {
        // The third argument cycles from 1 to 100 (i = 0 gives 1, i = 99 gives 100, i = 100 would
        // give 1 again), and the last is the entry's position in its list.
        for (int i = 0; i < n; ++i) g.push_back(HoldItem(GameUtility::GenerateUniqueId(), attr, 1 + i % 100, i));
    };
    fill(a->_ArchiveWorldData._StashItem, 100);
    fill(a->_ArchivePlayerData._BagItem, 21);
    fill(a->_ArchivePlayerData._InventorySlots, 7);
    for (int i = 0; i < 10; ++i) a->_ArchivePlayerData._CompletedTasks.push_back(GameUtility::GenerateUniqueId());
    return a;
}

// Built anew by each benchmark call. The engine is made before the manager is fetched, and the
// store is pointed at the scratch root before any archive is created. The destructor body deletes
// that root while the engine still exists, since members are destroyed only after it.
struct Fixture {
    Fixture() {
        engine::Log::SetConsole(false);
        engine = std::make_unique<engine::Engine>();
        TimeUtility::ntpServerAddresses.clear();
        root = ScratchRoot();
        manager = GameLocalDataManager::Instance();
        manager->UseStoreRoot(root);
    }
    ~Fixture() {
        // With an error code a failed removal is ignored; the throwing overload would end the
        // process from inside a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::unique_ptr<engine::Engine> engine;
    engine::LogCapture quiet;  // keeps the log lines off the console and out of the timing
    fs::path root;
    GameLocalDataManager* manager = nullptr;
};

void BM_SaveArchive(benchmark::State& state) {
    Fixture f;
    auto archive = FullArchive();
    // Created outside the loop, so each timed pass saves an archive that was already created.
    f.manager->CreateArchive(archive);
    for (auto _ : state) {
        f.manager->SaveArchiveData(archive);
        // Emptied on each pass so captured lines don't pile up over the iterations; this small
        // cost is inside the timing.
        f.quiet.Clear();
    }
    state.counters["bytes"] = static_cast<double>(f.manager->GetFolderSize(archive));
}
BENCHMARK(BM_SaveArchive)->Unit(benchmark::kMillisecond);

// The same bytes written atomically with no record work, and written as one plain file.
void BM_SaveSameBytesAtomic(benchmark::State& state) {
    Fixture f;
    auto archive = FullArchive();
    f.manager->CreateArchive(archive);
    engine::Json file = engine::Json::object();
    file["ArchiveData"] = engine::WriteRecord(*archive);
    // Serialised once before the loop, which leaves only the file write to be timed.
    const std::string bytes = file.dump();
    const fs::path path = f.root / "atomic.sav";
    std::string error;
    for (auto _ : state) engine::WriteFileAtomically(path, bytes, error);
}
BENCHMARK(BM_SaveSameBytesAtomic)->Unit(benchmark::kMillisecond);

void BM_SaveSameBytesPlainFile(benchmark::State& state) {
    Fixture f;
    auto archive = FullArchive();
    engine::Json file = engine::Json::object();
    file["ArchiveData"] = engine::WriteRecord(*archive);
    const std::string bytes = file.dump();
    const fs::path path = f.root / "plain.sav";
    for (auto _ : state) {
        // The stream lives for one pass, so opening, truncating, flushing and closing are all
        // timed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}
BENCHMARK(BM_SaveSameBytesPlainFile)->Unit(benchmark::kMillisecond);

void BM_ListTenArchives(benchmark::State& state) {
    Fixture f;
    for (int i = 0; i < 10; ++i) f.manager->CreateArchive(FullArchive());
    for (auto _ : state) {
        auto list = f.manager->GetAllArchiveData();
        benchmark::DoNotOptimize(list);
        // Ten is exact because the fixture's root starts empty on every call; any other count
        // marks the run as failed.
        if (list.size() != 10) state.SkipWithError("listing lost an archive");
    }
}
BENCHMARK(BM_ListTenArchives)->Unit(benchmark::kMillisecond);

void BM_ReadTenSameFilesPlain(benchmark::State& state) {
    Fixture f;
    std::vector<fs::path> files;
    for (int i = 0; i < 10; ++i) {
        auto a = FullArchive();
        f.manager->CreateArchive(a);
        // Must match the folder and file name the store writes under its root, as these files are
        // opened directly.
        files.push_back(f.root / "LocalData" / a->_FileName / "ArchiveData.sav");
    }
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& p : files) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            total += ss.str().size();
        }
        // Keeps the total observable, so the compiler can't discard the work that produces it.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadTenSameFilesPlain)->Unit(benchmark::kMillisecond);

}  // namespace
