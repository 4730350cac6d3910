#include "game/TimeUtility.h"

#include "engine/core/Log.h"
#include "engine/net/UdpSocket.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

using engine::DateTime;

namespace {

constexpr size_t kPacketSize = 48;
// 1900-01-01 00:00:00 UTC, the NTP epoch.
constexpr int64_t kNtpEpochTicks = 599'266'080'000'000'000LL;

uint32_t ReadBigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// "host", "host:port"; the port setting for entries without one.
bool SplitServer(const std::string& entry, int defaultPort, std::string& host, uint16_t& port, std::string& error) {
    host = entry;
    int p = defaultPort;
    auto colon = entry.rfind(':');
    // More than one colon is taken as a bare IPv6 address, so the entry is kept whole as the host
    // with the default port.
    if (colon != std::string::npos && entry.find(':') == colon) {
        host = entry.substr(0, colon);
        const std::string digits = entry.substr(colon + 1);
        // The limit of five digits keeps stoi from overflowing; 99999 passes here and is refused
        // by the range check below.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
            error = "'" + entry + "' has no valid port";
            return false;
        }
        p = std::stoi(digits);
    }
    if (host.empty()) {
        error = "empty server name";
        return false;
    }
    if (p <= 0 || p > 65535) {
        error = "port " + std::to_string(p) + " is out of range";
        return false;
    }
    port = static_cast<uint16_t>(p);
    return true;
}

int Saturate(int64_t v) {
    return v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int>(v);
}

int64_t AbsDiff(DateTime a, DateTime b) {
    return a.Ticks() > b.Ticks() ? a.Ticks() - b.Ticks() : b.Ticks() - a.Ticks();
}

}  // namespace

const std::vector<std::string>& TimeUtility::DefaultServers() {
    // Ten public servers; the seventh is asked again tenth.
    static const std::vector<std::string> servers = {
        "ntp.aliyun.com",   "ntp.tencent.com", "cn.pool.ntp.org",     "ntp.ntsc.ac.cn",
        "time.apple.com",   "time.google.com", "pool.ntp.org",        "time.cloudflare.com",
        "time.windows.com", "pool.ntp.org",    "time.nist.gov",
    };
    return servers;
}

// A function-local static is built on its first call, so this copy does not depend on the order in
// which static objects are initialised.
std::vector<std::string> TimeUtility::ntpServerAddresses = TimeUtility::DefaultServers();
int TimeUtility::ntpPort = TimeUtility::DefaultPort;

void TimeUtility::ResetSettings() {
    ntpServerAddresses = DefaultServers();
    ntpPort = DefaultPort;
}

std::vector<uint8_t> TimeUtility::BuildRequest() {
    std::vector<uint8_t> request(kPacketSize, 0);
    request[0] = 0x1B;  // leap 0, version 3, mode 3 (client)
    return request;
}

// Reverses the low four bytes, 0x11223344 becoming 0x44332211; the upper half of x is dropped.
uint32_t TimeUtility::SwapEndianness(uint64_t x) {
    return static_cast<uint32_t>(((x & 0x000000ff) << 24) | ((x & 0x0000ff00) << 8) | ((x & 0x00ff0000) >> 8) |
                                 ((x & 0xff000000) >> 24));
}

DateTime TimeUtility::FromNtpTimestamp(uint32_t seconds, uint32_t fraction) {
    // Era 0 ends in February 2036; a timestamp with the top bit clear belongs to era 1 from then on.
    uint64_t s = seconds;
    if ((seconds & 0x80000000u) == 0) s += 0x100000000ULL;
    // Widened to 64 bits before multiplying. A fraction of 0x80000000 times 1000, shifted right by
    // 32, gives 500 ms; anything finer than a millisecond is cut off.
    uint64_t ms = s * 1000 + ((static_cast<uint64_t>(fraction) * 1000) >> 32);
    return DateTime(kNtpEpochTicks + static_cast<int64_t>(ms) * DateTime::TicksPerMillisecond);
}

