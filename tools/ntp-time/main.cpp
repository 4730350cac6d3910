// ntp-time [--timeout MS] [HOST[:PORT]...]
// Runs the game's time-server walk (the built-in list when no host is given) and prints its log lines
// and the time the game would stamp on a save.
#include "engine/core/Log.h"
#include "game/TimeUtility.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int timeout = 500;
    std::vector<std::string> servers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: ntp-time [--timeout MS] [HOST[:PORT]...]\n");
            return 0;
        } else {
            servers.emplace_back(argv[i]);
        }
    }
    if (!servers.empty()) TimeUtility::ntpServerAddresses = servers;

    engine::Log::SetConsole(false);
    engine::LogCapture log;
    engine::DateTime stamp = TimeUtility::GetNetworkTimePool(timeout);
    for (const auto& line : log.Lines()) std::printf("%s\n", line.text.c_str());
    std::printf("stamp %s (local %s)\n", stamp.ToStoredText().c_str(), stamp.ToLocalText().c_str());
    return 0;
}
