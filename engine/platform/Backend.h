#pragma once
// What the engine needs of a platform: events in, a frame out. Headless and windowed runs share all code above it.
#include "engine/input/Input.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ImDrawList;
struct ImDrawData;

namespace engine {

struct BackendConfig {
    std::string title = "Game";
    int width = 1280;
    int height = 720;
    int minWidth = 0;   // the smallest window the user may resize to (0: no limit)
    int minHeight = 0;
    bool vsync = true;
};

// Everything drawn in 2D (UI controls, text) goes through Dear ImGui draw lists. The engine builds them
// each frame in both backends; only the window backend turns them into pixels.
using OverlayDrawer = std::function<void(ImDrawList& drawList, glm::vec2 screenSize)>;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init(const BackendConfig& config) = 0;
    // Reads the platform's events into `input`. Returns false when the user asked to close the window.
    virtual bool PumpEvents(InputState& input) = 0;
    // Draws one frame: clear colour, the main camera's 3D scene (window only), then the overlay draw lists
    // built by `drawOverlay`.
    virtual void RenderFrame(const glm::vec4& clearColor, const OverlayDrawer& drawOverlay, float deltaSeconds) = 0;
    // Writes the last drawn frame as PNG. False where there is nothing to read (headless) or on error.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual glm::ivec2 ScreenSize() const = 0;
    // Headless: the size UI layout sees (default 1280x720, or the Init config). Window: asks for a new window
    // size; ScreenSize follows once the platform has resized the drawable.
    virtual void SetScreenSize(glm::ivec2 size) {}
    // The overlay draw lists of the last RenderFrame (valid until the next one), for tests and measurements.
    virtual const ImDrawData* LastOverlayDrawData() const { return nullptr; }
    // Makes (id 0) or refreshes a texture for the overlay draw lists from RGBA bytes, rows top first.
    // Returns the id to draw it with; 0 where nothing is drawn (headless), so callers fall back to colour.
    virtual std::uint64_t UploadTexture(std::uint64_t id, const std::uint8_t* rgba, int width, int height,
                                        bool pointFiltered) { return 0; }
    virtual void ReleaseTexture(std::uint64_t id) {}
    // Starts/stops the platform's text entry (IME) for text input fields.
    virtual void SetTextEntry(bool on) {}
    virtual void SetCursorLocked(bool locked) {}
    virtual bool IsHeadless() const = 0;
    virtual void Shutdown() = 0;
};

// No window, no GL, no audio device. Still builds the overlay draw lists, so UI layout runs the same.
std::unique_ptr<Backend> CreateHeadlessBackend();
// SDL2 + OpenGL 3.3 core + Dear ImGui with the CJK font. Returns nullptr (with a logged reason) when no
// display can be opened.
std::unique_ptr<Backend> CreateWindowBackend();

}  // namespace engine
