/*
 * Gives each ImGuiLayer its own ImGui context while all of them draw from one process-wide font
 * atlas. Text that is typed, measured, drawn or scanned from JSON passes through Want, which
 * records new characters and marks the atlas as pending. A frame runs SetInput, then BuildFrame,
 * which updates the atlas, applies the input, opens the frame, calls the drawer and renders. ImGui
 * locks the atlas while a frame is open, so characters first seen during drawing wait for the next
 * update. Each build raises a generation number that tells when the texture has changed.
 */
#include "engine/render/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/ui/TextLayout.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

// Baked sizes: small UI text scales the 20 px font, titles scale the 40 px one (bitmaps look best scaled down).
struct BakedSize {
    float pixels;
    int oversampleH;
};
// Must stay ascending by size, because FontFor returns the first font that is large enough.
constexpr BakedSize kBakedSizes[] = {{ImGuiLayer::kDefaultFontSize, 2}, {40.0f, 1}};

struct SharedAtlas {
    ImFontAtlas atlas;
    ImFontGlyphRangesBuilder wanted;  // every character ever asked for, found in the font or not
    ImVector<ImWchar> ranges;         // the fonts point at this; must outlive every build
    std::vector<ImFont*> fonts;       // one per baked size, ascending
    bool started = false;
    bool pending = false;
    unsigned generation = 0;
};

SharedAtlas& Shared() {
    static SharedAtlas shared;
    return shared;
}

// Malformed bytes read as U+FFFD, one byte at a time, so bad input never stalls the scan.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the length: 0xE4 starts with 1110, so three bytes. A stray
    // continuation byte matches none and gives 0.
    const int length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For E4 B8 AD the mask is 0x0F, and the value goes
    // 0x4, 0x138, 0x4E2D.
    char32_t cp = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a valid character that follows a cut-off one is
            // still read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += length;
    return cp;
}

