// make-icons <items folder> <output root>
// Draws every item's icon (Sprites/Items/<name>.png, the key its configuration names), the quality and
// item-kind backgrounds of item cells and the empty-cell picture (Sprites/UI/...). Shapes follow the
// item's kind: equipment by its tool or weapon kind, materials by words in their icon name, blueprints
// as a scroll. Every picture is drawn with 4x4 supersampling so edges stay smooth at cell size.
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Paints small pictures from mathematical shapes: a shape is a predicate over unit coordinates,
// built by helpers such as Circle or Polygon and combined by Minus and Ring. A Draw function
// layers shapes on a Picture, where Fill samples the predicate and blends the colour by coverage,
// so later layers cover earlier ones. Colours are passed with straight alpha, while the pixels
// inside Picture stay premultiplied until Save divides the alpha out. main writes the fixed cell
// frames first, then reads the item files, keeps one record per icon key and picks a Draw function
// from the item's type and the last part of its key.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
// Takes 0xRRGGBB with alpha apart: 0x8a5a2b splits into 138, 90 and 43, each divided by 255, so r
// is about 0.54. Bits above the low 24 are masked away.
Color Rgb(int hex, float a = 1.0f) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
// Alpha is interpolated along with the channels. t is not clamped, so callers keep it within 0 to
// 1.
Color Mix(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// A factor above 1 brightens and is capped at full intensity, so a bright channel can saturate and
// shift the hue. Alpha is left alone.
Color Shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// A point in the same unit coordinates as the picture; y grows downward, so a smaller y is higher
// up.
struct P {
    float x, y;
};

// A picture in unit coordinates (0..1 across, y down), composited shape by shape.
class Picture {
public:
    // The explicit zero alpha matters: a default Color is opaque black, which would give the icons
    // a solid background.
    explicit Picture(int size) : size_(size), px_(static_cast<size_t>(size * size), Color{0, 0, 0, 0}) {}

    // Paints `c` where `inside` holds, weighted by the covered fraction of each pixel.
    void Fill(const std::function<bool(float, float)>& inside, Color c) {
        // Sixteen samples per pixel set the edge quality, and the predicate runs for each one:
        // 262144 calls per fill at size 128.
        constexpr int kSub = 4;
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        // Samples sit at the centres of the sub-cells, at 1/8, 3/8, 5/8 and 7/8 of
                        // the pixel. Points outside 0 to 1 are never sampled, so a shape that
                        // reaches past the border is simply cropped.
                        const float u = (x + (sx + 0.5f) / kSub) / size_;
                        const float v = (y + (sy + 0.5f) / kSub) / size_;
                        if (inside(u, v)) ++hits;
                    }
                if (hits == 0) continue;
                // Coverage scales the colour's own alpha: 8 hits of 16 with alpha 0.9 blend at
                // 0.45.
                Blend(px_[static_cast<size_t>(y * size_ + x)], c, c.a * hits / float(kSub * kSub));
            }
    }
    // A vertical gradient through the same coverage.
    void FillGradient(const std::function<bool(float, float)>& inside, Color top, Color bottom) {
        constexpr int kSub = 4;
        for (int y = 0; y < size_; ++y) {
            // The gradient runs over the full picture height, not the height of the shape. A shape
            // that covers only the middle therefore shows only the middle part of the range.
            const Color c = Mix(top, bottom, (y + 0.5f) / size_);
            for (int x = 0; x < size_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        if (inside((x + (sx + 0.5f) / kSub) / size_, (y + (sy + 0.5f) / kSub) / size_)) ++hits;
                if (hits) Blend(px_[static_cast<size_t>(y * size_ + x)], c, c.a * hits / float(kSub * kSub));
            }
        }
    }

    bool Save(const fs::path& file) const {
        std::vector<unsigned char> bytes(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Color& c = px_[i];
            // Stored with straight alpha.
            const float a = c.a;
            auto b = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Pixels hold premultiplied colour and PNG expects straight alpha, so the division
            // restores it: a stored red of 0.45 at alpha 0.45 is written as 255. A fully
            // transparent pixel would divide by zero and is written as zeros instead.
            bytes[i * 4 + 0] = b(a > 0 ? c.r / a : 0);
            bytes[i * 4 + 1] = b(a > 0 ? c.g / a : 0);
            bytes[i * 4 + 2] = b(a > 0 ? c.b / a : 0);
            bytes[i * 4 + 3] = b(a);
        }
        fs::create_directories(file.parent_path());
        return stbi_write_png(file.string().c_str(), size_, size_, 4, bytes.data(), size_ * 4) != 0;
    }

