#pragma once
// Application services: version string, platform kind, quit.
#include <string>

namespace engine {

struct Application {
    static const std::string& Version();
    static void SetVersion(std::string version);
    // "Linux", "Windows", "Android": which input path and defaults the game takes.
    static std::string Platform();
    static bool IsMobile() { return Platform() == "Android"; }
    static void Quit();  // the running engine ends after this frame
};

}  // namespace engine
