#pragma once
// Wall-clock time from public time servers (a minimal SNTP exchange), falling back to the device clock,
// plus small date and duration helpers. Dates are UTC instants; log lines and texts show local time.
#include "engine/time/DateTime.h"

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

class TimeUtility {
public:
    // Settings: the servers asked in order ("host" or "host:port") and the port of entries without one.
    static std::vector<std::string> ntpServerAddresses;
    static int ntpPort;
    static const std::vector<std::string>& DefaultServers();
    static constexpr int DefaultPort = 123;
    static void ResetSettings();

    // Asks each server in order with a receive timeout per server; the first valid answer wins, otherwise
    // the system clock. Blocks the caller.
    static engine::DateTime GetNetworkTimePool(int timeoutMilliseconds);
    // Asks every server at once (2000 ms each) on worker threads; the first valid answer wins. `Complete`
    // runs on a worker thread with the result.
    static std::future<engine::DateTime> GetNetworkTimeAsyncPool(std::function<void(engine::DateTime)> Complete = {});

    // One query: the server's transmit time, or the minimum date on any failure (logged).
    static engine::DateTime GetNetworkTime(const std::string& ntpServer, int timeoutMilliseconds);
    // Same, with the port for entries without one given (worker threads never read the settings).
    static engine::DateTime GetNetworkTime(const std::string& ntpServer, int timeoutMilliseconds, int defaultPort);

    // The 48-byte client request: version 3, client mode.
    static std::vector<uint8_t> BuildRequest();
    // A reply accepted only when at least 48 bytes, in server mode, stratum 1..15 and a non-zero
    // transmit timestamp; otherwise the minimum date and the reason in `error`.
    static engine::DateTime ReadReply(const uint8_t* data, size_t size, std::string& error);
    // Seconds since 1900 (era-aware: values below 2^31 are past 2036) and fraction to an instant.
    static engine::DateTime FromNtpTimestamp(uint32_t seconds, uint32_t fraction);

    // The four low bytes of x in reverse order.
    static uint32_t SwapEndianness(uint64_t x);

    // Absolute whole differences, saturated to the 32-bit range.
    static int GetSubSeconds(engine::DateTime startTimer, engine::DateTime endTimer);
    static int GetSubMinutes(engine::DateTime startTimer, engine::DateTime endTimer);
    static int GetSubHours(engine::DateTime startTimer, engine::DateTime endTimer);
    static int GetSubDays(engine::DateTime startTimer, engine::DateTime endTimer);

    // "1天1时1分1秒" style; "0秒" for nothing.
    static std::string ConvertToTimeFormat(float totalSeconds);
    // Local date "yyyy-MM-dd".
    static std::string GetDateInYYYYMMDD(engine::DateTime dateTime);
};
