#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "game/TimeUtility.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fills an archive like a late game: a full stash, bag and quick bar, so each save takes a while.
void Fill(ArchiveData& a) {
    GameAttribute attr;
    attr.Attack = {12, 12};
    attr.equipAttribute.Durability = {80, 100};
    auto stacks = [&](std::vector<HoldItem>& group, int n) {
        group.clear();
        for (int i = 0; i < n; ++i) group.push_back(HoldItem(GameUtility::GenerateUniqueId(), attr, 1 + i % 100, i));
    };
    stacks(a._ArchiveWorldData._StashItem, 100);
    stacks(a._ArchivePlayerData._BagItem, 21);
    stacks(a._ArchivePlayerData._InventorySlots, 7);
}

// Sanitizer builds serialise several times slower, so on a memory folder their kills would all land
// before a write: they run fewer rounds on disk, where syncing keeps the write open long enough.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRounds = 40;
constexpr bool kInMemory = false;
constexpr int kMaxDelayUs = 25000;
#else
constexpr int kRounds = 300;
constexpr bool kInMemory = true;
constexpr int kMaxDelayUs = 8000;
#endif

// A child process saves three archives over and over and is killed at a random moment; every time, all
// three must still load whole, each at one of its saved versions.
TEST_F(EngineTest, KilledMidSaveLeavesEveryArchiveWhole) {
    // A kill tests the write-and-rename order, not the disk: memory keeps 300 rounds within seconds.
    TempDir root = kInMemory ? TempDir::InMemory() : TempDir();
    TimeUtility::ntpServerAddresses.clear();
    GameLocalDataManager* manager = GameLocalDataManager::Instance();
    manager->UseStoreRoot(root.Path());
    std::vector<std::shared_ptr<ArchiveData>> archives;
    for (int i = 0; i < 3; ++i) {
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = GameUtility::GenerateUniqueId();
        a->_ArchiveName = "v0";
        Fill(*a);
        manager->CreateArchive(a);
        archives.push_back(a);
    }

    std::mt19937 rng(20240501);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);
    int lastSeen = 0;
    int midWrite = 0;  // rounds whose kill landed while a temporary file was being written
    // Where a kill lands depends on the machine's load; rounds go on (up to five times as many) until
    // at least one has landed mid-write, so a busy machine cannot turn the test into a coin toss.
    for (int round = 0; round < kRounds || (midWrite == 0 && round < 5 * kRounds); ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            for (int version = lastSeen + 1;; ++version) {
                for (auto& a : archives) {
                    a->_ArchiveSeed = version;
                    a->_ArchiveName = "v" + std::to_string(version);
                    a->_ArchivePlayerData._RuneCoin = version;  // the name and the coins must agree
                    manager->SaveArchiveData(a);
                }
                if (version == lastSeen + 1) {
                    char c = 1;
                    (void)!write(ready[1], &c, 1);
                }
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);  // at least one full round is on disk
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const auto& a : archives)
            for (const auto& e : std::filesystem::directory_iterator(root.Path() / "LocalData" / a->_FileName))
                if (e.path().filename().string().rfind("ArchiveData.sav.tmp-", 0) == 0) ++midWrite;
        auto listed = manager->GetAllArchiveData();
        ASSERT_EQ(listed.size(), 3u) << "round " << round;
        int highest = 0;
        for (const auto& a : listed) {
            EXPECT_EQ(a->_ArchiveName, "v" + std::to_string(a->_ArchiveSeed));
            EXPECT_EQ(a->_ArchivePlayerData._RuneCoin, a->_ArchiveSeed);
            EXPECT_GT(a->_ArchiveSeed, lastSeen);
            EXPECT_EQ(a->_ArchiveWorldData._StashItem.size(), 100u);
            EXPECT_EQ(a->_ArchivePlayerData._BagItem.size(), 21u);
            EXPECT_EQ(a->_ArchivePlayerData._InventorySlots.size(), 7u);
            highest = std::max(highest, a->_ArchiveSeed);
        }
        EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
        lastSeen = highest;
    }
    EXPECT_GT(midWrite, 0) << "no kill landed in the middle of a write";
    TimeUtility::ResetSettings();
}

}  // namespace
