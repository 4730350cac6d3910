/*
 * Turns images, raw textures and text labels into ImGui draw-list calls inside the screen
 * rectangle of a UIRect. Each Draw multiplies colour by tint, folds in the context's group alpha
 * through PackColor and adds its shapes to the context's list. Text goes through LayOut, which
 * Draw and Lines share: it picks a font, reuses or rebuilds the cached lines, then works out
 * shrinking. Code that changes text_ must also request its glyphs and drop both the break and line
 * caches, as SetText and a reading Reflect do.
 */
#include "engine/ui/Graphics.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/platform/Backend.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRect.h"

#include <imgui.h>

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);
ENGINE_REGISTER_COMPONENT(RawImage);
ENGINE_REGISTER_COMPONENT(TextLabel);

namespace {
ImVec2 V(glm::vec2 v) { return ImVec2(v.x, v.y); }
}  // namespace

// ---------------------------------------------------------------- Graphic

void Graphic::Reflect(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

void Graphic::OnCreate() {
    // An object that already has a UIRect keeps its own layout; only a newly added one is
    // stretched.
    if (Owner()->Get<UIRect>() == nullptr) Owner()->Add<UIRect>()->Stretch();
}

bool Graphic::HitTest(glm::vec2 p, const UIRect& rect) const { return rect.Contains(p); }

// Channels are clamped before scaling, so a tint that pushes a colour past 1 saturates instead of
// spilling into the neighbouring byte. 0.5 becomes 127.5 and rounds to 128.
std::uint32_t Graphic::PackColor(const glm::vec4& c, float alpha) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// ---------------------------------------------------------------- Image

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("sprite", sprite);
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    f("preserveAspect", preserveAspect);
    f("cornerRadius", cornerRadius);
    f("outlineThickness", outlineThickness);
    f("outlineColor", outlineColor);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::Draw(UIDrawContext& ctx, const UIRect& rect) {
    glm::vec2 min = rect.ScreenMin(), max = rect.ScreenMax();
    // The smaller axis scale is used, so radius and outline stay even when the rectangle is scaled
    // unequally.
    const float unit = std::min(rect.PixelScale().x, rect.PixelScale().y);
    if (preserveAspect && sprite && sprite->Width() > 0 && sprite->Height() > 0) {
        const glm::vec2 size = max - min;
        const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        glm::vec2 fit = size;
        // A 200x100 sprite has aspect 2. In a 300x100 box the ratio 3 is larger, so the width
        // drops to 200 and the sprite starts 50 pixels in. The 1e-6 floor avoids dividing by a
        // zero height.
        if (size.x / std::max(size.y, 1e-6f) > aspect) fit.x = size.y * aspect;
        else fit.y = size.x / aspect;
        min += (size - fit) * 0.5f;
        max = min + fit;
    }
    glm::vec2 uvMin(0.0f), uvMax(1.0f);
    // Clamped again because fillAmount is a public, reflected field that can be set without
    // SetFillAmount.
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    // Rectangle and texture coordinates are cut by the same fraction, so the picture is revealed
    // rather than squeezed: 0.25 of a 200 pixel image draws 50 pixels with u from 0 to 0.25. This
    // follows the aspect fit, so the fraction is of the fitted sprite.
    if (fillMethod == FillMethod::Horizontal) {
        max.x = min.x + (max.x - min.x) * fill;
        uvMax.x = fill;
    } else if (fillMethod == FillMethod::Vertical) {  // fills from the bottom up
        min.y = max.y - (max.y - min.y) * fill;
        uvMin.y = 1.0f - fill;
    }
    const std::uint32_t col = PackColor(DrawColor(), ctx.alpha);
    const float radius = cornerRadius * unit;
    if (max.x > min.x && max.y > min.y && (col >> IM_COL32_A_SHIFT) != 0) {
        // A zero id with a sprite on a non-headless backend draws nothing; the plain rectangle is
        // for images without a sprite and for running without a visible backend.
        const std::uint64_t tex = sprite && ctx.backend ? sprite->TextureId(*ctx.backend) : 0;
        if (tex != 0)
            ctx.list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), V(min), V(max),
                               V(uvMin), V(uvMax), col);
        else if (!sprite || !ctx.backend || ctx.backend->IsHeadless())
            ctx.list->AddRectFilled(V(min), V(max), col, radius);
    }
    // Stands outside the fill's test, so a fully transparent image can still show its frame. It
    // follows the whole rectangle, not the fitted sprite.
    if (outlineThickness > 0.0f && fillMethod == FillMethod::None) {
        const float t = std::max(1.0f, outlineThickness * unit);
        // AddRect centres its stroke on the path, so moving in by half the thickness keeps the
        // outline inside the rectangle.
        const glm::vec2 inset(t * 0.5f);
        ctx.list->AddRect(V(rect.ScreenMin() + inset), V(rect.ScreenMax() - inset), PackColor(outlineColor, ctx.alpha),
                          radius, 0, t);
    }
}