DateTime TimeUtility::ReadReply(const uint8_t* data, size_t size, std::string& error) {
    if (size < kPacketSize) {
        error = "reply of " + std::to_string(size) + " bytes, 48 needed";
        return DateTime::MinValue();
    }
    // The low three bits hold the mode: a first byte of 0x1C gives 4 and passes, while our own
    // request echoed back, 0x1B, gives 3 and is refused.
    int mode = data[0] & 0x07;
    if (mode != 4) {
        error = "reply in mode " + std::to_string(mode) + ", not server mode";
        return DateTime::MinValue();
    }
    int stratum = data[1];
    if (stratum < 1 || stratum > 15) {
        error = "reply with stratum " + std::to_string(stratum);
        return DateTime::MinValue();
    }
    uint32_t seconds = ReadBigEndian(data + 40);
    uint32_t fraction = ReadBigEndian(data + 44);
    // Zero would otherwise convert to a plausible date, the start of era 1 in 2036.
    if (seconds == 0 && fraction == 0) {
        error = "reply without a transmit time";
        return DateTime::MinValue();
    }
    return FromNtpTimestamp(seconds, fraction);
}

DateTime TimeUtility::GetNetworkTime(const std::string& ntpServer, int timeoutMilliseconds) {
    return GetNetworkTime(ntpServer, timeoutMilliseconds, ntpPort);
}

DateTime TimeUtility::GetNetworkTime(const std::string& ntpServer, int timeoutMilliseconds, int defaultPort) {
    std::string host, error;
    uint16_t port = 0;
    auto fail = [&](const std::string& message) {
        // A warning, one line per server: the pool still answers, from the device clock at worst.
        engine::Log::Warning("获取网络时间失败: " + message + "（时间服务器：" + ntpServer + "）");
        return DateTime::MinValue();
    };
    if (!SplitServer(ntpServer, defaultPort, host, port, error)) return fail(error);

    engine::HostLookup lookup = engine::LookupHost(host, port);
    if (!lookup.error.empty()) return fail(lookup.error);
    const engine::NetAddress& address = lookup.addresses.front();
    if (!address.IsIPv4()) return fail("first address " + address.Text() + " is not IPv4");

    engine::UdpSocket socket;
    std::vector<uint8_t> buffer = BuildRequest();
    if (!socket.Open(AF_INET) || !socket.SetReceiveTimeout(timeoutMilliseconds) || !socket.Connect(address) ||
        !socket.Send(buffer.data(), buffer.size()))
        return fail(socket.Error());
    // Room for more than the 48 bytes, so an oversized reply is read, not mistaken for a short one.
    uint8_t reply[512];
    engine::NetAddress from;
    long n = socket.Receive(reply, sizeof reply, &from);
    if (n < 0) return fail(socket.Error());
    if (!from.SameEndpoint(address)) return fail("reply from " + from.Text() + ", not from " + address.Text());
    DateTime time = ReadReply(reply, static_cast<size_t>(n), error);
    if (time.IsMin()) return fail(error);
    return time;
}

// Blocks the caller through each failed server: the eleven default entries, all silent at 2000 ms
// each, make 22 seconds, plus lookups.
DateTime TimeUtility::GetNetworkTimePool(int timeoutMilliseconds) {
    const std::vector<std::string> servers = ntpServerAddresses;
    const int port = ntpPort;
    for (const auto& server : servers) {
        DateTime time = GetNetworkTime(server, timeoutMilliseconds, port);
        if (!time.IsMin()) {
            engine::Log::Info("获取网络时间：" + time.ToLocalText());
            return time;
        }
    }
    DateTime now = DateTime::UtcNow();
    engine::Log::Info("获取系统时间：" + now.ToLocalText());
    return now;
}

