/*
 * Exercises SaveStore on real files under a temporary folder, and the calendar and text
 * conversions of DateTime. The disk tests write through the store or plant raw bytes with TempDir,
 * then compare what the store reports with what the file system shows. The tests of the default
 * root and of local time change environment variables, which belong to the whole process, so they
 * put the old values back at their end.
 */
#include "support/TempDir.h"

#include "engine/app/AppOptions.h"
#include "engine/save/SaveStore.h"
#include "engine/time/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using engine::Json;
using engine::SaveStore;

namespace {

// Binary mode keeps the bytes exact for comparison. A file that can't be opened gives an empty
// string, just like an empty file.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveStore, SavesLoadsAndReplacesWholeFiles) {
    TempDir dir;
    SaveStore store(dir.Path());
    EXPECT_FALSE(store.FileExists("LocalData/a/file.sav"));
    ASSERT_TRUE(store.SaveJson("LocalData/a/file.sav", "K", Json{{"x", 1}}));
    EXPECT_TRUE(store.FileExists("LocalData/a/file.sav"));
    EXPECT_TRUE(store.FolderExists("LocalData/a"));
    EXPECT_TRUE(store.FolderExists("LocalData/a/"));
    EXPECT_FALSE(store.FolderExists("LocalData/a/file.sav"));
    auto loaded = store.LoadJson("LocalData/a/file.sav", "K");
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.value["x"], 1);
    ASSERT_TRUE(store.SaveJson("LocalData/a/file.sav", "K", Json{{"x", 2}}));
    EXPECT_EQ(store.LoadJson("LocalData/a/file.sav", "K").value["x"], 2);
    EXPECT_FALSE(fs::exists(dir.Path() / "LocalData/a/file.sav.tmp"));  // no temporary left behind
    EXPECT_EQ(store.LoadJson("LocalData/a/file.sav", "Other").status, SaveStore::LoadStatus::NoKey);
    EXPECT_EQ(store.LoadJson("LocalData/none.sav", "K").status, SaveStore::LoadStatus::Missing);
    // The root is reported absolute and normalised, so the expected path goes through the same two
    // steps.
    EXPECT_EQ(store.RootPath(), fs::absolute(dir.Path()).lexically_normal().string());
}

TEST(SaveStore, DamagedFilesAreReportedNotTrusted) {
    TempDir dir;
    SaveStore store(dir.Path());
    // Each name serves both as the file name and as the text that the error must contain. The
    // bytes are C strings, so a case can't hold an embedded zero byte.
    const struct {
        const char* name;
        const char* bytes;
        SaveStore::LoadStatus status;
    } cases[] = {
        {"empty", "", SaveStore::LoadStatus::Unreadable},
        {"garbage", "\x01\x02garbage\xff", SaveStore::LoadStatus::Unreadable},
        {"truncated", "{\"K\": {\"x\": 1", SaveStore::LoadStatus::Unreadable},
        {"not an object", "[1, 2]", SaveStore::LoadStatus::Unreadable},
        {"other key", "{\"J\": {}}", SaveStore::LoadStatus::NoKey},
    };
    for (const auto& c : cases) {
        dir.Write(std::string("f/") + c.name, c.bytes);
        auto loaded = store.LoadJson(std::string("f/") + c.name, "K");
        EXPECT_EQ(loaded.status, c.status) << c.name;
        // The error must name the file even for "other key", where the JSON itself is readable.
        EXPECT_NE(loaded.error.find(c.name), std::string::npos) << loaded.error;
        EXPECT_EQ(ReadAll(dir.Path() / "f" / c.name), c.bytes) << "a load never changes the file";
    }
}

TEST(SaveStore, RefusesPathsOutsideItsRoot) {
    TempDir dir;
    // The root sits one level below the temporary folder, so a path that climbs out by one level
    // would land at dir/x.sav, where the check after the loop can see it.
    SaveStore store(dir.Path() / "root");
    // "a/./b.sav" would stay inside the root and is refused all the same: the rule covers the
    // path's parts, not just where it ends up.
    for (const char* bad : {"../x.sav", "LocalData/../../x.sav", "/tmp/x.sav", "a/./b.sav", ""}) {
        EXPECT_FALSE(store.SaveJson(bad, "K", Json::object())) << bad;
        if (*bad) {
            EXPECT_FALSE(store.Resolve(bad).has_value()) << bad;
        }
        EXPECT_EQ(store.LoadJson(bad, "K").status, SaveStore::LoadStatus::Missing) << bad;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "x.sav"));
    // These spellings lead to the root itself or above it; "LocalData/.." steps down and back up
    // to the root. Deleting there would take every save with it.
    EXPECT_FALSE(store.DeleteFolder(""));
    EXPECT_FALSE(store.DeleteFolder("."));
    EXPECT_FALSE(store.DeleteFolder(".."));
    EXPECT_FALSE(store.DeleteFolder("LocalData/.."));
    EXPECT_TRUE(store.ListFolders("..").empty());
}

