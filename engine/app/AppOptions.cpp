/*
 * Turns the command line into an AppOptions and keeps one copy for the whole process. Parse fills
 * the object it is called on and nothing more; SetCurrent has to be called for Current to return
 * those values, and until then Current gives the defaults.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cstring>

namespace engine {
namespace {
// A local static is built on first use, so the options can be read during static initialisation
// too.
AppOptions& CurrentOptions() {
    static AppOptions options;
    return options;
}
}  // namespace

const AppOptions& AppOptions::Current() { return CurrentOptions(); }
void AppOptions::SetCurrent(const AppOptions& options) { CurrentOptions() = options; }

std::string AppOptions::Usage() {
    return "options: [--headless] [--frames N] [--screenshot PATH] [--log PATH] [--save-root DIR] [--scene NAME] [--archive NAME] [--level NAME]";
}

// Stops at the first bad argument, and fields set before it keep their new values. A repeated
// option overwrites the earlier one.
bool AppOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument by advancing the loop's own index, whatever it looks like:
        // after "--log", a following "--headless" is taken as the path.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            std::string v;
            if (!value(v)) return false;
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole text must be a number: "12x" parses as 12 but stops before the end, and an
            // empty text or one too large for an int sets `ec`. Negative values are refused, which
            // keeps -1 for "not given"; 0 is accepted.
            if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
                error = "--frames takes a whole number of frames, not '" + v + "'";
                return false;
            }
            frames = n;
        } else if (arg == "--screenshot") {
            if (!value(screenshot)) return false;
        } else if (arg == "--log") {
            if (!value(logFile)) return false;
        } else if (arg == "--save-root") {
            if (!value(saveRoot)) return false;
        } else if (arg == "--scene") {
            if (!value(scene)) return false;
        } else if (arg == "--archive") {
            if (!value(archive)) return false;
            if (archive.empty()) {
                error = "--archive needs an archive name";
                return false;
            }
        } else if (arg == "--level") {
            if (!value(level)) return false;
            if (level.empty()) {
                error = "--level needs a level name";
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

}  // namespace engine
