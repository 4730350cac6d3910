// The retained UI tree: layout that follows the window, hit tests, pointer routing, drawing.
#include "UIFixture.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Layout.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

// Compares two points or sizes axis by axis, with 0.01 of slack for float rounding. It uses
// EXPECT, so a mismatch in x does not hide one in y.
void ExpectNear(glm::vec2 a, glm::vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

// The first screen has a scale of 1 and the other two keep its shape, so the scale is simply 2 or
// 0.5. The corner box's centre goes from (1220, 40) to (2440, 80) on the double-size screen:
// offset and size are multiplied, while the anchor stays on the right edge.
TEST_F(UITest, RectanglesFollowTheWindowSize) {
    SceneObject* corner = Box("Corner", nullptr, {1, 0}, {-60, 40}, {100, 50});  // top right
    SceneObject* panel = E().CreateObject("Panel", root_);
    UIRect* pr = panel->Add<UIRect>();
    pr->Stretch();
    // With stretched anchors, size is added to the parent's own extent, so a negative value insets
    // the panel. At scale 1 it covers 50 to 1230 across and 50 to 670 down.
    pr->size = {-100, -100};  // 50 units of margin all round
    struct Case { glm::ivec2 screen; float scale; };
    for (Case c : {Case{{1280, 720}, 1.0f}, Case{{2560, 1440}, 2.0f}, Case{{640, 360}, 0.5f}}) {
        backend_->SetScreenSize(c.screen);
        // No frame runs in this test, so the new screen size reaches the rectangles only through
        // this layout pass.
        UISystem::LayoutNow();
        const float k = c.scale;
        UIRect* r = corner->Get<UIRect>();
        ExpectNear(r->ScreenCenter(), glm::vec2(c.screen.x - 60 * k, 40 * k), "anchored corner");
        ExpectNear(r->ScreenSize(), glm::vec2(100 * k, 50 * k), "fixed size scales");
        ExpectNear(pr->ScreenMin(), glm::vec2(50 * k), "stretched min");
        ExpectNear(pr->ScreenMax(), glm::vec2(c.screen) - 50 * k, "stretched max");
    }
    // A wider window than 16:9 blends width and height: the phone layout still fits on screen.
    backend_->SetScreenSize({1920, 720});
    UISystem::LayoutNow();
    // Width alone would give 1920 / 1280 = 1.5 and height alone 720 / 720 = 1, so a blend must
    // land strictly between. The corner's right edge is then 1920 - 60k + 50k = 1920 - 10k, inside
    // the screen.
    const float k = canvas_->ScaleFactor({1920, 720});
    EXPECT_GT(k, 1.0f);
    EXPECT_LT(k, 1.5f);
    EXPECT_LE(corner->Get<UIRect>()->ScreenMax().x, 1920.0f + 0.01f);
}

// Box puts the pivot in the middle, so halving the scale shrinks 200 by 100 to 100 by 50 around
// (640, 360). The child, anchored to the parent's top left corner, follows that corner to (590,
// 335).
TEST_F(UITest, PivotAndLocalScaleScaleAroundThePivot) {
    SceneObject* o = Box("Box", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    o->localScale = glm::vec3(0.5f);
    SceneObject* child = Box("Child", o, {0, 0}, {0, 0}, {20, 20});
    UISystem::LayoutNow();
    UIRect* r = o->Get<UIRect>();
    ExpectNear(r->ScreenCenter(), {640, 360}, "centre stays");
    ExpectNear(r->ScreenSize(), {100, 50}, "half size");
    ExpectNear(child->Get<UIRect>()->ScreenSize(), {10, 10}, "children scale with it");
    ExpectNear(child->Get<UIRect>()->ScreenCenter(), r->ScreenMin(), "child at the parent's corner");
}

// Both boxes share a centre: Back spans 440 to 840 across and Front 540 to 740. Front is the later
// sibling and wins where they overlap, while x = 790 lies outside it but inside Back. The changes
// after that need no new layout: the next Raycast already respects the flag, the active state and
// the destruction.
TEST_F(UITest, HitTestTakesTheTopmostRaycastControl) {
    SceneObject* back = Box("Back", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 400});
    SceneObject* front = Box("Front", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 200});
    UISystem::LayoutNow();
    EXPECT_EQ(UISystem::Raycast({640, 360}), front);
    EXPECT_EQ(UISystem::Raycast({640 + 150, 360}), back);
    // No box covers this point, and the canvas root is not itself returned as a hit.
    EXPECT_EQ(UISystem::Raycast({10, 10}), nullptr);
    front->Get<Image>()->raycastTarget = false;
    EXPECT_EQ(UISystem::Raycast({640, 360}), back);
    front->Get<Image>()->raycastTarget = true;
    front->SetActive(false);
    EXPECT_EQ(UISystem::Raycast({640, 360}), back);
    front->SetActive(true);
    E().Destroy(front);  // dead at once: no longer hit, even before the end of the frame
    EXPECT_EQ(UISystem::Raycast({640, 360}), back);
}

