// Network time against a time server of our own on 127.0.0.1, and the date and duration helpers.
#include "engine/core/Log.h"
#include "engine/net/UdpSocket.h"
#include "game/TimeUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>

using engine::DateTime;

namespace {

// 2024-05-01 12:00:00 UTC in NTP seconds.
constexpr uint32_t kSeconds = 3'923'553'600u;

// Writes the most significant byte first, the byte order NTP uses on the wire, whatever the host's
// own order is. kSeconds is 0xE9DCAD40, so it goes out as E9 DC AD 40.
void PutBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The defaults make a reply the client accepts, so a test overrides just the one field it wants to
// spoil. The default fraction 0x80000000 is half of 2^32, which is half a second.
std::vector<uint8_t> Reply(int mode = 4, int stratum = 2, uint32_t seconds = kSeconds, uint32_t fraction = 0x80000000u,
                           size_t size = 48) {
    // At least 48 bytes are allocated even for a shorter reply, because the timestamp writes below
    // reach byte 47. The final resize then cuts the buffer down: a size of 47 loses the last
    // fraction byte.
    std::vector<uint8_t> r(std::max<size_t>(size, 48), 0);
    // Leap indicator in the top two bits, version in the next three, mode in the low three. With
    // mode 4 the byte is 0x24.
    r[0] = uint8_t((0 << 6) | (4 << 3) | mode);
    r[1] = uint8_t(stratum);
    PutBigEndian(r.data() + 40, seconds);
    PutBigEndian(r.data() + 44, fraction);
    r.resize(size);
    return r;
}

// A time server on 127.0.0.1 that answers each request with whatever `answer` makes of it (nothing: silence).
class FakeTimeServer {
public:
    using Answer = std::function<std::vector<uint8_t>(const uint8_t* request, size_t size)>;
    explicit FakeTimeServer(Answer answer, bool replyFromOtherPort = false)
        : answer_(std::move(answer)), otherPort_(replyFromOtherPort) {
        // Port 0 lets the system pick a free port, so several servers can run side by side.
        // Address() reads the chosen port back.
        socket_.Open(AF_INET);
        socket_.Bind("127.0.0.1", 0);
        // The timeout bounds how long the thread can sit in Receive before it looks at stop_
        // again, and so how long the destructor waits.
        socket_.SetReceiveTimeout(50);
        other_.Open(AF_INET);
        other_.Bind("127.0.0.1", 0);
        // Started last, once both sockets are bound, since Run uses them at once.
        thread_ = std::thread([this] { Run(); });
    }
    // The join has to come before the members go away: the thread still uses the sockets, the
    // mutex and answer_ until Run returns.
    ~FakeTimeServer() {
        stop_ = true;
        thread_.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(socket_.LocalPort()); }
    int Requests() const { return requests_; }
    // A copy taken under the lock: the server thread writes it while a test reads it.
    std::vector<uint8_t> LastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    void Run() {
        while (!stop_) {
            uint8_t buf[512];
            engine::NetAddress from;
            long n = socket_.Receive(buf, sizeof buf, &from);
            // A timeout ends up here too, which brings the loop back to the stop_ check.
            if (n < 0) continue;
            {
                std::lock_guard lock(mutex_);
                lastRequest_.assign(buf, buf + n);
            }
            // The request is stored and counted before the reply is sent. A test that already
            // holds the answer therefore sees this request in both Requests() and LastRequest().
            ++requests_;
            auto reply = answer_(buf, static_cast<size_t>(n));
            // Replying through other_ gives the datagram the same address but another source port,
            // while the content stays valid.
            if (!reply.empty()) (otherPort_ ? other_ : socket_).SendTo(reply.data(), reply.size(), from);
        }
    }
    // Called on the server thread, so anything a test's lambda captures by reference must outlive
    // the server.
    Answer answer_;
    bool otherPort_;
    // Mutable so that the const LastRequest() can lock it.
    mutable std::mutex mutex_;
    std::vector<uint8_t> lastRequest_;
    engine::UdpSocket socket_, other_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class NetworkTimeTest : public ::testing::Test {
protected:
    NetworkTimeTest() { engine::Log::SetConsole(false); }
    ~NetworkTimeTest() override {
        // The server list and port are static settings that tests overwrite. Without this reset
        // they would leak into the next test.
        TimeUtility::ResetSettings();
        engine::Log::SetConsole(true);
    }
    engine::LogCapture log_;
};

// The last argument counts ticks of 100 ns: 5,000,000 of them are the half second that Reply's
// default fraction encodes.
const DateTime kExpected = *DateTime::FromUtc(2024, 5, 1, 12, 0, 0, 5'000'000);

TEST_F(NetworkTimeTest, GoodReplyGivesTheServersTime) {
    FakeTimeServer server([](const uint8_t*, size_t) { return Reply(); });
    DateTime t = TimeUtility::GetNetworkTime(server.Address(), 500);
    EXPECT_EQ(t, kExpected);
    const std::vector<uint8_t> request = server.LastRequest();
    ASSERT_EQ(request.size(), 48u);
    // 0x1B is 00 011 011 in binary: leap 0, version 3, mode 3 (client).
    EXPECT_EQ(request[0], 0x1B);
    for (size_t i = 1; i < 48; ++i) EXPECT_EQ(request[i], 0) << i;
    // A longer reply (extension fields) is read too.
    FakeTimeServer longer([](const uint8_t*, size_t) { return Reply(4, 1, kSeconds, 0x80000000u, 68); });
    EXPECT_EQ(TimeUtility::GetNetworkTime(longer.Address(), 500), kExpected);
}

// Each case spoils one property of a good reply. The query must then give the minimum time and log
// exactly one warning that names the reason.
TEST_F(NetworkTimeTest, BadRepliesFailThatServer) {
    const struct {
        const char* what;
        std::vector<uint8_t> reply;
        const char* reason;
    } cases[] = {
        {"short", Reply(4, 2, kSeconds, 0, 47), "47 bytes"},
        {"client mode", Reply(3), "mode 3"},
        {"broadcast mode", Reply(5), "mode 5"},
        {"unsynchronised", Reply(4, 0), "stratum 0"},
        {"stratum 16", Reply(4, 16), "stratum 16"},
        {"zero timestamp", Reply(4, 2, 0, 0), "transmit time"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because the count of one warning below is per query.
        log_.Clear();
        FakeTimeServer server([&](const uint8_t*, size_t) { return c.reply; });
        EXPECT_TRUE(TimeUtility::GetNetworkTime(server.Address(), 300).IsMin()) << c.what;
        EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty()) << c.what;
        auto errors = log_.Texts(engine::LogLevel::Warning);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(errors[0].rfind("获取网络时间失败: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST_F(NetworkTimeTest, SilenceAndStrangersTimeOut) {
    FakeTimeServer silent([](const uint8_t*, size_t) { return std::vector<uint8_t>{}; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(TimeUtility::GetNetworkTime(silent.Address(), 200).IsMin());
    // The bound is 10 ms under the requested 200 ms, which leaves room for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    // One request means the client does not ask again within its timeout.
    EXPECT_EQ(silent.Requests(), 1);
    // A reply from another port than the one asked is not the server's.
    FakeTimeServer stranger([](const uint8_t*, size_t) { return Reply(); }, true);
    EXPECT_TRUE(TimeUtility::GetNetworkTime(stranger.Address(), 200).IsMin());
    // A port out of range, an empty port, a port with trailing letters, an empty host and an IPv6
    // address. The last is taken whole as a host, as the logged [::1]:123 below shows.
    for (const char* bad : {"127.0.0.1:99999", "127.0.0.1:", "127.0.0.1:12a", ":123", "::1"})
        EXPECT_TRUE(TimeUtility::GetNetworkTime(bad, 100).IsMin()) << bad;
    // One warning for the silent server, one for the stranger and five for the malformed or
    // unsupported addresses.
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning).size(), 7u);
    // One line per server: the message, then the server it came from.
    EXPECT_TRUE(log_.Contains("获取网络时间失败: first address [::1]:123 is not IPv4（时间服务器：::1）"));
}

TEST_F(NetworkTimeTest, WalkStopsAtTheFirstGoodServer) {
    FakeTimeServer silent([](const uint8_t*, size_t) { return std::vector<uint8_t>{}; });
    FakeTimeServer wrong([](const uint8_t*, size_t) { return Reply(3); });
    FakeTimeServer good([](const uint8_t*, size_t) { return Reply(); });
    FakeTimeServer later([](const uint8_t*, size_t) { return Reply(); });
    // Order matters: a timeout and a rejected reply come before the good server, which accounts
    // for the two warnings, and the server after it must see no request.
    TimeUtility::ntpServerAddresses = {silent.Address(), wrong.Address(), good.Address(), later.Address()};
    DateTime t = TimeUtility::GetNetworkTimePool(150);
    EXPECT_EQ(t, kExpected);
    EXPECT_EQ(later.Requests(), 0);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(log_.Contains("获取网络时间：" + kExpected.ToLocalText()));
}

TEST_F(NetworkTimeTest, PortSettingAppliesToBareHosts) {
    FakeTimeServer good([](const uint8_t*, size_t) { return Reply(); });
    // Takes the digits after the colon, so the bare host below can reach the server only through
    // the ntpPort setting.
    TimeUtility::ntpPort = std::stoi(good.Address().substr(good.Address().find(':') + 1));
    TimeUtility::ntpServerAddresses = {"127.0.0.1"};
    EXPECT_EQ(TimeUtility::GetNetworkTimePool(300), kExpected);
}

TEST_F(NetworkTimeTest, EveryServerFailingFallsBackToTheSystemClock) {
    FakeTimeServer silent([](const uint8_t*, size_t) { return std::vector<uint8_t>{}; });
    // The same address eleven times: repeated entries are each asked, as the request count at the
    // end confirms.
    TimeUtility::ntpServerAddresses.assign(11, silent.Address());
    DateTime before = DateTime::UtcNow();
    DateTime t = TimeUtility::GetNetworkTimePool(50);
    // Reading the system clock before and after the call brackets the fallback time without
    // needing an exact value.
    EXPECT_GE(t, before);
    EXPECT_LE(t, DateTime::UtcNow());
    // Offline is not an error: one warning per server, nothing at error level (a headless start-up that
    // logs an error fails).
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
    const auto warnings = log_.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 11u);
    for (const auto& line : warnings) EXPECT_EQ(line.rfind("获取网络时间失败: ", 0), 0u) << line;
    int systemLines = 0;
    for (const auto& line : log_.Texts(engine::LogLevel::Info)) systemLines += line.rfind("获取系统时间：", 0) == 0;
    EXPECT_EQ(systemLines, 1);
    EXPECT_EQ(silent.Requests(), 11);
}

TEST_F(NetworkTimeTest, AsyncPoolTakesTheFirstAnswer) {
    FakeTimeServer silent([](const uint8_t*, size_t) { return std::vector<uint8_t>{}; });
    FakeTimeServer good([](const uint8_t*, size_t) { return Reply(); });
    TimeUtility::ntpServerAddresses = {silent.Address(), good.Address()};
    // Atomic because the callback may run on a worker thread. The check after get() also requires
    // the callback to have finished before the result is ready.
    std::atomic<int64_t> completed{0};
    auto result = TimeUtility::GetNetworkTimeAsyncPool([&](DateTime t) { completed = t.Ticks(); });
    TimeUtility::ntpPort = 9;  // the main thread may change the settings while the workers ask (TSan)
    EXPECT_EQ(result.get(), kExpected);
    EXPECT_EQ(completed.load(), kExpected.Ticks());
    TimeUtility::ntpServerAddresses = {};
    EXPECT_FALSE(TimeUtility::GetNetworkTimeAsyncPool().get().IsMin());  // nothing to ask: the system clock
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // let the silent query's worker finish
}

// A second count with the top bit set belongs to the era starting in 1900, one with it clear to
// the era starting in 2036. Fractions are cut to whole milliseconds: 0xFFFFFFFF gives 999 ms, or
// 9,990,000 ticks, and a fraction of 1 gives none.
TEST(NtpTimestamps, ConversionEraAndFraction) {
    const struct {
        uint32_t seconds, fraction;
        DateTime expected;
    } cases[] = {
        {kSeconds, 0, *DateTime::FromUtc(2024, 5, 1, 12)},
        {kSeconds, 0x80000000u, *DateTime::FromUtc(2024, 5, 1, 12, 0, 0, 5'000'000)},
        {kSeconds, 0xFFFFFFFFu, *DateTime::FromUtc(2024, 5, 1, 12, 0, 0, 9'990'000)},
        {0x80000000u, 0, *DateTime::FromUtc(1968, 1, 20, 3, 14, 8)},
        // Past 2036 the seconds wrap: small values belong to the next era.
        {0, 1, *DateTime::FromUtc(2036, 2, 7, 6, 28, 16)},
        {1, 0, *DateTime::FromUtc(2036, 2, 7, 6, 28, 17)},
        {0x7FFFFFFFu, 0, *DateTime::FromUtc(2104, 2, 26, 9, 42, 23)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtility::FromNtpTimestamp(c.seconds, c.fraction).ToStoredText(), c.expected.ToStoredText());
    EXPECT_EQ(TimeUtility::SwapEndianness(0x12345678u), 0x78563412u);
    // Only the low 32 bits of a 64-bit argument count; 0xAABBCCDD is dropped.
    EXPECT_EQ(TimeUtility::SwapEndianness(0xAABBCCDD12345678ULL), 0x78563412u);
    std::string error;
    auto ok = Reply(4, 1, 0, 1);  // a zero second count with a fraction is a real (2036) timestamp
    EXPECT_FALSE(TimeUtility::ReadReply(ok.data(), ok.size(), error).IsMin());
}

// Units with a zero count are left out and part seconds are cut, not rounded. 90061 is 86400 +
// 3600 + 60 + 1. The last case needs a year of 365.25 days: with 365 days, six hours would be left
// over.
TEST(TimeHelpers, Durations) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "0秒"}, {3600, "1时"}, {90061, "1天1时1分1秒"}, {59.9f, "59秒"}, {60, "1分"}, {0.5f, "0秒"},
        {86400.0f * 30, "1月"}, {365.25f * 86400.0f + 60, "1年1分"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtility::ConvertToTimeFormat(c.seconds), c.text) << c.seconds;

    const DateTime a = *DateTime::FromUtc(2024, 5, 1, 0);
    // 36 hours and 59 seconds: the helpers return whole units, so this is 1 day, 36 hours or 2160
    // minutes, and the order of the arguments does not change the sign.
    const DateTime b = a.AddTicks(36 * DateTime::TicksPerHour + 59 * DateTime::TicksPerSecond);
    EXPECT_EQ(TimeUtility::GetSubDays(a, b), 1);
    EXPECT_EQ(TimeUtility::GetSubDays(b, a), 1);
    EXPECT_EQ(TimeUtility::GetSubHours(b, a), 36);
    EXPECT_EQ(TimeUtility::GetSubMinutes(a, b), 36 * 60);
    EXPECT_EQ(TimeUtility::GetSubSeconds(a, b), 36 * 3600 + 59);
    // Far apart: the counts saturate instead of wrapping.
    const DateTime far(DateTime::MaxTicks);
    EXPECT_EQ(TimeUtility::GetSubSeconds(DateTime::MinValue(), far), 2147483647);
    EXPECT_EQ(TimeUtility::GetSubMinutes(DateTime::MinValue(), far), 2147483647);
    // The day count still fits in an int, so it comes back exact where seconds and minutes hit the
    // limit.
    EXPECT_EQ(TimeUtility::GetSubDays(DateTime::MinValue(), far), 3652058);
    EXPECT_EQ(TimeUtility::GetDateInYYYYMMDD(*DateTime::FromUtc(2024, 5, 1, 12)).size(), 10u);
}

TEST(TimeSettings, DefaultServerList) {
    const auto& servers = TimeUtility::DefaultServers();
    ASSERT_EQ(servers.size(), 11u);
    // One server is listed twice on purpose as far as this test goes: eleven entries, ten
    // distinct. Removing the duplicate from the list breaks all three checks.
    EXPECT_EQ(servers[6], servers[9]);
    EXPECT_EQ(std::set<std::string>(servers.begin(), servers.end()).size(), 10u);
    EXPECT_EQ(TimeUtility::DefaultPort, 123);
}

// The ntp-time tool runs the same walk: it answers from a server on 127.0.0.1 and falls back when none does.
std::string RunTool(const std::string& arguments) {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    // Without GAME_BUILD_DIR the path is relative, so the tests must then run from the directory
    // that holds build/default.
    const std::string tool = std::string(dir ? dir : "build/default") + "/tools/ntp-time/ntp-time";
    std::string out;
    // 2>&1 merges the error stream into the captured text, so log lines are found whichever stream
    // they use. If the pipe cannot be opened the result is empty and the callers' text checks
    // fail.
    FILE* pipe = popen((tool + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(NtpTimeTool, AnswersFromLocalServerAndFallsBack) {
    FakeTimeServer good([](const uint8_t*, size_t) { return Reply(); });
    FakeTimeServer silent([](const uint8_t*, size_t) { return std::vector<uint8_t>{}; });
    // The silent server comes first, so a single run shows both the failure line and the later
    // success.
    std::string out = RunTool("--timeout 200 " + silent.Address() + " " + good.Address());
    EXPECT_NE(out.find("获取网络时间失败: "), std::string::npos) << out;
    EXPECT_NE(out.find("时间服务器：" + silent.Address()), std::string::npos) << out;
    EXPECT_NE(out.find("获取网络时间："), std::string::npos) << out;
    // Seven decimals are whole ticks, so the half second prints as .5000000.
    EXPECT_NE(out.find("stamp 2024-05-01T12:00:00.5000000Z"), std::string::npos) << out;
    std::string fallback = RunTool("--timeout 100 " + silent.Address());
    // The system clock has no fixed value, so only the presence of the fallback line and a stamp
    // is checked.
    EXPECT_NE(fallback.find("获取系统时间："), std::string::npos) << fallback;
    EXPECT_NE(fallback.find("stamp "), std::string::npos) << fallback;
}

}  // namespace
