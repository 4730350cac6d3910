/*
 * Opens an SDL window with an OpenGL 3.3 core context and drives it as the engine's windowed
 * backend. CreateWindowBackend starts SDL's video subsystem before it builds the object, and the
 * object's destructor stops it again; Init and Shutdown handle the window, the context and the GL
 * objects in between. Each frame, PumpEvents turns SDL events into InputState and refreshes the
 * sizes, then RenderFrame draws scene and overlay into an offscreen target and copies that to the
 * screen. Window units and drawable pixels can differ, so input positions and size requests are
 * converted through PixelScale. GL work needs the context current, which is why the drawing and
 * texture methods make it current first.
 */
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/GLFrameTarget.h"
#include "engine/render/GLOverlayRenderer.h"
#include "engine/render/GLSceneRenderer.h"
#include "engine/render/ImGuiLayer.h"

#include <epoxy/gl.h>
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// SDL's D-Bus connection (IME, screensaver) is never freed by libdbus itself.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace engine {
namespace {

// Physical key positions, so WASD stays under the left hand on every keyboard layout.
Key MapScancode(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_F1: return Key::F1;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        // Both Enter keys share one engine key, so game code can't tell them apart.
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_Q: return Key::Q;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_F: return Key::F;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_V: return Key::V;
        case SDL_SCANCODE_X: return Key::X;
        case SDL_SCANCODE_Y: return Key::Y;
        case SDL_SCANCODE_Z: return Key::Z;
        case SDL_SCANCODE_J: return Key::J;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_1: return Key::Num1;
        case SDL_SCANCODE_2: return Key::Num2;
        case SDL_SCANCODE_3: return Key::Num3;
        case SDL_SCANCODE_4: return Key::Num4;
        case SDL_SCANCODE_5: return Key::Num5;
        case SDL_SCANCODE_6: return Key::Num6;
        case SDL_SCANCODE_7: return Key::Num7;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        // Keys without an entry, right Alt for instance, become Unknown, and PumpEvents drops
        // them.
        default: return Key::Unknown;
    }
}

// Names of the shared objects mapped into the process right now. CreateWindowBackend takes this
// list before video starts, and KeepModulesLoadedSince compares a later one with it.
std::set<std::string> LoadedModules() {
    std::set<std::string> names;
    // The callback is passed as a plain C function pointer, so it can't capture the set and gets
    // it through the `out` argument instead.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is reported with an empty name; it can't be unloaded, so it isn't
            // listed.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            // Zero continues the walk; any other value would end it at this module.
            return 0;
        },
        &names);
    return names;
}

// The X11 and GL driver libraries that SDL loads stay mapped until exit: a later window reuses them, and
// the driver's own allocations stay reachable instead of turning into leak reports after an unload.
void KeepModulesLoadedSince(const std::set<std::string>& before) {
    // RTLD_NOLOAD loads nothing new and just finds the module already mapped, while RTLD_NODELETE
    // marks it to stay. The returned handle is dropped because the mark outlasts it.
    for (const std::string& name : LoadedModules())
        if (before.count(name) == 0) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// 0 left, 1 right, 2 middle, as the game's input reads them.
int MapMouseButton(Uint8 button) {
    // SDL numbers the buttons left 1, middle 2, right 3, so subtracting one would swap right and
    // middle.
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Extra side buttons give -1, which PumpEvents must test before it uses the value as a
        // button index.
        default: return -1;
    }
}

// The window, the context and the GL objects live from Init to Shutdown, while the video subsystem
// lives as long as the object. A null `window_` or `context_` means closed, and methods that need
// one return early then.
class WindowBackend final : public Backend {
public:
    explicit WindowBackend(std::set<std::string> modulesBeforeVideo) : modulesBeforeVideo_(std::move(modulesBeforeVideo)) {}

