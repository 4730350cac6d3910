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
    // Runs as another platform kind (the touch path on a desktop); empty goes back to the real one.
    static void SetPlatform(std::string platform);
    static void Quit();  // the running engine ends after this frame
    // While the application is closing (its window's close button), keeps it running `seconds` more.
    static void HoldClose(float seconds);
};

}  // namespace engine