// ---------------------------------------------------------------- RawImage

void RawImage::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("texture", texture);
    f("uvRect", uvRect);
}

void RawImage::Draw(UIDrawContext& ctx, const UIRect& rect) {
    const glm::vec2 min = rect.ScreenMin(), max = rect.ScreenMax();
    if (!(max.x > min.x && max.y > min.y)) return;
    const std::uint32_t col = PackColor(DrawColor(), ctx.alpha);
    const std::uint64_t tex = texture && ctx.backend ? texture->TextureId(*ctx.backend) : 0;
    if (tex != 0)
        ctx.list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), V(min), V(max),
                           ImVec2(uvRect.x, uvRect.y), ImVec2(uvRect.x + uvRect.z, uvRect.y + uvRect.w), col);
    else if (!texture || !ctx.backend || ctx.backend->IsHeadless())
        ctx.list->AddRectFilled(V(min), V(max), col);
}

// ---------------------------------------------------------------- TextLabel

void TextLabel::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("text", text_);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("wrap", wrap);
    f("shrinkToFit", shrinkToFit);
    f("shadow", shadow);
    // Loading writes text_ directly and bypasses SetText, so its glyph request and cache resets
    // are repeated here.
    if (f.Reading()) {
        ImGuiLayer::RequireGlyphs(text_);
        breaksValid_ = false;
        lineCache_.valid = false;
    }
}

void TextLabel::SetText(std::string text) {
    // Must come before the move, which leaves the parameter without its text.
    ImGuiLayer::RequireGlyphs(text);
    text_ = std::move(text);
    breaksValid_ = false;
    lineCache_.valid = false;
}

namespace {

float AdvanceOf(const ImFont* font, float scale, char32_t c) {
    if (c == U'\r') return 0.0f;  // as ImGui draws it
    return font->GetCharAdvance(c <= 0xFFFF ? static_cast<ImWchar>(c) : static_cast<ImWchar>(0xFFFD)) * scale;
}

}  // namespace