// True when the character was new to the atlas.
bool Want(char32_t cp) {
    // ImWchar is 16-bit in this build of ImGui: characters above the first plane cannot be baked.
    if (cp < 0x80 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    SharedAtlas& s = Shared();
    // Characters the font lacks stay marked too, so asking for one in every frame does not cause a
    // build in every frame.
    if (s.wanted.GetBit(cp)) return false;
    s.wanted.SetBit(cp);
    s.pending = true;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// JSON may also spell characters as \uXXXX.
void WantEscapes(std::string_view text) {
    for (size_t i = text.find("\\u"); i != std::string_view::npos; i = text.find("\\u", i + 2)) {
        if (i + 6 > text.size()) break;
        char32_t cp = 0;
        bool ok = true;
        for (size_t k = i + 2; k < i + 6 && ok; ++k) {
            const int v = HexValue(text[k]);
            ok = v >= 0;
            cp = (cp << 4) | static_cast<char32_t>(v < 0 ? 0 : v);
        }
        if (ok) Want(cp);
    }
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void AddFonts(SharedAtlas& s) {
    std::string data;
    if (!ReadFile(ImGuiLayer::kFontPath, data) || data.empty()) {
        Log::ErrorF("Font not found: {0}; Chinese text cannot be drawn", ImGuiLayer::kFontPath);
        ImFontConfig config;
        config.SizePixels = ImGuiLayer::kDefaultFontSize;
        s.fonts.push_back(s.atlas.AddFontDefault(&config));
        return;
    }
    // One copy of the font file serves every size; the first config owns it.
    void* owned = IM_ALLOC(data.size());
    // The memory comes from IM_ALLOC because the atlas frees the font data it owns with ImGui's
    // matching call.
    std::memcpy(owned, data.data(), data.size());
    bool first = true;
    for (const BakedSize& size : kBakedSizes) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = first;
        config.OversampleH = size.oversampleH;
        config.OversampleV = 1;
        // The default ranges only hold the place: Build points every config at the wanted
        // characters before baking.
        s.fonts.push_back(s.atlas.AddFontFromMemoryTTF(owned, static_cast<int>(data.size()), size.pixels, &config,
                                                       s.atlas.GetGlyphRangesDefault()));
        first = false;
    }
}

void Start(SharedAtlas& s) {
    if (s.started) return;
    s.started = true;
    s.atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    s.wanted.AddRanges(s.atlas.GetGlyphRangesChineseSimplifiedCommon());
    ImGuiLayer::RequireGlyphsOfJsonFiles(GAME_ASSET_DIR);
    AddFonts(s);
    s.pending = true;
}

void Build(SharedAtlas& s) {
    // BuildRanges appends and closes the list with a zero; without the clear, the old zero would
    // end the list before the new ranges.
    s.ranges.clear();
    s.wanted.BuildRanges(&s.ranges);
    // Filling ranges may have moved its memory, so every config needs the new address.
    for (ImFontConfig& config : s.atlas.ConfigData) config.GlyphRanges = s.ranges.Data;
    // Drops the old pixels but keeps fonts and configs, so the pointers in s.fonts stay valid over
    // a normal rebuild.
    s.atlas.ClearTexData();
    if (!s.atlas.Build()) {
        // A broken font file must not take the frame down with it: fall back to ImGui's own font.
        Log::ErrorF("Font atlas could not be built from {0}", ImGuiLayer::kFontPath);
        // Clear destroys the ImFont objects, so the list of pointers to them has to be emptied
        // with it.
        s.atlas.Clear();
        s.fonts.clear();
        ImFontConfig config;
        config.SizePixels = ImGuiLayer::kDefaultFontSize;
        s.fonts.push_back(s.atlas.AddFontDefault(&config));
        s.atlas.Build();
    }
    s.pending = false;
    ++s.generation;
}

// Builds only when there is no built atlas yet. Pending characters are left to UpdateAtlas, so
// drawing never swaps the atlas under text already queued.
SharedAtlas& Built() {
    SharedAtlas& s = Shared();
    Start(s);
    if (!s.atlas.IsBuilt() && !s.atlas.Locked) Build(s);
    return s;
}

// Wrapped text takes its lines from the same layout as every label.
std::vector<TextLineSpan> WrappedLines(const ImFont* font, float fontSize, std::string_view utf8, float wrapWidth) {
    // Advances are stored at the baked size: 30 px text uses the 40 px font, so each is multiplied
    // by 0.75.
    const float scale = fontSize / font->FontSize;
    return LayoutTextLines(utf8, wrapWidth, [font, scale](char32_t c) {
        if (c == U'\r') return 0.0f;
        return font->GetCharAdvance(c <= 0xFFFF ? static_cast<ImWchar>(c) : static_cast<ImWchar>(0xFFFD)) * scale;
    });
}

void LogRecovery(void*, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Log::WarningF("Overlay frame recovered: {0}", line);
}

}  // namespace

ImGuiLayer::ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // A context given an atlas does not own it, so destroying one layer leaves the fonts to the
    // others.
    context_ = ImGui::CreateContext(&Shared().atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    io.BackendPlatformName = "engine";
    io.BackendRendererName = "engine";
    // Our renderer honours VtxOffset; set for headless too so both build the same draw lists.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    const std::pair<ImGuiKey, Key> keys[] = {
        {ImGuiKey_Tab, Key::Tab},         {ImGuiKey_LeftArrow, Key::Left},   {ImGuiKey_RightArrow, Key::Right},
        {ImGuiKey_UpArrow, Key::Up},      {ImGuiKey_DownArrow, Key::Down},   {ImGuiKey_Home, Key::Home},
        {ImGuiKey_End, Key::End},         {ImGuiKey_Delete, Key::Delete},    {ImGuiKey_Backspace, Key::Backspace},
        {ImGuiKey_Space, Key::Space},     {ImGuiKey_Enter, Key::Enter},      {ImGuiKey_KeyPadEnter, Key::Enter},
        {ImGuiKey_Escape, Key::Escape},   {ImGuiKey_A, Key::A},              {ImGuiKey_C, Key::C},
        {ImGuiKey_V, Key::V},             {ImGuiKey_X, Key::X},              {ImGuiKey_Y, Key::Y},
        {ImGuiKey_Z, Key::Z},
    };
    // KeyMap gives the index in KeysDown at which ImGui looks for each key; ApplyInput fills
    // KeysDown by the same Key values.
    for (const auto& [imguiKey, key] : keys) io.KeyMap[imguiKey] = static_cast<int>(key);
    ImGui::StyleColorsDark();
    if (previous != nullptr) ImGui::SetCurrentContext(previous);
}