TEST_F(UITest, ClicksReachTheNearestButtonAndNeedPressAndReleaseOnIt) {
    SceneObject* a = Box("A", nullptr, {0.25f, 0.5f}, {0, 0}, {200, 100});
    SceneObject* b = Box("B", nullptr, {0.75f, 0.5f}, {0, 0}, {200, 100});
    // Label covers A's centre and has no Button, so the hit lands on it and the click has to climb
    // to the parent to reach A's listeners.
    SceneObject* label = Box("Label", a, {0.5f, 0.5f}, {0, 0}, {50, 20});  // a child that takes hits
    int clicksA = 0, clicksB = 0;
    a->Add<Button>()->onClick.AddListener([&] { ++clicksA; });
    b->Add<Button>()->onClick.AddListener([&] { ++clicksB; });
    Frames(1);
    ASSERT_TRUE(PointerScript::ClickObject(E(), label));
    EXPECT_EQ(clicksA, 1);
    ASSERT_TRUE(PointerScript::ClickObject(E(), b));
    EXPECT_EQ(clicksB, 1);
    // Press on A, release on B: nobody clicked.
    glm::vec2 pa, pb;
    PointerScript::CenterOf(a, pa);
    PointerScript::CenterOf(b, pb);
    // Press and release go into separate frames with the pointer moved in between, so the first
    // frame sees a press on A and the second a release on B.
    E().Input().mousePosition = pa;
    E().Input().PressMouse(0);
    Frames(1);
    E().Input().mousePosition = pb;
    E().Input().ReleaseMouse(0);
    Frames(1);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
    // Not interactable: no click.
    b->Get<Button>()->interactable = false;
    PointerScript::ClickObject(E(), b);
    EXPECT_EQ(clicksB, 1);
    // A listener that throws is logged; the next one still runs.
    int after = 0;
    // The counting listener from the top of the test still runs and takes clicksA from 1 to 2.
    // This one then throws, and the one added after it must be reached all the same.
    a->Get<Button>()->onClick.AddListener([] { throw std::runtime_error("boom"); });
    a->Get<Button>()->onClick.AddListener([&] { ++after; });
    PointerScript::ClickObject(E(), a);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(clicksA, 2);
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(UITest, TouchTapsLikeTheMouse) {
    SceneObject* a = Box("A", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    int clicks = 0;
    a->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // Both entries carry id 1, which ties the release to the press: this one starts the touch, the
    // next one ends it at the same point.
    E().Input().touches.push_back({1, {640, 360}, true, false});
    Frames(1);
    E().Input().touches.push_back({1, {640, 360}, false, true});
    // The press entry is still at the front of the list after the frame, so it is removed to let
    // the next frame see the release alone. If the frame had emptied the list, this erase would
    // take out the release instead.
    E().Input().touches.erase(E().Input().touches.begin());
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// Records the drag and drop calls it receives, in order, so that a test can compare the whole
// sequence. It can act as source or as target, and each instance keeps its own list.
class DragProbe : public Component, public PointerDragHandler, public PointerDropHandler {
public:
    std::vector<std::string> events;
    Handle<SceneObject> endHit;
    void OnBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const PointerEvent&) override {
        // A run of drag calls becomes one entry, so the expected list does not depend on how many
        // steps the pointer takes. back() needs a non-empty list, so OnBeginDrag must have come
        // first.
        if (events.back() != "drag") events.push_back("drag");
    }
    void OnEndDrag(const PointerEvent& e) override {
        events.push_back("end");
        endHit = e.hit;
    }
    void OnDrop(const PointerEvent&) override { events.push_back("drop on " + Owner()->Name()); }
};

TEST_F(UITest, DragStartsPastTheThresholdAndDropsOnTheObjectUnderThePointer) {
    SceneObject* from = Box("From", nullptr, {0.25f, 0.5f}, {0, 0}, {100, 100});
    SceneObject* to = Box("To", nullptr, {0.75f, 0.5f}, {0, 0}, {100, 100});
    auto* probe = from->Add<DragProbe>();
    auto* target = to->Add<DragProbe>();
    int clicks = 0;
    from->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // The source hears begin, drag and end, the target only the drop. Their lists are separate, so
    // the order of the drop against the end is not checked.
    ASSERT_TRUE(PointerScript::DragObject(E(), from, to));
    EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "drag", "end"}));
    EXPECT_EQ(target->events, (std::vector<std::string>{"drop on To"}));
    EXPECT_EQ(probe->endHit.Get(), to);
    EXPECT_EQ(clicks, 0);  // a drag is not a click
    // A jiggle under the threshold stays a click.
    glm::vec2 c;
    PointerScript::CenterOf(from, c);
    // Both ends of this 3 unit move lie inside From, which spans 270 to 370, so the release counts
    // as a click. The probe keeps just the three entries from the drag before.
    PointerScript::Drag(E(), c, c + glm::vec2(3, 0), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->events.size(), 3u);
}