TextLabel::Layout TextLabel::LayOut(const UIRect& rect) const {
    Layout out;
    const glm::vec2 box = rect.ScreenMax() - rect.ScreenMin();
    out.size = fontSize * rect.PixelScale().y;
    if (text_.empty() || out.size < 1.0f) return out;
    out.font = ImGuiLayer::FontFor(out.size);
    if (out.font == nullptr) return out;
    // Without wrapping the width stays 0, so resizing the box does not invalidate the cached
    // lines.
    const float wrapWidth = wrap ? std::max(box.x, 1.0f) : 0.0f;
    LineCache& c = lineCache_;
    const unsigned generation = ImGuiLayer::AtlasGeneration();  // a rebuilt atlas may change advances
    if (!c.valid || c.font != out.font || c.size != out.size || c.wrapWidth != wrapWidth || c.atlasGeneration != generation) {
        if (wrap && !breaksValid_) {
            breaks_ = LineBreakOpportunities(text_);
            breaksValid_ = true;
        }
        const ImFont* font = out.font;
        // Advances are in the font's own size; a font of size 32 drawn at 24 scales them by 0.75.
        const float scale = out.size / font->FontSize;
        c.lines = LayoutTextLines(text_, wrapWidth, [font, scale](char32_t ch) { return AdvanceOf(font, scale, ch); },
                                  wrap ? &breaks_ : nullptr);
        c.valid = true;
        c.font = out.font;
        c.size = out.size;
        c.wrapWidth = wrapWidth;
        c.atlasGeneration = generation;
    }
    out.lines = &c.lines;
    if (shrinkToFit && !wrap) {
        float widest = 0.0f;
        for (const auto& l : c.lines) widest = std::max(widest, l.width);
        // Two lines at size 24 need 48 pixels; a box 40 high gives about 0.83. The smaller of the
        // width and height factors wins.
        const float byHeight = c.lines.empty() ? 1.0f : box.y / (out.size * static_cast<float>(c.lines.size()));
        const float k = std::min(widest > box.x && widest > 0.0f ? box.x / widest : 1.0f, std::min(byHeight, 1.0f));
        if (k < 1.0f) {
            // Only the returned copy shrinks. The cache keeps the unshrunk size as its key, so the
            // next call still matches, and widthScale corrects the stored widths.
            out.size *= k;
            out.widthScale = k;
        }
    }
    return out;
}

std::vector<std::string> TextLabel::Lines(const UIRect& rect) const {
    std::vector<std::string> out;
    const Layout layout = LayOut(rect);
    if (layout.lines == nullptr) return out;
    for (const TextLineSpan& l : *layout.lines) out.push_back(text_.substr(l.begin, l.end - l.begin));
    return out;
}

void TextLabel::Draw(UIDrawContext& ctx, const UIRect& rect) {
    const Layout layout = LayOut(rect);
    if (layout.font == nullptr || layout.lines == nullptr || layout.lines->empty()) return;
    const glm::vec2 min = rect.ScreenMin(), max = rect.ScreenMax();
    const glm::vec2 box = max - min;
    const float size = layout.size;
    const ImFont* font = layout.font;
    const auto& lines = *layout.lines;
    const int a = static_cast<int>(alignment);
    // MiddleRight is 5, giving column 2 and row 1.
    const int column = a % 3, row = a / 3;
    const float height = size * static_cast<float>(lines.size());
    // Text taller than the box gets a negative offset here: centred text overflows both edges
    // equally, lower text only the top.
    float y = min.y + (row == 0 ? 0.0f : row == 1 ? (box.y - height) * 0.5f : box.y - height);
    const std::uint32_t col = PackColor(DrawColor(), ctx.alpha);
    const std::uint32_t shade = PackColor(glm::vec4(0, 0, 0, 0.75f * DrawColor().a), ctx.alpha);
    const float o = std::max(1.0f, size * 0.06f);
    for (const auto& l : lines) {
        const float width = l.width * layout.widthScale;
        float x = min.x + (column == 0 ? 0.0f : column == 1 ? (box.x - width) * 0.5f : box.x - width);
        // Whole-pixel positions keep glyphs from blurring between pixels.
        const ImVec2 p(std::floor(x + 0.5f), std::floor(y + 0.5f));
        if (l.end > l.begin) {
            const char* b = text_.data() + l.begin;
            const char* e = text_.data() + l.end;
            if (shadow) ctx.list->AddText(font, size, ImVec2(p.x + o, p.y + o), shade, b, e);
            ctx.list->AddText(font, size, p, col, b, e);
        }
        // Empty lines advance too, matching the height used for alignment and shrinking.
        y += size;
    }
}

}  // namespace engine