// Complete runs on the async thread, not the caller's. The future comes from std::async, so
// destroying it waits for the task; a caller that drops it at once blocks until the task is done.
std::future<DateTime> TimeUtility::GetNetworkTimeAsyncPool(std::function<void(DateTime)> Complete) {
    // Workers get the settings by value: the main thread may change them while a slow server answers.
    const std::vector<std::string> servers = ntpServerAddresses;
    const int port = ntpPort;
    return std::async(std::launch::async, [servers, port, Complete] {
        struct Shared {
            std::mutex mutex;
            std::condition_variable changed;
            size_t pending = 0;
            DateTime answer;
        };
        auto shared = std::make_shared<Shared>();
        // Set before any worker starts, or an early one would count down from zero. With an empty
        // server list it stays 0, so the wait below ends at once and the system time is used.
        shared->pending = servers.size();
        for (const auto& server : servers) {
            // Detached: a slow server's lookup may outlive the pool; it only touches the shared block.
            std::thread([shared, server, port] {
                DateTime t = GetNetworkTime(server, 2000, port);
                // Locked only after the query, so a slow server does not hold up the others.
                std::lock_guard lock(shared->mutex);
                if (!t.IsMin() && shared->answer.IsMin()) shared->answer = t;
                --shared->pending;
                shared->changed.notify_all();
            }).detach();
        }
        DateTime answer;
        {
            std::unique_lock lock(shared->mutex);
            // Ends on the first good answer, or once every worker has failed. This test and the
            // one in the workers rely on a default DateTime being the minimum.
            shared->changed.wait(lock, [&] { return shared->pending == 0 || !shared->answer.IsMin(); });
            answer = shared->answer;
        }
        if (!answer.IsMin()) {
            engine::Log::Info("获取网络时间：" + answer.ToLocalText());
            if (Complete) Complete(answer);
            return answer;
        }
        DateTime now = DateTime::UtcNow();
        if (Complete) Complete(now);
        engine::Log::Info("获取系统时间：" + now.ToLocalText());
        return now;
    });
}

// The order of the two times does not matter and partial units are dropped: 90 seconds apart is 1
// minute and 0 hours. Spans beyond 2147483647 units are capped there.
int TimeUtility::GetSubSeconds(DateTime s, DateTime e) { return Saturate(AbsDiff(s, e) / DateTime::TicksPerSecond); }
int TimeUtility::GetSubMinutes(DateTime s, DateTime e) { return Saturate(AbsDiff(s, e) / DateTime::TicksPerMinute); }
int TimeUtility::GetSubHours(DateTime s, DateTime e) { return Saturate(AbsDiff(s, e) / DateTime::TicksPerHour); }
int TimeUtility::GetSubDays(DateTime s, DateTime e) { return Saturate(AbsDiff(s, e) / DateTime::TicksPerDay); }

std::string TimeUtility::ConvertToTimeFormat(float t) {
    // Infinity and NaN have no integer value, so the conversion in whole would be undefined.
    if (!std::isfinite(t)) t = 0.0f;
    const float year = 365.25f * 86400.0f;
    const float month = 30.0f * 86400.0f;
    // Each step takes the whole units out and passes on the rest, so 90061 gives 1天1时1分1秒. A month
    // is 30 days, so 364 days gives 12月4天.
    float years = std::floor(t / year);
    t -= years * year;
    float months = std::floor(t / month);
    t -= months * month;
    float days = std::floor(t / 86400.0f);
    t -= days * 86400.0f;
    float hours = std::floor(t / 3600.0f);
    t -= hours * 3600.0f;
    float minutes = std::floor(t / 60.0f);
    float seconds = std::floor(t - minutes * 60.0f);
    auto whole = [](float v) { return std::to_string(static_cast<long long>(v)); };
    std::string out;
    if (years > 0) out += whole(years) + "年";
    if (months > 0) out += whole(months) + "月";
    if (days > 0) out += whole(days) + "天";
    if (hours > 0) out += whole(hours) + "时";
    if (minutes > 0) out += whole(minutes) + "分";
    // Zero parts are left out, but the text must not be empty, so a zero span gives 0秒.
    if (seconds > 0 || out.empty()) out += whole(seconds) + "秒";
    return out;
}

std::string TimeUtility::GetDateInYYYYMMDD(DateTime dateTime) { return dateTime.ToLocalDate(); }