TEST_F(UITest, ToggleSliderAndProgressBar) {
    SceneObject* t = Box("Toggle", nullptr, {0.2f, 0.2f}, {0, 0}, {40, 40});
    // The mark is made without raycast, so a click at the toggle's centre lands on the toggle and
    // not on the mark above it.
    SceneObject* check = Box("Check", t, {0.5f, 0.5f}, {0, 0}, {20, 20}, false);
    Toggle* toggle = t->Add<Toggle>();
    toggle->checkmark = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Frames(1);
    // The toggle starts off, and by the end of the first frame it has hidden its mark to match.
    EXPECT_FALSE(check->IsActiveLocally());
    PointerScript::ClickObject(E(), t);
    PointerScript::ClickObject(E(), t);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Two clicks have brought the toggle back to off, so this sets the value it already has.
    toggle->SetIsOn(false);  // no change, no report
    EXPECT_EQ(seen.size(), 2u);

    SceneObject* s = Box("Slider", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 40});
    SceneObject* fill = Box("Fill", s, {0, 0}, {0, 0}, {0, 0}, false);
    // Stretch replaces the zero-size placement given to Box. From then on the slider shows its
    // value by moving the right anchor: 0.75 puts anchorMax.x at 0.75.
    fill->Get<UIRect>()->Stretch();
    Slider* slider = s->Add<Slider>();
    slider->fillRect = fill->Get<UIRect>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frames(1);
    // The slider spans 440 to 840, so x = 740 gives (740 - 440) / 400 = 0.75. A plain click is
    // enough to set the value, and it is reported once.
    PointerScript::Click(E(), {640 + 100, 360});  // three quarters along
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.75f, 1e-4f);
    EXPECT_NEAR(fill->Get<UIRect>()->anchorMax.x, 0.75f, 1e-4f);
    PointerScript::Drag(E(), {640 + 100, 360}, {2000, 360});  // past the end: clamped to 1
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    // The drag may have reported several values on its way, so the count is taken afresh here.
    const size_t n = values.size();
    // 1.5 is limited to the maximum of 1 before it is compared with the current value; compared as
    // it stands, it would look like a change.
    slider->SetValue(1.5f);  // already at the end: no report
    EXPECT_EQ(values.size(), n);
    slider->wholeNumbers = true;
    slider->maxValue = 10.0f;
    // The maximum is now 10, so 3.4 is within range and gets rounded to 3, not clamped.
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);

    SceneObject* bar = Box("Bar", nullptr, {0.5f, 0.8f}, {0, 0}, {300, 20});
    ProgressBar* progress = bar->Add<ProgressBar>();
    progress->fill = bar->Get<Image>();
    bar->Get<Image>()->fillMethod = FillMethod::Horizontal;
    // The bar limits the value to 1 and passes it on to the image it was given as fill, here the
    // image on its own object.
    progress->SetValue(1.7f);
    EXPECT_FLOAT_EQ(bar->Get<Image>()->fillAmount, 1.0f);
    progress->SetValue(0.4f);
    EXPECT_FLOAT_EQ(bar->Get<Image>()->fillAmount, 0.4f);
}

