/*
 * Turns trees of UI objects into screen rectangles, then uses those rectangles to draw controls
 * and to decide which one a pointer touches. One shared state holds the registered canvases, the
 * camera, the pointers and the focus. Running screen canvases ask for an update on their frame,
 * and the first request in a frame lays everything out before input is sent to handlers. The
 * overlay drawer later repeats the layout and draws world canvases first, then screen canvases by
 * sort order. Hit tests read the rectangles left by the last layout, so layout has to come first.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UIRect.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

ENGINE_REGISTER_COMPONENT(ScreenCanvas);
ENGINE_REGISTER_COMPONENT(WorldCanvas);

namespace {

// Past this distance a press becomes a drag; below it, it is still a click.
constexpr float kDragThreshold = 6.0f;
// Touch ids share the pointer map with this key, so the mouse needs a value of its own there.
constexpr int kMousePointer = -1;

// Lives from press to release and is cleared at both ends. Targets are handles, so one destroyed
// in mid-press is noticed when the next event is sent.
struct PointerState {
    bool down = false;
    int button = 0;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    Handle<SceneObject> pressed;
    // The three targets are looked up separately at the press and may be different components: a
    // button inside a draggable list can take the click while the list takes the drag.
    Handle<Component> pressTarget;
    Handle<Component> clickTarget;
    Handle<Component> dragTarget;
    bool dragging = false;
};

struct State {
    std::vector<Handle<Component>> canvases;
    bool drawerAdded = false;
    // Starts at -1 so that a first frame numbered 0 is not mistaken for one already updated.
    int64_t updatedFrame = -1;
    ViewCamera camera;
    std::map<int, PointerState> pointers;  // by touch id; the mouse is kMousePointer
    Handle<Component> focus;
    // Counts Graphic draw calls in the latest DrawAll, not objects: one object with two enabled
    // graphics adds two.
    int drawn = 0;
};

// The state is built on first use, so code running during static initialisation can call this in
// any order.
State& S() {
    static State state;
    return state;
}

// Runs at static initialisation and hooks a reset to each new engine. Without it, old canvas
// handles would linger, and a drawerAdded left true would stop Register from adding the drawer to
// the new engine.
const bool g_reset = [] {
    Engine::OnNewEngine([] { S() = State{}; });
    return true;
}();

// A rectangle in the parent's canvas units, measured from the parent's top-left before scaling to
// pixels.
struct Placement {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
};

std::vector<ScreenCanvas*> ScreenCanvases() {
    std::vector<ScreenCanvas*> out;
    for (auto& h : S().canvases)
        if (auto* c = dynamic_cast<ScreenCanvas*>(h.Get()); c && c->IsRunning()) out.push_back(c);
    // Must be a stable sort: canvases with equal sortOrder stay in registration order. Drawing
    // walks this list forwards and Raycast walks it backwards, so the canvas on top is also hit
    // first.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<WorldCanvas*> WorldCanvases() {
    std::vector<WorldCanvas*> out;
    for (auto& h : S().canvases)
        if (auto* c = dynamic_cast<WorldCanvas*>(h.Get()); c && c->IsRunning()) out.push_back(c);
    return out;
}

template <class T>
T* ActiveComponent(const SceneObject* o) {
    // Looks only at the first live component of the type. If that one is disabled the result is
    // null, even when a second one is enabled.
    T* c = o->Get<T>();
    return c != nullptr && c->IsEnabled() ? c : nullptr;
}

// Inside a group a child's size is taken as an absolute size and its anchors are not consulted. A
// child without a UIRect counts as 100 by 100.
glm::vec2 OwnSize(const SceneObject* child) {
    const UIRect* r = child->Get<UIRect>();
    return r ? r->size : glm::vec2(100.0f);
}

// The group's content size along both axes for a given inner width (grids wrap by width).
glm::vec2 ContentSize(const LayoutGroup& g, const std::vector<SceneObject*>& kids, float innerWidth) {
    const size_t n = kids.size();
    // An empty group must leave here: the grid branch would cap the columns at 0 and then divide
    // by them.
    if (n == 0) return glm::vec2(0.0f);
    if (g.kind == LayoutKind::Grid) {
        // With no fixed column count, as many cells as fit are used. Inner width 320, cells of 100
        // and spacing 10 give floor(330.01 / 110) = 3 columns. The 0.01 keeps rounding from losing
        // a column on an exact fit.
        int cols = g.columns > 0 ? g.columns
                                 : std::max(1, static_cast<int>(std::floor((innerWidth + g.spacing.x + 0.01f) /
                                                                           (g.cellSize.x + g.spacing.x))));
        const int count = static_cast<int>(n);
        // Fewer children than columns narrow the content, so alignment works on the cells really
        // used: two cells of 100 with spacing 10 measure 210, not 320.
        cols = std::min(cols, count);
        // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        const int rows = (count + cols - 1) / cols;
        return glm::vec2(cols * g.cellSize.x + (cols - 1) * g.spacing.x, rows * g.cellSize.y + (rows - 1) * g.spacing.y);
    }
    glm::vec2 total(0.0f);
    const int axis = g.kind == LayoutKind::Vertical ? 1 : 0;
    for (SceneObject* k : kids) {
        const glm::vec2 s = OwnSize(k);
        total[axis] += s[axis];
        // Across the layout axis the content is as large as its largest child, while along the
        // axis the sizes add up.
        total[1 - axis] = std::max(total[1 - axis], s[1 - axis]);
    }
    // Spacing lies only between children: three of height 40 with spacing 10 make 120 + 20 = 140.
    total[axis] += g.spacing[axis] * static_cast<float>(n - 1);
    return total;
}

// Hidden or destroyed children take no slot, so the rest close up. LayoutNode passes this same
// list to ContentSize and Arrange, and the placements match it by index.
std::vector<SceneObject*> ActiveChildren(const SceneObject* o) {
    std::vector<SceneObject*> kids;
    for (SceneObject* c : o->Children())
        if (c->IsAlive() && c->IsActiveLocally()) kids.push_back(c);
    return kids;
}

std::vector<Placement> Arrange(const LayoutGroup& g, const std::vector<SceneObject*>& kids, glm::vec2 box) {
    std::vector<Placement> out(kids.size());
    // Padding is read as left, top, right, bottom in x, y, z, w.
    const glm::vec2 innerMin(g.padding.x, g.padding.y);
    const glm::vec2 inner = glm::max(box - glm::vec2(g.padding.x + g.padding.z, g.padding.y + g.padding.w), glm::vec2(0.0f));
    const glm::vec2 content = ContentSize(g, kids, inner.x);
    // Alignment per axis: 0 is start, 1 centre, 2 end. With 300 available and 200 used, the shifts
    // are 0, 50 and 100. Content larger than the box gets a negative shift for 1 and 2 and so
    // sticks out at the start too.
    auto align = [&](int axis, float used) {
        const int a = g.childAlignment[axis];
        return a == 1 ? (inner[axis] - used) * 0.5f : a == 2 ? inner[axis] - used : 0.0f;
    };
    if (g.kind == LayoutKind::Grid) {
        const int count = static_cast<int>(kids.size());
        // This column rule has to stay the same as the one in ContentSize, whose result sets the
        // starting corner; otherwise the cells would be aligned for a different grid width.
        int cols = g.columns > 0 ? g.columns
                                 : std::max(1, static_cast<int>(std::floor((inner.x + g.spacing.x + 0.01f) /
                                                                           (g.cellSize.x + g.spacing.x))));
        cols = std::max(1, std::min(cols, std::max(count, 1)));
        const glm::vec2 start = innerMin + glm::vec2(align(0, content.x), align(1, content.y));
        for (int i = 0; i < count; ++i) {
            // Cells fill row by row: with 3 columns, index 4 lands in column 1, row 1, counting
            // from 0.
            const int cx = i % cols, cy = i / cols;
            out[i].min = start + glm::vec2(cx * (g.cellSize.x + g.spacing.x), cy * (g.cellSize.y + g.spacing.y));
            out[i].size = g.cellSize;
        }
        return out;
    }
    const int axis = g.kind == LayoutKind::Vertical ? 1 : 0;
    const int cross = 1 - axis;
    // Along the layout axis the whole run is shifted once; across it, each child is aligned on its
    // own below.
    float cursor = innerMin[axis] + align(axis, content[axis]);
    for (size_t i = 0; i < kids.size(); ++i) {
        glm::vec2 s = OwnSize(kids[i]);
        // A stretched child fills the inner box across the axis, which makes its alignment shift
        // there zero.
        if (g.stretchChildren) s[cross] = inner[cross];
        out[i].size = s;
        out[i].min[axis] = cursor;
        out[i].min[cross] = innerMin[cross] + align(cross, s[cross]);
        cursor += s[axis] + g.spacing[axis];
    }
    return out;
}

// Lays one object out inside a parent rectangle (origin: the parent's top-left on screen; parentSize in
// the parent's canvas units; parentScale: screen pixels per parent unit).
void LayoutNode(SceneObject* o, glm::vec2 origin, glm::vec2 parentSize, glm::vec2 parentScale, const Placement* forced,
                bool isRoot) {
    UIRect* r = o->Get<UIRect>();
    LayoutGroup* group = ActiveComponent<LayoutGroup>(o);
    std::vector<SceneObject*> kids;
    if (group) kids = ActiveChildren(o);

    // Has to run before the rectangle is worked out, because it rewrites r->size, which feeds that
    // step. A forced placement skips it, since the parent has already chosen the size.
    if (group && group->fitContent && r && !forced) {
        // The group's own size follows its children along its layout axis (rows grow down, columns right).
        const int axis = group->kind == LayoutKind::Horizontal ? 0 : 1;
        // Only when both anchors coincide is r->size the real size on this axis. With anchors
        // apart it is a difference from the anchored span, so the content size must not be stored
        // there.
        if (r->anchorMin[axis] == r->anchorMax[axis]) {
            // The width may still be stretched while the height is fitted: anchors 0 to 1 in a
            // parent of 400 with size.x -20 give 380, which decides where a grid wraps.
            const float width = (r->anchorMax.x - r->anchorMin.x) * parentSize.x + r->size.x;
            const glm::vec2 c = ContentSize(*group, kids, width - group->padding.x - group->padding.z);
            r->size[axis] = c[axis] + (axis == 0 ? group->padding.x + group->padding.z : group->padding.y + group->padding.w);
        }
    }

    // These defaults serve an object without a UIRect: it covers its parent's whole area, so its
    // children are laid out as if they sat directly in the parent.
    glm::vec2 localMin(0.0f), size = parentSize, pivot(0.5f);
    if (forced) {
        localMin = forced->min;
        size = forced->size;
        if (r) pivot = r->pivot;
    } else if (r) {
        const glm::vec2 aMin = parentSize * r->anchorMin;
        const glm::vec2 aMax = parentSize * r->anchorMax;
        size = (aMax - aMin) + r->size;
        pivot = r->pivot;
        // Position offsets the pivot from its place between the anchors. In a parent 400 wide,
        // with both anchors and the pivot at 0.5, position 10 and size 100, the pivot is at 210
        // and the left edge at 160.
        const glm::vec2 pivotPoint = aMin + (aMax - aMin) * r->pivot + r->position;
        localMin = pivotPoint - size * r->pivot;
    }
    // The root's own scale is left out: the canvas scale factor already sets the pixels per unit.
    const glm::vec2 ls = isRoot ? glm::vec2(1.0f) : glm::vec2(o->localScale.x, o->localScale.y);
    const glm::vec2 pivotLocal = localMin + size * pivot;
    const glm::vec2 screenPivot = origin + pivotLocal * parentScale;
    const glm::vec2 scale = parentScale * ls;
    // Scaling happens around the pivot, which keeps its screen position. A box from 0 to 100 with
    // pivot 0.5 and scale 2 covers -50 to 150.
    const glm::vec2 screenMin = screenPivot - size * pivot * scale;
    const glm::vec2 screenMax = screenMin + size * scale;
    // A negative scale swaps the corners, so they are sorted before being stored.
    if (r) r->SetLayoutResult(glm::min(screenMin, screenMax), glm::max(screenMin, screenMax), size, scale, origin,
                              parentSize, parentScale);

    glm::vec2 childOrigin = screenMin;
    ScrollArea* scroll = ActiveComponent<ScrollArea>(o);
    // Scrolling shifts the children only; the area's own rectangle stays put and serves as the
    // viewport.
    if (scroll) childOrigin -= scroll->offset * scale;

    if (group) {
        auto placements = Arrange(*group, kids, size);
        for (size_t i = 0; i < kids.size(); ++i) LayoutNode(kids[i], childOrigin, size, scale, &placements[i], false);
    } else {
        for (SceneObject* c : o->Children())
            if (c->IsAlive() && c->IsActiveLocally()) LayoutNode(c, childOrigin, size, scale, nullptr, false);
    }

    if (scroll) {
        // How far the content reaches beyond the viewport, from the first child's laid-out rectangle.
        glm::vec2 reach(0.0f);
        if (o->ChildCount() > 0)
            if (UIRect* content = o->Child(0)->Get<UIRect>(); content && content->HasLayout()) {
                // Measured from the already shifted origin, so the current offset cancels out.
                // Content 500 high in a viewport of 200 reaches 300 beyond it, whatever the scroll
                // position.
                const glm::vec2 contentMax = (content->ScreenMax() - childOrigin) / scale;
                reach = glm::max(contentMax - size, glm::vec2(0.0f));
            }
        scroll->maxOffset = reach;
        // The content's extent is known only after the children are laid out, so the offset is
        // clamped here and a corrected value shows from the next layout on. With no laid-out first
        // child the reach is zero and the offset returns to zero.
        scroll->offset = glm::clamp(scroll->offset, glm::vec2(0.0f), reach);
        if (!scroll->horizontal) scroll->offset.x = 0.0f;
        if (!scroll->vertical) scroll->offset.y = 0.0f;
    }
}

glm::vec2 ScreenSizeNow() {
    glm::ivec2 s = Engine::Current().ScreenSize();
    // At least one pixel each way, so a window of zero size does not bring zero into the
    // logarithms and divisions of the layout.
    return glm::vec2(std::max(s.x, 1), std::max(s.y, 1));
}

void LayoutScreenCanvas(ScreenCanvas* c, glm::vec2 screen) {
    const float k = c->ScaleFactor(screen);
    // The root is forced to the full screen in canvas units, whatever its own anchors and size:
    // 1920 pixels at a factor of 2 are 960 units.
    Placement root{glm::vec2(0.0f), screen / k};
    LayoutNode(c->Owner(), glm::vec2(0.0f), screen / k, glm::vec2(k), &root, true);
}

// World popups: each direct child is placed at its projected position; hidden ones get no layout.
void LayoutWorldCanvas(WorldCanvas* c, glm::vec2 screen, std::vector<SceneObject*>* visible) {
    const ViewCamera& cam = S().camera;
    if (!cam.valid) return;
    for (SceneObject* child : c->Owner()->Children()) {
        if (!child->IsAlive() || !child->IsActiveLocally()) continue;
        const glm::vec4 clip = cam.projection * cam.view * glm::vec4(child->Position(), 1.0f);
        // With a perspective projection, clip.w is the depth in front of the camera. Children
        // behind it or too near are skipped, which also keeps the division by w away from zero.
        if (clip.w <= std::max(cam.nearPlane + WorldCanvas::kHideMargin, 0.01f)) continue;
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        // Normalised coordinates run from -1 to 1 with y up, while the screen has y down: (0, 0)
        // becomes the centre and y = 1 the top edge.
        const glm::vec2 point((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
        // Pixels covered by one world unit at this depth. With projection[1][1] = 1, a screen 1080
        // high and depth 5, that is 540 / 5 = 108. The minimum distance stops near popups from
        // growing without limit.
        const float pixelsPerUnit =
            cam.projection[1][1] * screen.y * 0.5f / std::max(clip.w, WorldCanvas::kClosestScaleDistance);
        const glm::vec3 parentScale = c->Owner()->LossyScale();
        // The parent size is zero, so all anchors fall on the projected point and the child's
        // position and pivot work from there.
        LayoutNode(child, point, glm::vec2(0.0f), glm::vec2(pixelsPerUnit * parentScale.x, pixelsPerUnit * parentScale.y),
                   nullptr, false);
        if (visible) visible->push_back(child);
    }
}

// ---------------------------------------------------------------- drawing

class DrawWalker {
public:
    explicit DrawWalker(UIDrawContext& ctx) : ctx_(ctx) {}

    void Node(SceneObject* o) {
        if (!o->IsAlive() || !o->IsActiveLocally()) return;
        // Saved and restored so that a fade reaches only its own subtree. Nested groups multiply:
        // 0.5 inside 0.5 draws at 0.25.
        const float saved = ctx_.alpha;
        if (FadeGroup* fade = ActiveComponent<FadeGroup>(o)) ctx_.alpha *= std::clamp(fade->alpha, 0.0f, 1.0f);
        // A fully transparent subtree is not drawn, yet it can still be hit: HitNode looks at
        // blocksPointer, not at alpha.
        if (ctx_.alpha > 0.0f) {
            UIRect* r = o->Get<UIRect>();
            if (r) {
                // An object's own graphics come before its children, so children and later
                // siblings cover what was drawn earlier.
                for (const auto& comp : o->Components()) {
                    if (!comp->IsAlive() || !comp->IsEnabled()) continue;
                    if (auto* g = dynamic_cast<Graphic*>(comp.get())) {
                        g->Draw(ctx_, *r);
                        ++S().drawn;
                    }
                }
            }
            ScrollArea* scroll = ActiveComponent<ScrollArea>(o);
            // Pushed after the area's own graphics, so only the children are cut to the viewport.
            // The last argument intersects with the clip already in force, which keeps nested
            // areas inside their outer one. The pop uses the same condition to keep the stack
            // balanced.
            if (scroll && r) ctx_.list->PushClipRect(ImVec2(r->ScreenMin().x, r->ScreenMin().y),
                                                     ImVec2(r->ScreenMax().x, r->ScreenMax().y), true);
            for (SceneObject* c : o->Children()) Node(c);
            if (scroll && r) ctx_.list->PopClipRect();
        }
        ctx_.alpha = saved;
    }

private:
    UIDrawContext& ctx_;
};

// ---------------------------------------------------------------- hit test

SceneObject* HitNode(SceneObject* o, glm::vec2 p) {
    // Searches in the reverse of drawing order, last child first and the object itself last, so
    // the control seen on top wins.
    if (!o->IsAlive() || !o->IsActiveLocally()) return nullptr;
    // A fade group that does not block the pointer removes its whole subtree from the search,
    // letting the pointer reach what lies behind.
    if (FadeGroup* fade = ActiveComponent<FadeGroup>(o); fade && !fade->blocksPointer) return nullptr;
    UIRect* r = o->Get<UIRect>();
    const bool clips = ActiveComponent<ScrollArea>(o) != nullptr;
    // Children scrolled out of view still have rectangles, so the viewport is tested first to keep
    // them from being hit.
    if (!clips || (r && r->Contains(p))) {
        const auto& kids = o->Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (SceneObject* hit = HitNode(*it, p)) return hit;
    }
    if (r == nullptr) return nullptr;
    for (const auto& comp : o->Components()) {
        if (!comp->IsAlive() || !comp->IsEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->raycastTarget && g->HitTest(p, *r)) return o;
    }
    return nullptr;
}

// ---------------------------------------------------------------- routing

template <class H>
Component* FindHandler(SceneObject* from) {
    // Walks up from the hit object to the nearest handler of this kind, so a press on a label can
    // reach the button that holds it. On one object, the first matching component wins.
    for (SceneObject* o = from; o != nullptr; o = o->Parent()) {
        if (!o->IsAlive()) return nullptr;
        for (const auto& comp : o->Components())
            if (comp->IsAlive() && comp->IsRunning() && dynamic_cast<H*>(comp.get()) != nullptr) return comp.get();
    }
    return nullptr;
}

template <class H, class F>
void Send(const Handle<Component>& target, const char* what, F&& f) {
    // Looked up again for each event, because an earlier callback may have destroyed or stopped
    // the target; the event is then dropped.
    Component* c = target.Get();
    if (c == nullptr || !c->IsRunning()) return;
    if (H* h = dynamic_cast<H*>(c)) Engine::Guard(what, [&] { f(*h); });
}

}  // namespace

// ---------------------------------------------------------------- canvases

void ScreenCanvas::Reflect(Fields& f) {
    f("referenceSize", referenceSize);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("sortOrder", sortOrder);
}

void ScreenCanvas::OnCreate() {
    // Graphics on the canvas object are drawn and hit only if it has a rectangle, so one is added
    // when missing.
    if (Owner()->Get<UIRect>() == nullptr) Owner()->Add<UIRect>()->Stretch();
    UISystem::Register(this);
}

// Each running screen canvas makes this call; Update lets only the first one in a frame through.
void ScreenCanvas::OnFrame() { UISystem::Update(); }

// Blends the width and height ratios as logarithms; match 0 follows the width, 1 the height. At
// 0.5, a screen twice as wide and half as high as the reference gives 1 and -1, so the factor is
// 2^0 = 1.
float ScreenCanvas::ScaleFactor(glm::vec2 screen) const {
    if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
    const float w = std::log2(screen.x / referenceSize.x);
    const float h = std::log2(screen.y / referenceSize.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // The lower bound matters because the layout divides the screen size by this factor.
    return std::max(std::exp2(w + (h - w) * m), 1e-4f);
}

void WorldCanvas::OnCreate() { UISystem::Register(this); }

// ---------------------------------------------------------------- system

void UISystem::Register(Component* canvas) {
    State& s = S();
    s.canvases.push_back(Handle<Component>(canvas));
    // The first canvas of either kind adds the one drawer that draws them all; a second drawer
    // would draw everything twice.
    if (!s.drawerAdded) {
        s.drawerAdded = true;
        Engine::Current().AddOverlayDrawer({}, [](ImDrawList& list, glm::vec2 size) { DrawAll(list, size); });
    }
}

void UISystem::SetViewCamera(const ViewCamera& camera) { S().camera = camera; }
const ViewCamera& UISystem::GetViewCamera() { return S().camera; }

// Returns pixels in x and y and the depth in z. None means at or behind the camera; a point off to
// the side still gets coordinates outside the screen.
std::optional<glm::vec3> UISystem::WorldToScreen(const glm::vec3& world) {
    const ViewCamera& cam = S().camera;
    if (!cam.valid) return std::nullopt;
    const glm::vec4 clip = cam.projection * cam.view * glm::vec4(world, 1.0f);
    if (clip.w <= 0.01f) return std::nullopt;
    const glm::vec2 screen = ScreenSizeNow();
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec3((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, clip.w);
}

void UISystem::LayoutNow() {
    if (!Engine::HasCurrent()) return;
    std::erase_if(S().canvases, [](const Handle<Component>& h) { return h.IsNone(); });
    const glm::vec2 screen = ScreenSizeNow();
    for (WorldCanvas* w : WorldCanvases()) LayoutWorldCanvas(w, screen, nullptr);
    for (ScreenCanvas* c : ScreenCanvases()) LayoutScreenCanvas(c, screen);
}

// Tests screen canvases only, so popups on world canvases do not take part in pointer input.
SceneObject* UISystem::Raycast(glm::vec2 p) {
    auto canvases = ScreenCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (SceneObject* hit = HitNode((*it)->Owner(), p)) return hit;
    return nullptr;
}

glm::vec2 UISystem::PointerPosition() {
    const InputState& in = Engine::Current().Input();
    return in.touches.empty() ? in.mousePosition : in.touches.front().position;
}

SceneObject* UISystem::ObjectUnderPointer() { return Raycast(PointerPosition()); }

bool UISystem::IsDragging() {
    for (const auto& [id, p] : S().pointers)
        if (p.dragging) return true;
    return false;
}

void UISystem::SetFocus(Component* textField) {
    State& s = S();
    if (s.focus.Get() == textField) return;
    s.focus = Handle<Component>(textField);
    if (Engine::HasCurrent()) Engine::Current().GetBackend().SetTextEntry(textField != nullptr);
}

Component* UISystem::Focused() { return S().focus.Get(); }

int UISystem::LastDrawnControls() { return S().drawn; }

// One pointer's press, drag and release against the controls under it.
static void RoutePointer(State& s, PointerState& p, glm::vec2 pos, bool pressed, bool released) {
    // The delta is taken from lastPosition, so that field may be moved on only after the events of
    // a step are sent. `hit` is what lies under the pointer now, `pressed` what lay there at the
    // press.
    auto event = [&](SceneObject* hit) {
        PointerEvent e;
        e.position = pos;
        e.delta = pos - p.lastPosition;
        e.pressPosition = p.pressPosition;
        e.button = 0;
        e.hit = Handle<SceneObject>(hit);
        e.pressed = p.pressed;
        return e;
    };

    if (pressed) {
        SceneObject* hit = UISystem::Raycast(pos);
        p = PointerState{};
        p.down = true;
        p.pressPosition = p.lastPosition = pos;
        p.pressed = Handle<SceneObject>(hit);
        // Focus is dropped before the press is sent, so a text field's own press handler can claim
        // it afterwards. A press inside the focused object's tree keeps it.
        if (Component* focus = s.focus.Get(); focus && (hit == nullptr || !hit->IsWithin(focus->Owner()))) UISystem::SetFocus(nullptr);
        if (hit) {
            p.pressTarget = Handle<Component>(FindHandler<PointerPressHandler>(hit));
            p.clickTarget = Handle<Component>(FindHandler<PointerClickHandler>(hit));
            p.dragTarget = Handle<Component>(FindHandler<PointerDragHandler>(hit));
            const PointerEvent e = event(hit);
            Send<PointerPressHandler>(p.pressTarget, "pointer down", [&](auto& h) { h.OnPointerDown(e); });
        }
    }

    if (p.down && !pressed && pos != p.lastPosition) {
        // A move of (3, 4) from the press is 5 pixels and stays a click; (6, 8) is 10 and starts a
        // drag. Once begun, the drag lasts until release, even if the pointer comes back.
        if (!p.dragging && !p.dragTarget.IsNone() && glm::length(pos - p.pressPosition) >= kDragThreshold) {
            p.dragging = true;
            const PointerEvent e = event(UISystem::Raycast(pos));
            Send<PointerDragHandler>(p.dragTarget, "drag start", [&](auto& h) { h.OnBeginDrag(e); });
        }
        if (p.dragging) {
            const PointerEvent e = event(UISystem::Raycast(pos));
            Send<PointerDragHandler>(p.dragTarget, "drag move", [&](auto& h) { h.OnDrag(e); });
        }
        p.lastPosition = pos;
    }

    // Not an alternative to the press branch: a press and release in the same frame pass through
    // both and still make a click.
    if (p.down && released) {
        SceneObject* hit = UISystem::Raycast(pos);
        const PointerEvent e = event(hit);
        // The release goes to whoever got the press, even when the pointer has since left that
        // control.
        Send<PointerPressHandler>(p.pressTarget, "pointer up", [&](auto& h) { h.OnPointerUp(e); });
        if (p.dragging) {
            // The drop is delivered before the drag ends, so the receiver acts while the dragged
            // control has not yet had its end call. A drag never also counts as a click.
            if (hit)
                if (Component* drop = FindHandler<PointerDropHandler>(hit))
                    Send<PointerDropHandler>(Handle<Component>(drop), "drop", [&](auto& h) { h.OnDrop(e); });
            Send<PointerDragHandler>(p.dragTarget, "drag end", [&](auto& h) { h.OnEndDrag(e); });
        } else if (!p.clickTarget.IsNone() && hit && FindHandler<PointerClickHandler>(hit) == p.clickTarget.Get()) {
            // Reached only if the release finds the same click handler as the press. Going from a
            // button's label to its icon still clicks; sliding onto another button does not.
            Send<PointerClickHandler>(p.clickTarget, "click", [&](auto& h) { h.OnPointerClick(e); });
        }
        p = PointerState{};
        p.lastPosition = pos;
    }
}

void UISystem::Update() {
    State& s = S();
    Engine& engine = Engine::Current();
    if (s.updatedFrame == engine.Time().frameCount) return;
    // Set before any work, so a handler that calls Update again returns at once.
    s.updatedFrame = engine.Time().frameCount;
    // Rectangles must be current before the raycasts below use them.
    LayoutNow();

    const InputState& in = engine.Input();
    if (s.focus.RawIndex() != 0 && s.focus.IsNone()) SetFocus(nullptr);

    // Every finger is a pointer of its own, so a stick and a drag area can be held at once; without
    // touches the mouse is the one pointer.
    struct Sample {
        int id;
        glm::vec2 pos;
        bool pressed, released;
    };
    std::vector<Sample> samples;
    // Locking the cursor holds back only the press. A release still passes, so a press begun
    // before the lock comes to its end.
    if (in.touches.empty()) {
        // A locked cursor's clicks belong to the game, not to the controls under it.
        samples.push_back({kMousePointer, in.mousePosition, in.mousePressed[0] && !in.cursorLocked, in.mouseReleased[0]});
    } else {
        for (const TouchPoint& t : in.touches) samples.push_back({t.id, t.position, t.began, t.ended});
    }
    // Pointers missing from this frame's samples are forgotten unless still down; those keep their
    // targets until they are sampled again.
    std::erase_if(s.pointers, [&](const auto& entry) {
        const bool present = std::any_of(samples.begin(), samples.end(), [&](const Sample& x) { return x.id == entry.first; });
        return !present && !entry.second.down;
    });
    for (const Sample& sample : samples)
        RoutePointer(s, s.pointers[sample.id], sample.pos, sample.pressed, sample.released);

    // The wheel follows the mouse position even while touches are present.
    if (in.wheel != 0.0f)
        if (SceneObject* hit = Raycast(in.mousePosition))
            if (Component* target = FindHandler<PointerScrollHandler>(hit)) {
                PointerEvent e;
                e.position = in.mousePosition;
                e.hit = Handle<SceneObject>(hit);
                Send<PointerScrollHandler>(Handle<Component>(target), "scroll",
                                           [&](auto& h) { h.OnScroll(e, in.wheel); });
            }
}

// Lays out again before drawing, since handlers and other frame code may have moved objects after
// Update, and the size given here is the one being drawn to.
void UISystem::DrawAll(ImDrawList& list, glm::vec2 screenSize) {
    State& s = S();
    s.drawn = 0;
    std::erase_if(s.canvases, [](const Handle<Component>& h) { return h.IsNone(); });
    UIDrawContext ctx;
    ctx.list = &list;
    ctx.backend = &Engine::Current().GetBackend();
    const glm::vec2 screen = glm::max(screenSize, glm::vec2(1.0f));
    for (WorldCanvas* w : WorldCanvases()) {
        // Only children placed in this pass are drawn; one hidden by the camera test may still
        // hold an older rectangle.
        std::vector<SceneObject*> visible;
        LayoutWorldCanvas(w, screen, &visible);
        DrawWalker walker(ctx);
        for (SceneObject* o : visible) walker.Node(o);
    }
    // Screen canvases come after all world canvases, so they cover the popups.
    for (ScreenCanvas* c : ScreenCanvases()) {
        LayoutScreenCanvas(c, screen);
        DrawWalker walker(ctx);
        walker.Node(c->Owner());
    }
}

}  // namespace engine