private:
    // Premultiplied "over".
    static void Blend(Color& dst, Color src, float a) {
        // src has straight alpha and is multiplied here, while dst is already premultiplied. The
        // weight is a, not src.a, because the callers have already folded src.a into it.
        // Half-covering opaque black with red gives r 0.5 and alpha 1.
        dst.r = src.r * a + dst.r * (1 - a);
        dst.g = src.g * a + dst.g * (1 - a);
        dst.b = src.b * a + dst.b * (1 - a);
        dst.a = a + dst.a * (1 - a);
    }
    int size_;
    // Row by row from the top, index y * size_ + x, with premultiplied colour. Code that reads a
    // pixel directly must divide by its alpha first.
    std::vector<Color> px_;
};

// ---- shape tests ----
auto Circle(float cx, float cy, float r) {
    // The shape builders capture by value because the returned predicate outlives the call that
    // made it. Comparing squares avoids a square root per sample.
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto Ellipse(float cx, float cy, float rx, float ry) {
    // Both radii are divisors and must not be zero.
    return [=](float x, float y) { return ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry) <= 1; };
}
// Projects the point on the segment's line and clamps the position t to the ends, so beyond an end
// the distance is to that end point. For a segment from (0,0) to (1,0), the point (2,0) gives t =
// 2, clamped to 1, and distance 1. The tiny term in the divisor keeps a segment of zero length
// from dividing zero by zero.
float SegDist(float x, float y, P a, P b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy + 1e-9f), 0.0f, 1.0f);
    const float ex = a.x + dx * t - x, ey = a.y + dy * t - y;
    return std::sqrt(ex * ex + ey * ey);
}
// A line of thickness 2r with round ends; the ends reach r beyond a and b.
auto Capsule(P a, P b, float r) {
    return [=](float x, float y) { return SegDist(x, y, a, b) <= r; };
}
auto Polygon(std::vector<P> pts) {
    return [pts](float x, float y) {
        bool in = false;
        // Even-odd rule: count the edges that a ray toward larger x crosses. The first test passes
        // only when the ends lie on different sides of y, so the division never meets a horizontal
        // edge, and its strict comparison on both ends counts a shared vertex consistently. Point
        // order may be clockwise or not, and an empty list contains nothing.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
}
auto RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        // qx and qy measure how far the point lies beyond the inner rectangle shrunk by r, and are
        // zero inside it. Only in a corner are both positive, and there the circle test rounds the
        // shape off.
        const float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
        const float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
    };
}
template <class A, class B>
auto Minus(A a, B b) {
    // Holds copies of both predicates, so temporaries can be passed in.
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}
template <class A>
auto Ring(A outer, float cx, float cy, float r) {
    // The hole is a circle whatever the outer shape is; DrawLog cuts one from an ellipse.
    return Minus(outer, Circle(cx, cy, r));
}
// Gives 2n corners that alternate between r1 and r2, ready for Polygon. The quarter turn
// subtracted from the angle puts the first tip straight up, because y points down: centre (0.72,
// 0.25) with r1 0.2 starts at (0.72, 0.05). With n = 5 the corners are 36 degrees apart.
std::vector<P> Star(float cx, float cy, float r1, float r2, int n, float turn = 0) {
    std::vector<P> p;
    for (int i = 0; i < n * 2; ++i) {
        const float a = turn + 3.14159265f * i / n - 1.5707963f;
        const float r = i % 2 ? r2 : r1;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// Slightly translucent, so a trace of the cell background shows through the rim.
const Color kOutline = Rgb(0x1b1410, 0.9f);
const Color kWood = Rgb(0x8a5a2b);
const Color kWoodDark = Rgb(0x5c3a1a);

// A filled shape with a dark outline around it, so icons read on any background.
template <class S>
void Outlined(Picture& pic, S shape, Color fill, float width = 0.022f) {
    pic.Fill([&](float x, float y) {
        // Probes a circle around the point in steps of about 45 degrees; a hit means the shape
        // lies within reach of the width, which grows it outward by that much.
        for (float a = 0; a < 6.283f; a += 0.785f)
            if (shape(x + std::cos(a) * width, y + std::sin(a) * width)) return true;
        return false;
    }, kOutline);
    // The outline pass also darkens the interior, so the fill must come second. A translucent fill
    // lets some of that dark layer through.
    pic.Fill(shape, fill);
}

Color MetalOf(const std::string& name) {
    static const std::vector<std::pair<std::string, int>> metals = {
        {"Stone", 0x9a9a94}, {"Flint", 0x6d6a75}, {"Copper", 0xd08a4a}, {"Iron", 0xb9c2cc}, {"Silver", 0xe4e8ef},
        {"Gold", 0xf2c94c},  {"Mithril", 0x7fe3e0}, {"Bone", 0xeee4c8}, {"Crystal", 0xb17cf2}, {"Star", 0xffe27a},
        {"Dragon", 0xd9483b}};
    // The first word in list order wins, not the longest or the earliest in the name: DragonBone
    // gets the Bone colour because Bone is listed before Dragon. Inserting an entry can recolour
    // names that matched a later one.
    for (const auto& [word, hex] : metals)
        if (name.find(word) != std::string::npos) return Rgb(hex);
    // Any other name: a stable colour of its own.
    unsigned h = 2166136261u;
    // FNV-1a hash, which relies on unsigned wraparound. Unlike std::hash, it gives the same colour
    // with any standard library. The unsigned char loop variable keeps bytes above 127 from being
    // sign-extended.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // The mask leaves 0 to 0x7f in each channel and the base adds 0x60, so channels stay between
    // 0x60 and 0xdf: no carry into the neighbour, and neither very dark nor white.
    return Rgb(static_cast<int>(0x606060 + (h & 0x7f7f7f)));
}

// ---- equipment, by tool or weapon kind (the order of the game's equipment enum) ----
void DrawStaff(Picture& p, Color m) {
    Outlined(p, Capsule({0.25f, 0.85f}, {0.68f, 0.3f}, 0.045f), kWood);
    Outlined(p, Polygon(Star(0.72f, 0.25f, 0.2f, 0.09f, 5)), m);
    p.Fill(Circle(0.72f, 0.25f, 0.05f), Rgb(0xffffff, 0.8f));
}
void DrawAxe(Picture& p, Color m, bool big) {
    Outlined(p, Capsule({0.3f, 0.88f}, {0.62f, 0.15f}, 0.045f), kWood);
    // Scaling moves the outer corners only, so the head stays attached to the handle: the upper
    // right corner goes from x 0.86 to 0.935.
    const float s = big ? 1.25f : 1.0f;
    auto head = Polygon({{0.56f, 0.2f}, {0.56f + 0.3f * s, 0.12f}, {0.56f + 0.34f * s, 0.36f * s + 0.05f}, {0.5f, 0.36f}});
    Outlined(p, head, m);
    if (big) Outlined(p, Polygon({{0.52f, 0.22f}, {0.3f, 0.16f}, {0.3f, 0.36f}, {0.5f, 0.34f}}), Shade(m, 0.85f));
    p.Fill(Capsule({0.6f, 0.16f}, {0.86f * s, 0.12f}, 0.012f), Rgb(0xffffff, 0.5f));
}
void DrawPickaxe(Picture& p, Color m) {
    Outlined(p, Capsule({0.28f, 0.88f}, {0.62f, 0.2f}, 0.045f), kWood);
    auto head = [](float x, float y) {
        // A curved bar: a thick ring section above the handle.
        const float dx = x - 0.55f, dy = y - 0.55f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The y limit keeps only the top of the ring, from y 0.1 down to 0.33; without it the head
        // would be a full circle.
        return d > 0.36f && d < 0.45f && y < 0.33f;
    };
    Outlined(p, head, m);
}
void DrawSword(Picture& p, Color m, float length, float width) {
    // The blade runs on the diagonal from a fixed base, so length moves only the tip: 1.0 puts it
    // at (0.86, 0.14), 0.55 at about (0.70, 0.30).
    const P tip{0.5f + 0.36f * length, 0.5f - 0.36f * length};
    const P base{0.36f, 0.64f};
    // Adding the same offset to x and y moves a corner at right angles to this diagonal, so width
    // is the half-thickness per axis.
    Outlined(p, Polygon({{base.x - width, base.y - width}, {tip.x - width * 0.2f, tip.y - width * 0.2f}, tip,
                         {tip.x + width * 0.2f, tip.y + width * 0.2f}, {base.x + width, base.y + width}}), m);
    p.Fill(Capsule(base, {tip.x - 0.03f, tip.y + 0.03f}, 0.008f), Rgb(0xffffff, 0.55f));
    // Guard, grip and pommel come after the blade in this order, so each hides the joint with the
    // part before it.
    Outlined(p, Capsule({0.24f, 0.56f}, {0.44f, 0.76f}, 0.035f), Rgb(0xc9a227));
    Outlined(p, Capsule({0.34f, 0.66f}, {0.2f, 0.8f}, 0.035f), kWoodDark);
    Outlined(p, Circle(0.18f, 0.82f, 0.045f), Rgb(0xc9a227));
}
void DrawDualBlades(Picture& p, Color m) {
    DrawSword(p, m, 0.7f, 0.045f);
    Outlined(p, Polygon({{0.7f, 0.6f}, {0.86f, 0.86f}, {0.62f, 0.7f}}), Shade(m, 0.9f));
}
void DrawHammer(Picture& p, Color m) {
    Outlined(p, Capsule({0.3f, 0.88f}, {0.6f, 0.3f}, 0.045f), kWood);
    Outlined(p, Polygon({{0.42f, 0.12f}, {0.86f, 0.34f}, {0.76f, 0.54f}, {0.32f, 0.32f}}), m);
    p.Fill(Polygon({{0.44f, 0.16f}, {0.82f, 0.35f}, {0.8f, 0.39f}, {0.42f, 0.2f}}), Rgb(0xffffff, 0.4f));
}
// The colour has no name because the bow ignores it: bows look alike whatever their material. The
// same holds for DrawLog, DrawArrow and DrawScroll.
void DrawBow(Picture& p, Color) {
    auto arc = [](float x, float y) {
        const float dx = x - 0.2f, dy = y - 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The right part of a ring centred at (0.2, 0.5). Its limbs run past the top and bottom of
        // the picture and are cropped there.
        return d > 0.5f && d < 0.57f && x > 0.3f;
    };
    Outlined(p, arc, kWood);
    p.Fill(Capsule({0.5f, 0.08f}, {0.5f, 0.92f}, 0.01f), Rgb(0xf0f0e0));
    p.Fill(Capsule({0.2f, 0.5f}, {0.78f, 0.5f}, 0.012f), kWoodDark);
    Outlined(p, Polygon({{0.86f, 0.5f}, {0.76f, 0.44f}, {0.76f, 0.56f}}), Rgb(0x9a9a94));
}
void DrawCrossbow(Picture& p, Color m) {
    Outlined(p, Capsule({0.5f, 0.2f}, {0.5f, 0.88f}, 0.05f), kWood);
    auto arc = [](float x, float y) {
        const float dx = x - 0.5f, dy = y - 0.75f;
        const float d = std::sqrt(dx * dx + dy * dy);
        return d > 0.45f && d < 0.51f && y < 0.5f;
    };
    Outlined(p, arc, m);
}
void DrawShield(Picture& p, Color m) {
    Outlined(p, Circle(0.5f, 0.5f, 0.38f), kWood);
    p.Fill(Ring(Circle(0.5f, 0.5f, 0.38f), 0.5f, 0.5f, 0.32f), m);
    Outlined(p, Circle(0.5f, 0.5f, 0.1f), m);
}
void DrawKatana(Picture& p, Color m) {
    auto blade = [](float x, float y) {
        const float dx = x - 0.1f, dy = y - 0.1f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The two y limits set the ends of the arc, about (0.73, 0.12) at the tip and (0.46, 0.62)
        // next to the grip.
        return d > 0.6f && d < 0.66f && x > 0.3f && y > 0.12f && x < 0.9f && y < 0.62f;
    };
    Outlined(p, blade, m);
    Outlined(p, Capsule({0.25f, 0.75f}, {0.38f, 0.62f}, 0.05f), Rgb(0x222222));
    Outlined(p, Ellipse(0.4f, 0.6f, 0.06f, 0.06f), Rgb(0xc9a227));
}
void DrawTome(Picture& p, Color m) {
    Outlined(p, RoundRect(0.2f, 0.16f, 0.8f, 0.86f, 0.05f), Shade(m, 0.7f));
    p.Fill(RoundRect(0.26f, 0.2f, 0.78f, 0.82f, 0.03f), m);
    p.Fill(Polygon(Star(0.52f, 0.5f, 0.16f, 0.07f, 4)), Rgb(0xffffff, 0.85f));
    p.Fill(RoundRect(0.2f, 0.8f, 0.8f, 0.86f, 0.01f), Rgb(0xf0ead6));
}

// ---- materials, by words in their name ----
void DrawOre(Picture& p, Color m) {
    Outlined(p, Polygon({{0.18f, 0.7f}, {0.28f, 0.36f}, {0.52f, 0.22f}, {0.78f, 0.34f}, {0.86f, 0.66f}, {0.6f, 0.84f}, {0.3f, 0.82f}}),
             Rgb(0x6b6660));
    for (auto c : {P{0.42f, 0.45f}, P{0.62f, 0.6f}, P{0.36f, 0.68f}})
        p.Fill(Polygon({{c.x, c.y - 0.09f}, {c.x + 0.07f, c.y}, {c.x, c.y + 0.07f}, {c.x - 0.07f, c.y}}), m);
    p.Fill(Circle(0.44f, 0.42f, 0.02f), Rgb(0xffffff, 0.7f));
}
void DrawRock(Picture& p, Color m) {
    Outlined(p, Polygon({{0.2f, 0.72f}, {0.3f, 0.4f}, {0.55f, 0.28f}, {0.8f, 0.42f}, {0.84f, 0.7f}, {0.5f, 0.82f}}), m);
    p.Fill(Polygon({{0.3f, 0.42f}, {0.55f, 0.3f}, {0.6f, 0.42f}, {0.36f, 0.5f}}), Rgb(0xffffff, 0.25f));
}
void DrawLog(Picture& p, Color) {
    Outlined(p, Polygon({{0.14f, 0.58f}, {0.62f, 0.26f}, {0.78f, 0.5f}, {0.3f, 0.82f}}), kWood);
    Outlined(p, Ellipse(0.7f, 0.38f, 0.1f, 0.14f), Rgb(0xd9b07a));
    p.Fill(Ring(Ellipse(0.7f, 0.38f, 0.06f, 0.09f), 0.7f, 0.38f, 0.03f), kWoodDark);
}
void DrawStrands(Picture& p, Color m) {
    for (int i = 0; i < 4; ++i) {
        const float o = 0.08f * i;
        auto wave = [o](float x, float y) {
            // Over the strand's height of 0.7 the sine turns through 12.6 radians, two full waves.
            const float c = 0.3f + o + 0.05f * std::sin(y * 18.0f);
            return std::fabs(x - c) < 0.025f && y > 0.15f && y < 0.85f;
        };
        // Neighbouring strands leave a gap of 0.03, which two outlines of 0.015 just fill; the
        // default width would make them overlap.
        Outlined(p, wave, m, 0.015f);
    }
}
void DrawLeaf(Picture& p, Color m) {
    Outlined(p, [](float x, float y) {
        // Coordinates turned by 45 degrees around the picture's centre: u runs from bottom left to
        // top right, v across it. The divisors are squared half-axes, so the leaf is about 0.35
        // long and 0.14 wide from its centre.
        const float u = (x - y) * 0.7071f, v = (x + y - 1.0f) * 0.7071f;
        return (u * u) / 0.12f + (v * v) / 0.02f <= 1.0f;
    }, m);
    p.Fill(Capsule({0.25f, 0.75f}, {0.72f, 0.28f}, 0.012f), Shade(m, 0.6f));
}
void DrawMushroom(Picture& p, Color m) {
    Outlined(p, RoundRect(0.42f, 0.45f, 0.58f, 0.84f, 0.05f), Rgb(0xf1e7cf));
    // The stem is drawn first so that the cap hides its top; cutting the ellipse at 0.48 gives the
    // cap a flat underside.
    Outlined(p, Minus(Ellipse(0.5f, 0.46f, 0.34f, 0.26f), [](float, float y) { return y > 0.48f; }), m);
    for (auto c : {P{0.38f, 0.34f}, P{0.58f, 0.3f}, P{0.66f, 0.42f}}) p.Fill(Circle(c.x, c.y, 0.04f), Rgb(0xffffff, 0.8f));
}
void DrawBerries(Picture& p, Color m) {
    p.Fill(Capsule({0.5f, 0.18f}, {0.5f, 0.4f}, 0.02f), Rgb(0x3d7a2a));
    Outlined(p, Ellipse(0.62f, 0.24f, 0.1f, 0.05f), Rgb(0x4caf50));
    // The lower berry comes last so that it overlaps the two behind it.
    for (auto c : {P{0.38f, 0.55f}, P{0.62f, 0.55f}, P{0.5f, 0.72f}}) {
        Outlined(p, Circle(c.x, c.y, 0.14f), m);
        p.Fill(Circle(c.x - 0.04f, c.y - 0.04f, 0.035f), Rgb(0xffffff, 0.6f));
    }
}
void DrawBone(Picture& p, Color m) {
    // Shaft and knobs form one predicate so that a single outline surrounds them; drawn one by
    // one, each would leave a dark rim across the bone.
    auto bone = [](float x, float y) {
        return SegDist(x, y, {0.3f, 0.7f}, {0.7f, 0.3f}) < 0.06f || Circle(0.24f, 0.7f, 0.08f)(x, y) ||
               Circle(0.3f, 0.78f, 0.08f)(x, y) || Circle(0.7f, 0.22f, 0.08f)(x, y) || Circle(0.78f, 0.3f, 0.08f)(x, y);
    };
    Outlined(p, bone, m);
}
void DrawFang(Picture& p, Color m) {
    Outlined(p, Polygon({{0.32f, 0.2f}, {0.7f, 0.2f}, {0.62f, 0.5f}, {0.5f, 0.86f}, {0.42f, 0.5f}}), m);
    p.Fill(Capsule({0.42f, 0.26f}, {0.48f, 0.6f}, 0.015f), Rgb(0xffffff, 0.6f));
}
void DrawScale(Picture& p, Color m) {
    Outlined(p, Polygon({{0.5f, 0.14f}, {0.82f, 0.4f}, {0.7f, 0.8f}, {0.3f, 0.8f}, {0.18f, 0.4f}}), m);
    p.Fill(Polygon({{0.5f, 0.22f}, {0.72f, 0.42f}, {0.5f, 0.72f}, {0.28f, 0.42f}}), Shade(m, 1.3f));
}
void DrawHide(Picture& p, Color m) {
    Outlined(p, Polygon({{0.22f, 0.2f}, {0.4f, 0.28f}, {0.6f, 0.28f}, {0.78f, 0.2f}, {0.74f, 0.5f}, {0.84f, 0.82f},
                         {0.6f, 0.74f}, {0.4f, 0.74f}, {0.16f, 0.82f}, {0.26f, 0.5f}}), m);
    p.Fill(Ellipse(0.5f, 0.5f, 0.14f, 0.18f), Shade(m, 0.8f));
}
void DrawGel(Picture& p, Color m) {
    Color g = m;
    // At 0.85 the dark layer beneath shows faintly through the gel. Over an outline of 0.9 the
    // result is nearly opaque: 0.85 + 0.9 * 0.15 = 0.985.
    g.a = 0.85f;
    Outlined(p, [](float x, float y) { return Ellipse(0.5f, 0.62f, 0.34f, 0.22f)(x, y) || Circle(0.5f, 0.45f, 0.2f)(x, y); }, g);
    p.Fill(Ellipse(0.42f, 0.4f, 0.06f, 0.04f), Rgb(0xffffff, 0.8f));
}
void DrawMeat(Picture& p, Color m) {
    Outlined(p, Capsule({0.2f, 0.8f}, {0.4f, 0.6f}, 0.05f), Rgb(0xf1e7cf));
    Outlined(p, Ellipse(0.58f, 0.42f, 0.28f, 0.24f), m);
    p.Fill(Ellipse(0.56f, 0.38f, 0.12f, 0.08f), Shade(m, 1.25f));
}
void DrawGem(Picture& p, Color m) {
    Outlined(p, Polygon({{0.5f, 0.12f}, {0.82f, 0.4f}, {0.5f, 0.88f}, {0.18f, 0.4f}}), m);
    p.Fill(Polygon({{0.5f, 0.12f}, {0.64f, 0.4f}, {0.5f, 0.88f}, {0.36f, 0.4f}}), Shade(m, 1.3f));
    p.Fill(Polygon({{0.18f, 0.4f}, {0.82f, 0.4f}, {0.5f, 0.46f}}), Rgb(0xffffff, 0.35f));
}
void DrawStar(Picture& p, Color m) {
    Outlined(p, Polygon(Star(0.5f, 0.52f, 0.4f, 0.17f, 5)), m);
    p.Fill(Polygon(Star(0.5f, 0.52f, 0.18f, 0.08f, 5)), Rgb(0xffffff, 0.7f));
}
void DrawFlask(Picture& p, Color m) {
    Outlined(p, [](float x, float y) { return Circle(0.5f, 0.62f, 0.26f)(x, y) || RoundRect(0.42f, 0.16f, 0.58f, 0.45f, 0.02f)(x, y); },
             Rgb(0xdfe9f0, 0.9f));
    // The cut at y 0.56 is the liquid's surface, and the radius of 0.22 against 0.26 leaves a rim
    // of glass around it.
    p.Fill(Minus(Circle(0.5f, 0.62f, 0.22f), [](float, float y) { return y < 0.56f; }), m);
    p.Fill(RoundRect(0.4f, 0.12f, 0.6f, 0.2f, 0.02f), kWood);
    p.Fill(Ellipse(0.42f, 0.56f, 0.04f, 0.07f), Rgb(0xffffff, 0.7f));
}
void DrawArrow(Picture& p, Color) {
    Outlined(p, Capsule({0.2f, 0.8f}, {0.72f, 0.28f}, 0.025f), kWood);
    Outlined(p, Polygon({{0.84f, 0.16f}, {0.64f, 0.24f}, {0.76f, 0.36f}}), Rgb(0x6d6a75));
    Outlined(p, Polygon({{0.2f, 0.8f}, {0.14f, 0.68f}, {0.28f, 0.72f}}), Rgb(0xe8e0d0));
    Outlined(p, Polygon({{0.2f, 0.8f}, {0.32f, 0.86f}, {0.28f, 0.72f}}), Rgb(0xe8e0d0));
}
void DrawScroll(Picture& p, Color) {
    Outlined(p, RoundRect(0.2f, 0.22f, 0.8f, 0.78f, 0.02f), Rgb(0xe9dcb5));
    Outlined(p, Capsule({0.18f, 0.22f}, {0.82f, 0.22f}, 0.05f), Rgb(0xc9a66b));
    Outlined(p, Capsule({0.18f, 0.78f}, {0.82f, 0.78f}, 0.05f), Rgb(0xc9a66b));
    // Odd lines end at x 0.58 instead of 0.7, which makes the rows look like writing.
    for (int i = 0; i < 4; ++i) p.Fill(Capsule({0.3f, 0.36f + i * 0.09f}, {0.7f - (i % 2) * 0.12f, 0.36f + i * 0.09f}, 0.012f), Rgb(0x3a5a9a));
}

void DrawEquipment(Picture& p, int kind, Color m) {
    // The numbers come straight from the configuration's equipItemType, so renumbering the cases
    // changes which picture an item gets. Unknown values, negative ones included, fall back to the
    // gem.
    switch (kind) {
        case 0: return DrawStaff(p, m);
        case 1: return DrawAxe(p, m, false);
        case 2: return DrawPickaxe(p, m);
        case 3: return DrawSword(p, m, 0.85f, 0.05f);
        case 4: return DrawSword(p, m, 1.0f, 0.075f);
        case 5: return DrawSword(p, m, 0.55f, 0.045f);
        case 6: return DrawDualBlades(p, m);
        case 7: return DrawHammer(p, m);
        case 8: return DrawBow(p, m);
        case 9: return DrawCrossbow(p, m);
        case 10: return DrawShield(p, m);
        case 11: return DrawAxe(p, m, true);
        case 12: return DrawKatana(p, m);
        case 13: return DrawTome(p, m);
        default: return DrawGem(p, m);
    }
}

void DrawMaterial(Picture& p, const std::string& name) {
    auto has = [&](const char* w) { return name.find(w) != std::string::npos; };
    const Color m = MetalOf(name);
    // The tests are case-sensitive substring searches and the first hit wins, so their order is
    // part of the behaviour: a name with both Ore and Stone is drawn as ore, not as a rock.
    if (has("Ore") || has("Mithril")) return DrawOre(p, has("Mithril") ? Rgb(0x7fe3e0) : m);
    if (has("Stone") || has("Flint")) return DrawRock(p, m);
    if (has("Wood") || has("Log")) return DrawLog(p, m);
    if (has("Fiber")) return DrawStrands(p, Rgb(0xb7d36b));
    if (has("Silk")) return DrawStrands(p, Rgb(0xf2f2f2));
    if (has("Herb")) return DrawLeaf(p, Rgb(0x58b04a));
    if (has("Mushroom")) return DrawMushroom(p, Rgb(0x5ad1e6));
    if (has("Berry")) return DrawBerries(p, Rgb(0xc8324a));
    if (has("Bone")) return DrawBone(p, Rgb(0xeee4c8));
    if (has("Fang")) return DrawFang(p, Rgb(0xf4efe0));
    if (has("Scale")) return DrawScale(p, Rgb(0xd9483b));
    if (has("Hide")) return DrawHide(p, Rgb(0xa66f3f));
    if (has("Gel") || has("Slime")) return DrawGel(p, Rgb(0x6fdc6f));
    // Must stay ahead of the Meat test, or RoastMeat would get the raw colour.
    if (has("Roast")) return DrawMeat(p, Rgb(0xb5652b));
    if (has("Meat")) return DrawMeat(p, Rgb(0xe0626a));
    if (has("Potion")) return DrawFlask(p, has("Mana") ? Rgb(0x3f7be8) : Rgb(0xe0403a));
    if (has("Arrow")) return DrawArrow(p, m);
    if (has("Star")) return DrawStar(p, Rgb(0xffe27a));
    if (has("Crystal") || has("Gem")) return DrawGem(p, Rgb(0xb17cf2));
    // main already draws a name that is exactly Blueprint; this catches material names that merely
    // contain the word.
    if (has("Blueprint")) return DrawScroll(p, m);
    DrawGem(p, m);
}

// ---- cell frames ----
void DrawFrame(Picture& p, Color edge, Color inner, bool glow) {
    // The edge is a full rounded square, and the inner panel painted over it leaves a border 0.06
    // wide. The glow goes on last so that it lightens the panel.
    p.FillGradient(RoundRect(0.02f, 0.02f, 0.98f, 0.98f, 0.14f), Shade(edge, 1.1f), Shade(edge, 0.7f));
    p.FillGradient(RoundRect(0.08f, 0.08f, 0.92f, 0.92f, 0.1f), Shade(inner, 1.25f), inner);
    if (glow) p.Fill(Ellipse(0.5f, 0.3f, 0.36f, 0.16f), Rgb(0xffffff, 0.12f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-icons <items folder> <output root>\n");
        return 2;
    }
    const fs::path items = argv[1], out = argv[2];
    const int kIcon = 128, kFrame = 128;
    int written = 0;
    // Keys are paths relative to the output root without an extension. The first failed write ends
    // the whole run with status 1, leaving the earlier pictures on disk.
    auto save = [&](const Picture& pic, const std::string& key) {
        if (!pic.Save(out / (key + ".png"))) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", key.c_str());
            std::exit(1);
        }
        ++written;
    };

    // Quality frames, from 普通 to 神话.
    const int quality[6] = {0x8d8f94, 0x45a845, 0x3d7be0, 0x9b4fd8, 0xe08a1e, 0xd83a3a};
    for (int q = 0; q < 6; ++q) {
        Picture pic(kFrame);
        // The panel is the edge colour darkened to 35 percent, and the upper three qualities also
        // get the glow.
        DrawFrame(pic, Rgb(quality[q]), Shade(Rgb(quality[q]), 0.35f), q >= 3);
        save(pic, "Sprites/UI/QualityBG_" + std::to_string(q));
    }
    const int kinds[3] = {0x6b7a8f, 0x8f6b3d, 0x3d6f8f};
    for (int k = 0; k < 3; ++k) {
        Picture pic(kFrame);
        DrawFrame(pic, Rgb(kinds[k]), Shade(Rgb(kinds[k]), 0.4f), false);
        save(pic, "Sprites/UI/ItemTypeBG_" + std::to_string(k));
    }
    {
        Picture pic(kFrame);
        DrawFrame(pic, Rgb(0x2f6db5), Rgb(0x17324f), true);
        // A pale triangle in the top right corner sets this frame apart from the quality frames.
        pic.Fill(Polygon({{0.7f, 0.08f}, {0.92f, 0.08f}, {0.92f, 0.3f}}), Rgb(0xe9dcb5, 0.8f));
        save(pic, "Sprites/UI/BlueprintBG");
    }
    {
        Picture pic(kFrame);
        pic.Fill(RoundRect(0.02f, 0.02f, 0.98f, 0.98f, 0.14f), Rgb(0x3a3f4a, 0.85f));
        pic.Fill(RoundRect(0.08f, 0.08f, 0.92f, 0.92f, 0.1f), Rgb(0x1c1f26, 0.9f));
        // Two crossed strokes form a plus sign in the middle of the empty cell.
        pic.Fill(Capsule({0.4f, 0.5f}, {0.6f, 0.5f}, 0.02f), Rgb(0x4a505c));
        pic.Fill(Capsule({0.5f, 0.4f}, {0.5f, 0.6f}, 0.02f), Rgb(0x4a505c));
        save(pic, "Sprites/UI/NullGrid");
    }

    // Item icons, one per distinct icon key of the item configurations.
    std::map<std::string, nlohmann::json> icons;
    std::error_code ec;
    // With an error code, a folder that cannot be opened yields an empty loop instead of an
    // exception, so ec has to be checked after it.
    for (const auto& entry : fs::directory_iterator(items, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The false argument turns off parse exceptions; bad JSON comes back as a discarded value,
        // and so does a file that could not be opened. One such file stops the run before any item
        // icon is drawn.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("fields")) {
            std::fprintf(stderr, "make-icons: %s is not an item configuration\n", entry.path().string().c_str());
            return 1;
        }
        const auto& f = j["fields"];
        const std::string key = f.value("itemIcon", std::string());
        // The key becomes a path below the output root, hence the fixed prefix and the ban on two
        // dots. An item without itemIcon yields an empty key and is skipped silently.
        if (key.rfind("Sprites/", 0) != 0 || key.find("..") != std::string::npos) continue;
        // When items share a key, one whose itemType is not 2 replaces the stored record, while a
        // type 2 item is stored only if the key is still free. A type 2 item therefore never
        // displaces another kind, whichever file is read first.
        if (!icons.count(key) || f.value("itemType", 0) != 2) icons[key] = f;  // a shared blueprint icon stays a scroll
    }
    if (ec) {
        std::fprintf(stderr, "make-icons: cannot read %s\n", items.string().c_str());
        return 1;
    }
    for (const auto& [key, f] : icons) {
        Picture pic(kIcon);
        // The prefix check guarantees a slash, so this always finds the last part:
        // Sprites/Items/IronOre gives IronOre.
        const std::string name = key.substr(key.find_last_of('/') + 1);
        const int type = f.value("itemType", 0);
        // A missing itemType counts as 0 and is drawn as a material. The name test gives the
        // shared Blueprint icon its scroll even when the stored record has another type.
        if (type == 2 || name == "Blueprint") DrawScroll(pic, Rgb(0));
        else if (type == 1) DrawEquipment(pic, f.value("equipItemType", 0), MetalOf(name));
        else DrawMaterial(pic, name);
        save(pic, key);
    }
    std::printf("make-icons: %d pictures\n", written);
    return 0;
}