TEST_F(UITest, TextInputTakesComposedChineseAndEndsOnEnterOrOutsidePress) {
    SceneObject* field = Box("Field", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 60});
    SceneObject* textObj = E().CreateObject("Text", field);
    TextLabel* label = textObj->Add<TextLabel>();
    SceneObject* phObj = E().CreateObject("Placeholder", field);
    TextLabel* ph = phObj->Add<TextLabel>();
    ph->SetText("请输入");
    TextInput* input = field->Add<TextInput>();
    input->textLabel = label;
    input->placeholder = ph;
    input->characterLimit = 6;
    std::vector<std::string> ended;
    input->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    Frames(1);
    EXPECT_TRUE(phObj->IsActiveLocally());
    PointerScript::ClickObject(E(), field);
    EXPECT_TRUE(input->IsFocused());
    // Taking focus asks the platform for text entry once, and ending the edit makes the matching
    // request to stop.
    EXPECT_EQ(backend_->textEntry, std::vector<bool>{true});
    PointerScript::Type(E(), "存档");
    PointerScript::Type(E(), "ab");
    // Backspace removes a whole character: the three presses take away b, a and then 档, although 档
    // is three bytes long in UTF-8.
    PointerScript::Press(E(), Key::Backspace);
    EXPECT_EQ(input->Text(), "存档a");
    PointerScript::Press(E(), Key::Backspace);
    PointerScript::Press(E(), Key::Backspace);
    EXPECT_EQ(input->Text(), "存");
    // One character is in the field and the limit is 6, so five of these seven fit and the last
    // two are dropped. The six that remain take 18 bytes in UTF-8.
    PointerScript::Type(E(), "一二三四五六七");  // the limit counts characters, not bytes
    EXPECT_EQ(input->Text(), "存一二三四五");
    PointerScript::Press(E(), Key::Enter);
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"存一二三四五"});
    EXPECT_EQ(backend_->textEntry, (std::vector<bool>{true, false}));
    EXPECT_EQ(label->Text(), "存一二三四五");
    // Focus again, then press somewhere else: the edit ends there too.
    PointerScript::ClickObject(E(), field);
    // The point lies outside the field, which spans 440 to 840 across and 330 to 390 down. The
    // second end is reported although the text has not changed since the first.
    PointerScript::Click(E(), {5, 5});
    Frames(1);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(input->IsFocused());
}

