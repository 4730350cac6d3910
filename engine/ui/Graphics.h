#pragma once
// Drawn controls: plain and filled images, raw images and text labels. Each draws into its object's
// rectangle and, with its raycast flag on, is what the pointer hits there.
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace engine {

class Backend;
class UIRect;

struct UIDrawContext {
    ImDrawList* list = nullptr;
    Backend* backend = nullptr;
    float alpha = 1.0f;  // fade of the enclosing groups
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void Reflect(Fields& f) override;
    void OnCreate() override;  // makes sure the object has a rectangle

    virtual void Draw(UIDrawContext& ctx, const UIRect& rect) = 0;
    // True when the pointer at `p` hits this control (inside its rectangle by default).
    virtual bool HitTest(glm::vec2 p, const UIRect& rect) const;

    static std::uint32_t PackColor(const glm::vec4& c, float alpha);

    // A run-time tint over `color` (pressed and disabled buttons); never stored.
    glm::vec4 tint{1.0f};
    glm::vec4 DrawColor() const { return color * tint; }
};

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };
constexpr bool FieldEnumValid(FillMethod m) { return m >= FillMethod::None && m <= FillMethod::Vertical; }

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;        // 0..1, read when fillMethod is set
    bool preserveAspect = false;    // fit the sprite inside the rectangle without stretching
    float cornerRadius = 0.0f;      // canvas units; rounded panels without a sprite
    float outlineThickness = 0.0f;  // canvas units; 0 draws no outline
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    void Reflect(Fields& f) override;
    void Draw(UIDrawContext& ctx, const UIRect& rect) override;

    void SetFillAmount(float amount);  // clamped to 0..1
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Sprite> texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in texture fractions

    void Reflect(Fields& f) override;
    void Draw(UIDrawContext& ctx, const UIRect& rect) override;
};

// Nine positions: 0 upper left, 1 upper centre, 2 upper right, 3 middle left ... 8 lower right.
enum class TextAlign { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };
constexpr bool FieldEnumValid(TextAlign a) { return a >= TextAlign::UpperLeft && a <= TextAlign::LowerRight; }

class TextLabel : public Graphic {
public:
    TextLabel() { raycastTarget = false; }

    float fontSize = 24.0f;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = false;          // wrap at the rectangle's width
    bool shrinkToFit = false;   // a line that does not fit gets a smaller font
    bool shadow = false;        // a dark copy one unit down-right, for text over busy pictures

    void Reflect(Fields& f) override;
    void Draw(UIDrawContext& ctx, const UIRect& rect) override;

    const std::string& Text() const { return text_; }
    // Also asks the font atlas for every character of the text.
    void SetText(std::string text);

    // The lines as drawn in `rect` (line feeds, then wrapping), with the font size after shrinking.
    struct Layout {
        const ImFont* font = nullptr;
        float size = 0.0f;        // pixels
        float widthScale = 1.0f;  // line widths are measured before shrinking
        const std::vector<TextLineSpan>* lines = nullptr;  // valid until the label lays out again
    };
    Layout LayOut(const UIRect& rect) const;
    std::vector<std::string> Lines(const UIRect& rect) const;

private:
    std::string text_;
    // Break opportunities depend on the text alone, its lines on the text, font, size and width: both are
    // kept until one of those changes, so a label does not lay itself out again every frame.
    mutable std::vector<std::size_t> breaks_;
    mutable bool breaksValid_ = false;
    struct LineCache {
        bool valid = false;
        const ImFont* font = nullptr;
        float size = 0.0f;
        float wrapWidth = 0.0f;
        unsigned atlasGeneration = 0;
        std::vector<TextLineSpan> lines;
    };
    mutable LineCache lineCache_;
};

}  // namespace engine