    ~WindowBackend() override {
        // Window and context have to go before the video subsystem they depend on. Shutdown may
        // have run already; it checks its handles, so a second call does no harm.
        Shutdown();
        // Balances the SDL_InitSubSystem in CreateWindowBackend, which builds this object only
        // after that call succeeded.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init(const BackendConfig& config) override {
        if (window_ != nullptr) {
            Log::Error("Window backend is already open");
            return false;
        }
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // ALLOW_HIGHDPI lets the drawable have more pixels than the window has units, which is
        // what makes PixelScale necessary.
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(config.width, 1), std::max(config.height, 1), flags);
        if (window_ == nullptr) {
            Log::ErrorF("Window backend unavailable: cannot open a window ({0})", SDL_GetError());
            return false;
        }
        // The limit is applied only when both sides are given: 800 by 0 sets none.
        if (config.minWidth > 0 && config.minHeight > 0) SDL_SetWindowMinimumSize(window_, config.minWidth, config.minHeight);
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            Log::ErrorF("Window backend unavailable: no OpenGL 3.3 core context ({0})", SDL_GetError());
            // Closing the window here also resets `window_`, so a later Init isn't turned away as
            // already open.
            Shutdown();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // Has to follow context creation, because that is when the GL driver's libraries get
        // loaded and show up as new modules.
        KeepModulesLoadedSince(modulesBeforeVideo_);
        // epoxy packs the version as major times ten plus minor, so 3.3 is 33 and a 2.1 context
        // gives 21, logged as 2.1. The query needs the current context set above.
        if (epoxy_gl_version() < 33) {
            Log::ErrorF("Window backend unavailable: OpenGL {0}.{1} is older than 3.3", epoxy_gl_version() / 10,
                        epoxy_gl_version() % 10);
            Shutdown();
            return false;
        }
        // A refused swap interval isn't fatal. It is logged only if vsync was asked for.
        if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
            Log::InfoF("VSync unavailable: {0}", SDL_GetError());
        // Unlike the scene renderer below, a failing overlay renderer ends Init, as there would be
        // no UI to show.
        if (!overlay_.Init()) {
            Shutdown();
            return false;
        }
        // Without its shaders the window still shows the UI; the error says why the world is missing.
        scene_.Init();
        layer_ = std::make_unique<ImGuiLayer>();
        // Must come after the layer is made, since it writes into that layer's ImGui context.
        InstallClipboard();
        // SDL starts with text entry on; the game turns it on only while a text field has focus.
        SDL_StopTextInput();
        textEntry_ = false;
        // Fills the sizes now so that ScreenSize is right before the first PumpEvents.
        UpdateSizes();
        return true;
    }

    // Positions are converted with the sizes from the last UpdateSizes; sizes changed by events in
    // this batch take effect after the loop.
    bool PumpEvents(InputState& input) override {
        bool open = true;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: open = false; break;
                case SDL_WINDOWEVENT:
                    // A close request doesn't stop the loop, so the remaining events still reach
                    // `input` before false is returned.
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseHeld(input);
                    break;
                case SDL_MOUSEMOTION:
                    input.mousePosition = ToPixels(event.motion.x, event.motion.y);
                    // Motion adds up, because several events can arrive in one call. ToPixels is a
                    // pure scale without an offset, so it suits distances as well as positions.
                    input.mouseDelta += ToPixels(event.motion.xrel, event.motion.yrel);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    const int button = MapMouseButton(event.button.button);
                    input.mousePosition = ToPixels(event.button.x, event.button.y);
                    if (button < 0) break;
                    if (event.type == SDL_MOUSEBUTTONDOWN) input.PressMouse(button);
                    else input.ReleaseMouse(button);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    // With flipped (natural) scrolling SDL reports the opposite sign; negating it
                    // gives the game one direction on every setup.
                    input.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                    : event.wheel.preciseY;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (event.key.repeat != 0) break;  // held state is enough; ImGui repeats by itself
                    const Key key = MapScancode(event.key.keysym.scancode);
                    if (key == Key::Unknown) break;
                    if (event.type == SDL_KEYDOWN) input.PressKey(key);
                    else input.ReleaseKey(key);
                    break;
                }
                // Typed text arrives as UTF-8 pieces, separate from key events, and is appended in
                // order.
                case SDL_TEXTINPUT: input.textInput += event.text.text; break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: Touch(input, event.tfinger, event.type); break;
                default: break;
            }
        }
        UpdateSizes();
        input.cursorLocked = cursorLocked_;
        // Handed over last, so ImGui sees the input with every event and the lock state already in
        // it.
        if (layer_) layer_->SetInput(input);
        return open;
    }

    void RenderFrame(const glm::vec4& clearColor, const OverlayDrawer& drawOverlay, float deltaSeconds) override {
        if (window_ == nullptr || !layer_) return;
        // The overlay is built even while minimised, so UI code keeps running and
        // LastOverlayDrawData stays current; only the GL work below is skipped.
        const ImDrawData* drawData = layer_->BuildFrame(glm::vec2(drawable_), deltaSeconds, drawOverlay);
        if (drawable_.x <= 0 || drawable_.y <= 0) return;  // minimised: nothing to show
        SDL_GL_MakeCurrent(window_, context_);
        if (!target_.Begin(drawable_, clearColor)) return;
        // Advances only for frames that get drawn, so scene time stands still while minimised.
        sceneSeconds_ += deltaSeconds;
        scene_.Draw(drawable_, sceneSeconds_);
        // Drawn after the scene, into the same target, so the UI lies on top of the world.
        if (drawData != nullptr) overlay_.Draw(*drawData, drawable_);
        // The target has to be copied before the swap; it keeps the frame that SaveScreenshot
        // reads later.
        target_.Present(drawable_);
        SDL_GL_SwapWindow(window_);
    }

    bool SaveScreenshot(const std::string& path) override {
        std::vector<std::uint8_t> pixels;
        glm::ivec2 size{0};
        if (window_ == nullptr || !target_.ReadPixels(pixels, size)) {
            Log::WarningF("Screenshot not saved to {0}: no frame has been drawn", path);
            return false;
        }
        const std::filesystem::path file(path);
        std::error_code error;
        // The error code form doesn't throw on failure. If the folder can't be made, the write
        // below fails and is logged.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
        // The last argument is the byte length of a row: 1280 pixels of 4 bytes make 5120.
        if (stbi_write_png(path.c_str(), size.x, size.y, 4, pixels.data(), size.x * 4) == 0) {
            Log::ErrorF("Screenshot could not be written to {0}", path);
            return false;
        }
        Log::InfoF("Screenshot saved to {0}", path);
        return true;
    }

    glm::ivec2 ScreenSize() const override { return drawable_; }

    void SetScreenSize(glm::ivec2 size) override {
        if (window_ == nullptr || size.x <= 0 || size.y <= 0) return;
        // The request is in drawable pixels; the window is sized in its own units.
        const glm::vec2 scale = PixelScale();
        // With a scale of 1.5, a request for 1920x1080 pixels sets the window to 1280x720 units.
        SDL_SetWindowSize(window_, static_cast<int>(size.x / scale.x), static_cast<int>(size.y / scale.y));
        // The platform may apply the new size later; PumpEvents reads the sizes again on each
        // call.
        UpdateSizes();
    }

    const ImDrawData* LastOverlayDrawData() const override { return layer_ ? layer_->LastDrawData() : nullptr; }

    std::uint64_t UploadTexture(std::uint64_t id, const std::uint8_t* rgba, int width, int height,
                                bool pointFiltered) override {
        if (context_ == nullptr || rgba == nullptr || width <= 0 || height <= 0) return 0;
        SDL_GL_MakeCurrent(window_, context_);
        GLuint name = static_cast<GLuint>(id);
        // Id 0 makes a new texture. Any other id keeps its name and has its image replaced below,
        // so it may also change size.
        if (name == 0) glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLint filter = pointFiltered ? GL_NEAREST : GL_LINEAR;
        // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
        // the texture would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Clamping stops linear filtering from blending in the opposite edge at the borders.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Unpack settings belong to the context and may be left over from another upload; a stray
        // row length would skew the image. These values mean tightly packed rows.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }

    void ReleaseTexture(std::uint64_t id) override {
        if (context_ == nullptr || id == 0) return;
        SDL_GL_MakeCurrent(window_, context_);
        GLuint name = static_cast<GLuint>(id);
        glDeleteTextures(1, &name);
    }

    void SetTextEntry(bool on) override {
        // Repeated calls with the same value don't reach SDL, so a caller may set this every
        // frame.
        if (on == textEntry_) return;
        textEntry_ = on;
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    void SetCursorLocked(bool locked) override {
        if (window_ == nullptr || locked == cursorLocked_) return;
        if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
            Log::WarningF("Cursor lock unavailable: {0}", SDL_GetError());
            return;
        }
        // Stored only after SDL accepted the change, so a refused request is tried again on the
        // next call, and PumpEvents reports the real state to the game.
        cursorLocked_ = locked;
    }

    bool IsHeadless() const override { return false; }

    // Also the clean-up path for a half-finished Init, so each part is tested before it is
    // released. GL objects go first while their context is current, then the context, then the
    // window.
    void Shutdown() override {
        if (context_ != nullptr) {
            SDL_GL_MakeCurrent(window_, context_);
            overlay_.Shutdown();
            scene_.Shutdown();
            target_.Release();
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        layer_.reset();
        if (window_ != nullptr) {
            if (cursorLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
            if (textEntry_) SDL_StopTextInput();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        cursorLocked_ = false;
        textEntry_ = false;
        drawable_ = glm::ivec2(0);
    }

private:
    glm::vec2 PixelScale() const {
        // Before the sizes are known, or with an empty window, a scale of 1 avoids dividing by
        // zero.
        if (windowSize_.x <= 0 || windowSize_.y <= 0) return glm::vec2(1.0f);
        return glm::vec2(drawable_) / glm::vec2(windowSize_);
    }

    // On a 1280x720 window with a 2560x1440 drawable the scale is 2, so a pointer at (100, 50)
    // becomes (200, 100).
    glm::vec2 ToPixels(float x, float y) const { return glm::vec2(x, y) * PixelScale(); }

    void UpdateSizes() {
        if (window_ == nullptr) return;
        SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
        SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
    }

    // A key or button let go while another window had focus never sends its release.
    void ReleaseHeld(InputState& input) {
        // Works on a copy, so the loop doesn't depend on `keysDown` staying unchanged while
        // ReleaseKey runs.
        const std::vector<int> held(input.keysDown.begin(), input.keysDown.end());
        for (int key : held) input.ReleaseKey(static_cast<Key>(key));
        for (int button = 0; button < 3; ++button)
            if (input.mouseDown[button]) input.ReleaseMouse(button);
    }

    void Touch(InputState& input, const SDL_TouchFingerEvent& finger, Uint32 type) {
        const int id = static_cast<int>(finger.fingerId);
        // SDL gives finger positions as fractions of the window: x 0.5 on a 1280 pixel wide
        // drawable is 640. They need no PixelScale.
        const glm::vec2 position(finger.x * drawable_.x, finger.y * drawable_.y);
        TouchPoint* point = nullptr;
        // Ended points are passed over, so a finger id used again doesn't revive a touch that is
        // still listed as ended.
        for (TouchPoint& t : input.touches)
            if (t.id == id && !t.ended) point = &t;
        if (type == SDL_FINGERDOWN) {
            input.touches.push_back({id, position, true, false});
            return;
        }
        if (point == nullptr) return;  // went down before the window saw it
        point->position = position;
        // The point stays in the list, marked as ended, so the game can still see where the finger
        // lifted.
        if (type == SDL_FINGERUP) point->ended = true;
    }

    void InstallClipboard() {
        ImGui::SetCurrentContext(layer_->Context());
        ImGuiIO& io = ImGui::GetIO();
        // The callbacks are plain function pointers without captures; the getter finds this
        // backend through the user data.
        io.ClipboardUserData = this;
        io.SetClipboardTextFn = [](void*, const char* text) { SDL_SetClipboardText(text); };
        io.GetClipboardTextFn = [](void* self) -> const char* {
            auto* backend = static_cast<WindowBackend*>(self);
            char* text = SDL_GetClipboardText();
            // ImGui gets a bare pointer, so the text is copied into a member that outlives the
            // call, and SDL's own buffer can be freed at once. An unreadable clipboard gives an
            // empty string.
            backend->clipboard_ = text != nullptr ? text : "";
            SDL_free(text);
            return backend->clipboard_.c_str();
        };
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<ImGuiLayer> layer_;
    GLOverlayRenderer overlay_;
    GLSceneRenderer scene_;
    // Running time in seconds handed to the scene renderer.
    float sceneSeconds_ = 0;
    GLFrameTarget target_;
    // Size in real pixels, which rendering and UI layout use; `windowSize_` is the same window in
    // SDL's units.
    glm::ivec2 drawable_{0};
    glm::ivec2 windowSize_{0};
    bool textEntry_ = false;
    bool cursorLocked_ = false;
    std::string clipboard_;
    std::set<std::string> modulesBeforeVideo_;
};

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend() {
    // SDL_MAIN_HANDLED keeps SDL from replacing main, so SDL must be told that start-up is done
    // before it is initialised.
    SDL_SetMainReady();
    // Taken before video starts, or the display libraries loaded by it would count as already
    // there and not be kept.
    std::set<std::string> modules = LoadedModules();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::ErrorF("Window backend unavailable: no display ({0})", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<WindowBackend>(std::move(modules));
}

}  // namespace engine