TEST(SaveStore, FoldersListSizeDeleteAndSetAside) {
    TempDir dir;
    SaveStore store(dir.Path());
    EXPECT_TRUE(store.ListFolders("LocalData").empty());
    // A missing folder gives no value, which keeps it apart from an existing folder of size zero.
    EXPECT_FALSE(store.FolderSize("LocalData").has_value());
    store.SaveJson("LocalData/b/ArchiveData.sav", "K", Json{{"v", std::string(100, 'x')}});
    store.SaveJson("LocalData/a/ArchiveData.sav", "K", Json::object());
    dir.Write("LocalData/a/sub/extra.bin", "12345");
    dir.Write("LocalData/loose.sav", "{}");
    // b was saved before a, so the expected order is by name and not by creation. loose.sav is a
    // file and stays out of the list.
    EXPECT_EQ(store.ListFolders("LocalData"), (std::vector<std::string>{"a", "b"}));
    // The 5 is extra.bin in the subfolder, so the size must include nested files.
    const uint64_t expected = fs::file_size(dir.Path() / "LocalData/a/ArchiveData.sav") + 5;
    EXPECT_EQ(store.FolderSize("LocalData/a/"), expected);
    EXPECT_TRUE(store.DeleteFolder("LocalData/a/"));
    EXPECT_EQ(store.ListFolders("LocalData"), std::vector<std::string>{"b"});
    // A second delete finds nothing and returns false.
    EXPECT_FALSE(store.DeleteFolder("LocalData/a/"));
    auto aside = store.SetAside("LocalData/loose.sav");
    ASSERT_TRUE(aside.has_value());
    EXPECT_FALSE(fs::exists(dir.Path() / "LocalData/loose.sav"));
    EXPECT_EQ(ReadAll(*aside), "{}");
}

TEST(SaveStore, DefaultRootFollowsOptionThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards oldXdg only tells
    // whether the variable was set.
    std::string keepXdg = oldXdg ? oldXdg : "";
    engine::AppOptions options;
    options.saveRoot = "/some/where";
    engine::AppOptions::SetCurrent(options);
    EXPECT_EQ(SaveStore::DefaultRoot("RuneTower"), fs::path("/some/where"));
    // Back to default options, or the explicit root would keep winning over the environment here
    // and in later tests.
    engine::AppOptions::SetCurrent(engine::AppOptions{});
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(SaveStore::DefaultRoot("RuneTower"), fs::path("/xdg/data/RuneTower"));
    // A relative value doesn't count, so the root falls back to the home folder. This needs HOME
    // to be set.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(SaveStore::DefaultRoot("RuneTower"), fs::path(std::getenv("HOME")) / ".local/share/RuneTower");
    if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(DateTime, CivilRoundTripAndStoredText) {
    using engine::DateTime;
    EXPECT_EQ(DateTime::FromUtc(1, 1, 1)->Ticks(), 0);
    EXPECT_EQ(DateTime::FromUtc(1970, 1, 1)->Ticks(), DateTime::UnixEpochTicks);
    // 693,595 days after 0001-01-01, at 864,000,000,000 ticks a day.
    EXPECT_EQ(DateTime::FromUtc(1900, 1, 1)->Ticks(), 599'266'080'000'000'000LL);
    EXPECT_EQ(DateTime::FromUtc(9999, 12, 31, 23, 59, 59, 9'999'999)->Ticks(), DateTime::MaxTicks);
    EXPECT_FALSE(DateTime::FromUtc(2023, 2, 29));
    EXPECT_TRUE(DateTime::FromUtc(2024, 2, 29));
    EXPECT_FALSE(DateTime::FromUtc(2024, 13, 1));
    // The last argument counts ticks of a ten-millionth of a second, so 5 appears as .0000005 in
    // seven-digit text.
    const auto t = *DateTime::FromUtc(2036, 2, 7, 6, 28, 16, 5);
    EXPECT_EQ(t.ToStoredText(), "2036-02-07T06:28:16.0000005Z");
    EXPECT_EQ(DateTime::ParseStoredText(t.ToStoredText()), t);
    EXPECT_EQ(DateTime::ParseStoredText("2024-05-01T12:00:00Z"), DateTime::FromUtc(2024, 5, 1, 12));
    // Fraction digits count from the left: .5 is 5,000,000 ticks, not 5.
    EXPECT_EQ(DateTime::ParseStoredText("2024-05-01T12:00:00.5Z"), DateTime::FromUtc(2024, 5, 1, 12, 0, 0, 5'000'000));
    // In turn: empty, no time, no zone mark, an offset in place of Z, a day that doesn't exist,
    // eight fraction digits and a non-digit in the year.
    for (const char* bad : {"", "2024-05-01", "2024-05-01T12:00:00", "2024-05-01T12:00:00+08:00", "2024-02-30T00:00:00Z",
                            "2024-05-01T12:00:00.12345678Z", "x024-05-01T12:00:00Z"})
        EXPECT_FALSE(DateTime::ParseStoredText(bad)) << bad;
    for (int64_t ticks : {int64_t(0), int64_t(1), int64_t(637'000'000'000'000'000), DateTime::MaxTicks}) {
        DateTime d(ticks);
        EXPECT_EQ(DateTime::ParseStoredText(d.ToStoredText())->Ticks(), ticks);
    }
}

TEST(DateTime, LocalTextFollowsTheZone) {
    using engine::DateTime;
    const char* oldTz = std::getenv("TZ");
    std::string keep = oldTz ? oldTz : "";
    const auto t = *DateTime::FromUtc(2024, 5, 1, 20, 34, 56);
    setenv("TZ", "UTC", 1);
    // The C library picks up a changed TZ through tzset, so it follows each change, the final
    // restore included.
    tzset();
    EXPECT_EQ(t.ToLocalText(), "2024/5/1 20:34:56");
    // POSIX counts the offset westward, so CST-8 is eight hours ahead of UTC and 20:34:56 becomes
    // 04:34:56 on the next day.
    setenv("TZ", "CST-8", 1);  // POSIX form: no zone files needed
    tzset();
    EXPECT_EQ(t.ToLocalText(), "2024/5/2 04:34:56");
    EXPECT_EQ(t.ToLocalDate(), "2024-05-02");
    EXPECT_EQ(t.ToStoredText(), "2024-05-01T20:34:56.0000000Z");  // the stored instant is unchanged
    if (oldTz) setenv("TZ", keep.c_str(), 1); else unsetenv("TZ");
    tzset();
}

}  // namespace