ImGuiLayer::~ImGuiLayer() {
    if (context_ == nullptr) return;
    // An open frame holds the lock on the shared atlas; EndFrame lifts it, or no other layer could
    // rebuild.
    if (inFrame_) {
        ImGui::SetCurrentContext(context_);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(context_);
}

void ImGuiLayer::SetInput(const InputState& input) {
    input_.mousePosition = input.mousePosition;
    input_.mouseDown = input.mouseDown;
    input_.wheel += input.wheel;
    input_.keysDown.assign(input.keysDown.begin(), input.keysDown.end());
    input_.text += input.textInput;
    RequireGlyphs(input.textInput);
}

void ImGuiLayer::ApplyInput() {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(input_.mousePosition.x, input_.mousePosition.y);
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = input_.mouseDown[i];
    io.MouseWheel += input_.wheel;
    input_.wheel = 0.0f;
    std::memset(io.KeysDown, 0, sizeof io.KeysDown);
    for (int key : input_.keysDown)
        if (key >= 0 && key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) io.KeysDown[key] = true;
    const auto down = [&io](Key k) { return io.KeysDown[static_cast<int>(k)]; };
    io.KeyCtrl = down(Key::LeftCtrl) || down(Key::RightCtrl);
    io.KeyShift = down(Key::LeftShift) || down(Key::RightShift);
    io.KeyAlt = down(Key::LeftAlt);
    if (!input_.text.empty()) io.AddInputCharactersUTF8(input_.text.c_str());
    input_.text.clear();
}

const ImDrawData* ImGuiLayer::BuildFrame(glm::vec2 displaySize, float deltaSeconds,
                                         const std::function<void(ImDrawList&, glm::vec2)>& draw) {
    ImGui::SetCurrentContext(context_);
    UpdateAtlas();
    ImGuiIO& io = ImGui::GetIO();
    // Negative and NaN sizes both become 0, since std::max returns its first argument when the
    // comparison is false.
    io.DisplaySize = ImVec2(std::max(0.0f, displaySize.x), std::max(0.0f, displaySize.y));
    // ImGui refuses a zero or negative step; tests often pass 0.
    io.DeltaTime = (deltaSeconds > 0.0f && std::isfinite(deltaSeconds)) ? deltaSeconds : 1.0f / 60.0f;
    ApplyInput();
    lastDrawData_ = nullptr;
    ImGui::NewFrame();
    inFrame_ = true;
    if (draw) {
        try {
            draw(*ImGui::GetBackgroundDrawList(), glm::vec2(io.DisplaySize.x, io.DisplaySize.y));
        } catch (const std::exception& e) {
            Log::ErrorF("Overlay drawing failed: {0}", e.what());
            // Closes windows and pops stacks the drawer left open, so that Render finds the frame
            // balanced; what was drawn before the throw is kept.
            ImGui::ErrorCheckEndFrameRecover(LogRecovery);
        } catch (...) {
            Log::Error("Overlay drawing failed: unknown exception");
            ImGui::ErrorCheckEndFrameRecover(LogRecovery);
        }
    }
    ImGui::Render();
    inFrame_ = false;
    lastDrawData_ = ImGui::GetDrawData();
    return lastDrawData_;
}

void ImGuiLayer::RequireGlyphs(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp >= 0x80) Want(cp);
    }
}

