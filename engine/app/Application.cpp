/*
 * Keeps the version and platform override as process-wide strings and passes quit and hold
 * requests to the current engine, doing nothing when there is none.
 */
#include "engine/app/Application.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
// Built on first use, so it is ready even when called during static initialisation.
std::string& VersionString() {
    static std::string v = "1.0";
    return v;
}
std::string& PlatformOverride() {
    static std::string p;
    return p;
}
}  // namespace

const std::string& Application::Version() { return VersionString(); }
void Application::SetVersion(std::string version) { VersionString() = std::move(version); }

void Application::SetPlatform(std::string platform) { PlatformOverride() = std::move(platform); }

// A non-empty override wins over the platform the code was compiled for.
std::string Application::Platform() {
    if (!PlatformOverride().empty()) return PlatformOverride();
#if defined(__ANDROID__)
    return "Android";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

void Application::Quit() {
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

void Application::HoldClose(float seconds) {
    if (Engine::HasCurrent()) Engine::Current().HoldClose(seconds);
}

}  // namespace engine