TEST_F(UITest, DropdownPicksOneAndMultiSelectKeepsStates) {
    SceneObject* d = Box("Dropdown", nullptr, {0.3f, 0.2f}, {0, 0}, {240, 44});
    SceneObject* cap = E().CreateObject("Caption", d);
    TextLabel* caption = cap->Add<TextLabel>();
    Dropdown* dropdown = d->Add<Dropdown>();
    dropdown->options = {"品质", "名称", "价格"};
    dropdown->caption = caption;
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    Frames(1);
    // Before any pick the caption shows option 0, and this first display is not reported as a
    // change.
    EXPECT_EQ(caption->Text(), "品质");
    PointerScript::ClickObject(E(), d);
    ASSERT_TRUE(dropdown->IsShown());
    // ASSERT stops the test here, because the next line would otherwise click on a null object.
    ASSERT_NE(dropdown->ItemObject(2), nullptr);
    PointerScript::ClickObject(E(), dropdown->ItemObject(2));
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(caption->Text(), "价格");
    // Open and click outside: closes, nothing picked.
    PointerScript::ClickObject(E(), d);
    PointerScript::Click(E(), {1200, 700});
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(picked.size(), 1u);

    SceneObject* m = Box("Multi", nullptr, {0.7f, 0.2f}, {0, 0}, {240, 44});
    SceneObject* mcap = E().CreateObject("Caption", m);
    MultiSelectDropdown* multi = m->Add<MultiSelectDropdown>();
    multi->caption = mcap->Add<TextLabel>();
    multi->options = {{"普通", true}, {"稀有", true}, {"史诗", false}};
    std::vector<std::pair<int, bool>> changes;
    multi->onOptionChanged.AddListener([&](int i, bool on) { changes.emplace_back(i, on); });
    Frames(1);
    // The starting states come from the options themselves. The caption joins the names of those
    // that are on, in option order.
    EXPECT_EQ(multi->caption->Text(), "普通，稀有");
    PointerScript::ClickObject(E(), m);
    PointerScript::ClickObject(E(), multi->ItemObject(0));
    EXPECT_TRUE(multi->IsShown());  // stays open for more choices
    // Item 0 went from on to off and item 2 goes from off to on within one opening, each with its
    // own report. That leaves options 1 and 2 in the caption.
    PointerScript::ClickObject(E(), multi->ItemObject(2));
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
    EXPECT_FALSE(multi->IsOn(0));
    EXPECT_EQ(multi->caption->Text(), "稀有，史诗");
    PointerScript::Click(E(), {5, 700});
    EXPECT_FALSE(multi->IsShown());
}

TEST_F(UITest, LayoutGroupsPlaceChildrenAndForcedRebuildIsReadableAtOnce) {
    SceneObject* grid = E().CreateObject("Grid", root_);
    UIRect* gr = grid->Add<UIRect>();
    // The pivot is the top left corner, so the grid starts at (100, 100) and grows downwards. Its
    // width of 330 holds three columns, as 3 * 100 + 2 * 10 = 320, while a fourth would need 430.
    // The height starts at 0 and is left to fitContent.
    gr->Place({0, 0}, {0, 0}, {100, 100}, {330, 0});
    LayoutGroup* g = grid->Add<LayoutGroup>();
    g->kind = LayoutKind::Grid;
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    g->fitContent = true;
    std::vector<SceneObject*> cells;
    // The centre anchors and the size of 50 are deliberately unlike the result: the group
    // overrides both.
    for (int i = 0; i < 7; ++i) cells.push_back(Box("Cell" + std::to_string(i), grid, {0.5f, 0.5f}, {0, 0}, {50, 50}));
    LayoutGroup::ForceRebuild(grid);
    ExpectNear(cells[0]->Get<UIRect>()->ScreenMin(), {100, 100}, "first cell");
    // Each step is a cell plus its spacing, 110, so the third cell starts at 100 + 2 * 110 = 320
    // and the second row at 100 + 110 = 210.
    ExpectNear(cells[2]->Get<UIRect>()->ScreenMin(), {320, 100}, "third on the first row");
    ExpectNear(cells[3]->Get<UIRect>()->ScreenMin(), {100, 210}, "wraps after three");
    ExpectNear(cells[6]->Get<UIRect>()->ScreenSize(), {100, 100}, "cells take the cell size");
    EXPECT_FLOAT_EQ(gr->size.y, 100 * 3 + 10 * 2);  // fits three rows
    cells[1]->SetActive(false);  // inactive children leave no gap
    LayoutGroup::ForceRebuild(grid);
    ExpectNear(cells[2]->Get<UIRect>()->ScreenMin(), {210, 100}, "moved up a place");

    SceneObject* column = E().CreateObject("Column", root_);
    // Anchor and pivot at the top right put the column against that edge, from x = 1080 to 1280.
    column->Add<UIRect>()->Place({1, 0}, {1, 0}, {0, 0}, {200, 400});
    LayoutGroup* v = column->Add<LayoutGroup>();
    v->spacing = {0, 5};
    // The rows start 10 in and 20 down and are 200 - 10 - 10 = 180 wide. They keep their own
    // heights, so the second starts at 20 + 30 + 5 = 55.
    v->padding = {10, 20, 10, 0};
    v->stretchChildren = true;
    SceneObject* r1 = Box("Row1", column, {0, 0}, {0, 0}, {10, 30});
    SceneObject* r2 = Box("Row2", column, {0, 0}, {0, 0}, {10, 40});
    LayoutGroup::ForceRebuild(column);
    ExpectNear(r1->Get<UIRect>()->ScreenMin(), {1280 - 200 + 10, 20}, "padding");
    ExpectNear(r1->Get<UIRect>()->ScreenSize(), {180, 30}, "stretched across");
    ExpectNear(r2->Get<UIRect>()->ScreenMin(), {1280 - 190, 55}, "after spacing");
}

