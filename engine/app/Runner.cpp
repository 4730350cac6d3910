/*
 * Runs the process from command line to exit code. RunApplication parses the options, opens the
 * log, starts a backend and hands it to an Engine, then loads the scenes and calls RunFrames,
 * which pumps events, steps the engine and paces the loop. Exit code 2 means bad options or an
 * unwritable log file, and 1 a failed start.
 */
#include "engine/app/Runner.h"

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {

// The count includes a frame during which the game quits, but not one that a window close prevents
// from starting.
int RunFrames(Engine& engine, int frames, const std::function<void(int frame)>& afterFrame) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const bool headless = engine.GetBackend().IsHeadless();
    int frame = 0;
    for (; frames < 0 || frame < frames; ++frame) {
        // Closing the window sends the application away for good: what saves when it is sent to the
        // background saves now, so nothing played is lost. A failed save keeps the window up for its toast.
        if (!engine.GetBackend().PumpEvents(engine.Input()) && engine.Close()) break;
        // Taken after the events are pumped; it serves both as the end of the last step and as the
        // start of this frame's time budget.
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Headless runs step simulated time, so a run of N frames means the same on any machine.
        if (headless) dt = 1.0f / 60.0f;
        engine.Frame(dt);
        if (afterFrame) afterFrame(frame);
        if (engine.QuitRequested()) {
            // The break skips the loop's own increment, so a quit during frame 0 still returns 1.
            ++frame;
            break;
        }
        int fps = engine.Time().targetFrameRate;
        if (!headless && fps > 0) {
            // The deadline counts from the frame's start, not from the end of its work. At 50 fps
            // it is 20 ms after now: 5 ms of work leaves about 15 ms of sleep, and 25 ms of work
            // leaves none.
            auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    return frame;
}

int RunApplication(int argc, char** argv, const RunnerConfig& config) {
    AppOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), AppOptions::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", AppOptions::Usage().c_str());
        return 0;
    }
    // Published before the engine exists, so code running inside it can already read
    // AppOptions::Current().
    AppOptions::SetCurrent(options);
    Application::SetVersion(config.version);
    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "cannot write the log file %s\n", options.logFile.c_str());
        return 2;
    }

    std::unique_ptr<Backend> backend;
    if (options.headless) {
        backend = CreateHeadlessBackend();
    } else {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display.
        if ((display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0)) {
            std::fprintf(stderr,
                         "No display found: run it under Xvfb (xvfb-run -a scripts/run) or with --headless.\n");
            return 1;
        }
        backend = CreateWindowBackend();
        if (!backend) {
            std::fprintf(stderr, "The window could not be opened (see the log above); try --headless.\n");
            return 1;
        }
    }
    BackendConfig bc;
    bc.title = config.title;
    bc.width = config.width;
    bc.height = config.height;
    bc.minWidth = config.minWidth;
    bc.minHeight = config.minHeight;
    if (!backend->Init(bc)) {
        std::fprintf(stderr, "The platform backend failed to start (see the log above).\n");
        return 1;
    }

    int exitCode = 0;
    {
        // The engine takes over the backend here, so the code below reaches it through
        // GetBackend(). The enclosing block destroys the engine before the exit code is returned.
        Engine engine(std::move(backend));
        // Start-up errors (a damaged configuration, a scene that fails) make a headless run fail, so
        // scripts and CI notice them; a windowed run shows what it can.
        auto startup = std::make_unique<LogCapture>();
        // The order is bootstrap scene, first-scene hooks, then the scene from the options. The
        // hooks sit before a comma in the next condition, so they run even when no extra scene is
        // named. A scene that fails to load skips the frames and gives 1.
        if (!engine.Scenes().LoadNow(config.bootstrapScene)) {
            Log::Error("The first scene could not be loaded; nothing to run.");
            exitCode = 1;
        } else if (engine.RunFirstSceneHooks(), !options.scene.empty() && !engine.Scenes().LoadNow(options.scene)) {
            Log::Error("The scene '" + options.scene + "' could not be loaded.");
            exitCode = 1;
        } else {
            // Called after frame 0 and again after the loop; releasing the capture makes the
            // second call do nothing. Errors logged later than frame 0 therefore do not change the
            // exit code.
            auto endStartup = [&] {
                if (!startup) return;
                if (engine.GetBackend().IsHeadless() && !startup->Texts(LogLevel::Error).empty()) {
                    std::fprintf(stderr, "Start-up logged errors (see above); the run will exit with 1.\n");
                    exitCode = 1;
                }
                startup.reset();
            };
            RunFrames(engine, options.frames, [&](int frame) {
                if (frame == 0) endStartup();
            });
            // Covers a run in which no frame finished, such as --frames 0.
            endStartup();
            // Has to come before Shutdown, while the backend is still running. A failed screenshot
            // only logs a warning and leaves the exit code alone.
            if (!options.screenshot.empty()) {
                if (engine.GetBackend().SaveScreenshot(options.screenshot))
                    Log::Info("Screenshot written: " + options.screenshot);
                else
                    Log::Warning("No screenshot written to " + options.screenshot);
            }
        }
        // Reached after a failed scene load as well as after a normal run.
        engine.Shutdown();
    }
    return exitCode;
}

}  // namespace engine