void ImGuiLayer::RequireGlyphsOfJsonFiles(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    std::filesystem::recursive_directory_iterator it(folder, options, error), end;
    for (; !error && it != end; it.increment(error)) {
        // A failed type check skips just this entry: increment sets error afresh before the loop
        // tests it.
        if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
        std::string text;
        if (!ReadFile(it->path(), text)) {
            Log::WarningF("Glyph scan skipped unreadable file {0}", it->path().string());
            continue;
        }
        RequireGlyphs(text);
        WantEscapes(text);
    }
}

// Checking one font is enough, as every size is baked from the same ranges. A character still
// waiting for a build counts as missing.
bool ImGuiLayer::HasGlyph(char32_t codepoint) {
    if (codepoint > 0xFFFF) return false;
    const ImFont* font = FontFor(kDefaultFontSize);
    return font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

glm::vec2 ImGuiLayer::MeasureText(std::string_view utf8, float fontSize, float wrapWidth) {
    RequireGlyphs(utf8);
    // Without the update, new characters would be measured with the fallback glyph's width, which
    // is what happens while a frame is open.
    UpdateAtlas();
    const ImFont* font = FontFor(fontSize);
    if (wrapWidth > 0.0f) {
        const auto lines = WrappedLines(font, fontSize, utf8, wrapWidth);
        float widest = 0.0f;
        for (const TextLineSpan& l : lines) widest = std::max(widest, l.width);
        return {widest, fontSize * static_cast<float>(lines.size())};
    }
    const ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, utf8.data(), utf8.data() + utf8.size());
    return {size.x, size.y};
}

// A font serves sizes up to 1.3 times its own: the 20 px font up to about 26 px, the 40 px font
// everything above. Callers should not keep the pointer, since a build that fails replaces the
// fonts.
ImFont* ImGuiLayer::FontFor(float fontSize) {
    SharedAtlas& s = Built();
    for (ImFont* font : s.fonts)
        if (fontSize <= font->FontSize * 1.3f) return font;
    return s.fonts.back();
}

void ImGuiLayer::DrawText(ImDrawList& drawList, glm::vec2 position, float fontSize, std::uint32_t color,
                          std::string_view utf8, float wrapWidth) {
    if (utf8.empty()) return;
    // Inside a frame this only records: characters not yet baked show the fallback glyph now and,
    // if the font has them, their own after the next build.
    RequireGlyphs(utf8);
    const ImFont* font = FontFor(fontSize);
    if (wrapWidth > 0.0f) {
        float y = position.y;
        for (const TextLineSpan& l : WrappedLines(font, fontSize, utf8, wrapWidth)) {
            // An empty line draws nothing but still moves y down, which keeps the height equal to
            // MeasureText's.
            if (l.end > l.begin)
                drawList.AddText(font, fontSize, ImVec2(position.x, y), color, utf8.data() + l.begin, utf8.data() + l.end);
            y += fontSize;
        }
        return;
    }
    drawList.AddText(font, fontSize, ImVec2(position.x, position.y), color, utf8.data(), utf8.data() + utf8.size());
}

ImFontAtlas& ImGuiLayer::Atlas() { return Built().atlas; }

unsigned ImGuiLayer::AtlasGeneration() { return Shared().generation; }

bool ImGuiLayer::UpdateAtlas() {
    SharedAtlas& s = Shared();
    Start(s);
    // The lock is shared, so a frame open in any layer puts the build off; pending stays set and a
    // later call does it.
    if ((!s.pending && s.atlas.IsBuilt()) || s.atlas.Locked) return false;
    Build(s);
    return true;
}

}  // namespace engine