TEST_F(UITest, ScrollAreaClipsHitsAndScrollsByWheel) {
    SceneObject* view = Box("View", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 200});
    view->Add<ScrollArea>();
    SceneObject* content = E().CreateObject("Content", view);
    UIRect* cr = content->Add<UIRect>();
    // The content is anchored across the top edge of the view and has its pivot there too, so it
    // grows downwards as the group fits its height to the rows.
    cr->anchorMin = {0, 0};
    cr->anchorMax = {1, 0};
    cr->pivot = {0.5f, 0};
    LayoutGroup* g = content->Add<LayoutGroup>();
    g->fitContent = true;
    // The rows are made with a width of 0, and stretching them to the content's width is what
    // gives a hit test something to find.
    g->stretchChildren = true;
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(Box("Row" + std::to_string(i), content, {0, 0}, {0, 0}, {0, 50}));
    Frames(1);
    // The fifth row lies below the viewport: clipped away from hits.
    glm::vec2 c;
    // This row covers 250 to 300 of the content while the view shows 0 to 200. Its centre is at y
    // = 260 + 275 = 535, below the view's lower edge at 460.
    PointerScript::CenterOf(rows[5], c);
    EXPECT_NE(UISystem::Raycast(c), rows[5]);
    PointerScript::Wheel(E(), {640, 360}, -3.0f);  // three notches down
    Frames(1);
    EXPECT_FLOAT_EQ(view->Get<ScrollArea>()->offset.y, 180.0f);
    PointerScript::Wheel(E(), {640, 360}, -100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(view->Get<ScrollArea>()->offset.y, 300.0f);  // 500 of content in a 200 view
    // The rows have moved, so the centre is read again. At an offset of 300 the last row, 450 to
    // 500 of the content, shows at 150 to 200 in the view and can be hit.
    PointerScript::CenterOf(rows[9], c);
    EXPECT_EQ(UISystem::Raycast(c), rows[9]);
}

TEST_F(UITest, DrawingBuildsDrawListsOfVisibleControlsOnly) {
    Frames(1);
    // The baseline is measured, not assumed to be zero, and the later checks compare against it.
    const int empty = VertexCount();
    SceneObject* panel = Box("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* textObj = E().CreateObject("Text", panel);
    TextLabel* label = textObj->Add<TextLabel>();
    label->SetText("当前版本：1.0(Alpha)");
    Frames(1);
    const int withText = VertexCount();
    // The text has 15 characters, so at four vertices a quad the panel and its text would add 64,
    // well above the 40 asked for.
    EXPECT_GT(withText, empty + 4 * 10);  // the panel quad plus a quad per glyph
    // The two are the panel's image and the label; the canvas root is not counted.
    EXPECT_EQ(UISystem::LastDrawnControls(), 2);
    panel->SetActive(false);
    Frames(1);
    EXPECT_EQ(VertexCount(), empty);
    panel->SetActive(true);
    // The alpha on the panel also covers the label below it. The count falls back to the baseline,
    // so fully faded controls are left out of the draw list, not drawn as transparent quads.
    panel->Add<FadeGroup>()->alpha = 0.0f;
    Frames(1);
    EXPECT_EQ(VertexCount(), empty);
}

}  // namespace
