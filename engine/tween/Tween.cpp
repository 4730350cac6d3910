/*
 * Moves values toward their targets a little each frame, through a shared list of running tweens.
 * Start adds an entry and books Tick for the next frame; Tick advances each entry, drops the ended
 * ones and books itself again while some remain. The factory functions read the starting value at
 * once and wrap the target in a handle that is looked up again at each step. A Tween is a shared
 * pointer to its list entry, so OnComplete, SetEase and Kill act on the same data that Tick reads.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

struct Tween::Data {
    Handle<SceneObject> object;
    Handle<Component> component;  // none: bound to the object alone
    // Tells a tween that never had a component from one whose component has since been destroyed,
    // as the handle reads as none in both cases.
    bool hasComponent = false;
    float duration = 0.0f;
    double elapsed = 0.0;  // summed like the engine clock, so a tween and a timed wait of the same length end together
    Ease ease = Ease::OutQuad;
    std::function<void(float)> apply;
    std::function<void()> done;
    bool active = true;

    bool TargetAlive() const {
        if (object.IsNone()) return false;
        return !hasComponent || !component.IsNone();
    }
};

namespace {

struct Runner {
    std::vector<std::shared_ptr<Tween::Data>> tweens;
    // True while a Tick is booked. A second booking would advance the tweens twice in one frame.
    bool ticking = false;
};

Runner& R() {
    static Runner runner;
    return runner;
}

// A new engine starts with an empty list and a cleared ticking flag. A flag left set would keep
// Schedule from ever booking a Tick on that engine.
const bool g_reset = [] {
    Engine::OnNewEngine([] { R() = Runner{}; });
    return true;
}();

void Tick();

void Schedule() {
    Runner& r = R();
    if (r.ticking || !Engine::HasCurrent()) return;
    r.ticking = true;
    Engine::Current().NextFrame(Tick);
}

// Runs at the start of every frame while tweens are running.
void Tick() {
    Runner& r = R();
    // Cleared before the callbacks run, so a tween started inside one can book the next frame; the
    // Schedule call at the end then finds the flag set and does nothing.
    r.ticking = false;
    const float dt = Engine::Current().Time().delta;
    auto list = r.tweens;  // callbacks may start new tweens
    for (auto& t : list) {
        // A callback earlier in this loop may have killed this tween.
        if (!t->active) continue;
        if (!t->TargetAlive()) {
            t->active = false;
            continue;
        }
        t->elapsed += dt;
        // A zero duration finishes on its first step without a division. Overshoot is cut off:
        // 0.55 s elapsed of 0.5 s gives 1.0, not 1.1, so the last step lands on the end value.
        const float k = t->duration <= 0.0f ? 1.0f : static_cast<float>(std::min(t->elapsed / t->duration, 1.0));
        Engine::Guard("tween", [&] { t->apply(Evaluate(t->ease, k)); });
        if (k >= 1.0f) {
            // Marked ended before the completion callback, so a Kill(true) inside that callback
            // cannot run it again.
            t->active = false;
            if (t->done && t->TargetAlive()) Engine::Guard("tween completion", t->done);
        }
    }
    // Kill and KillTweensOf only mark entries and leave the removal to this point, so both can be
    // called while Tick is running.
    std::erase_if(r.tweens, [](const auto& t) { return !t->active; });
    if (!r.tweens.empty()) Schedule();
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            // Runs past 1 before settling: t = 0.5 gives about 1.088, while 0 and 1 still map to 0
            // and 1.
            return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
        }
    }
    return t;
}

Tween Tween::Start(Handle<SceneObject> object, Handle<Component> component, float duration,
                   std::function<void(float)> apply) {
    auto d = std::make_shared<Data>();
    d->object = object;
    d->component = component;
    d->hasComponent = component.RawIndex() != 0;
    d->duration = std::max(duration, 0.0f);
    d->apply = std::move(apply);
    // A tween on a target already gone is returned as ended and never listed, so its callbacks do
    // not run.
    if (!d->TargetAlive()) {
        d->active = false;
        return Tween(d);
    }
    // Nothing is applied before the next Tick, which leaves the caller time to chain SetEase and
    // OnComplete.
    R().tweens.push_back(d);
    Schedule();
    return Tween(d);
}

Tween Tween::FillAmount(Image* image, float to, float duration) {
    if (image == nullptr) return Tween();
    const float from = image->fillAmount;
    Handle<Image> h(image);
    return Start(image->Owner()->Self(), Handle<Component>(image), duration, [h, from, to](float k) {
        if (Image* i = h.Get()) i->SetFillAmount(from + (to - from) * k);
    });
}

Tween Tween::Fade(Graphic* graphic, float to, float duration) {
    if (graphic == nullptr) return Tween();
    const float from = graphic->color.a;
    Handle<Graphic> h(graphic);
    return Start(graphic->Owner()->Self(), Handle<Component>(graphic), duration, [h, from, to](float k) {
        if (Graphic* g = h.Get()) g->color.a = from + (to - from) * k;
    });
}

Tween Tween::Fade(FadeGroup* group, float to, float duration) {
    if (group == nullptr) return Tween();
    const float from = group->alpha;
    Handle<FadeGroup> h(group);
    return Start(group->Owner()->Self(), Handle<Component>(group), duration, [h, from, to](float k) {
        if (FadeGroup* g = h.Get()) g->alpha = from + (to - from) * k;
    });
}

Tween Tween::MoveY(SceneObject* object, float toY, float duration) {
    if (object == nullptr) return Tween();
    const float from = object->Position().y;
    Handle<SceneObject> h(object);
    return Start(h, {}, duration, [h, from, toY](float k) {
        if (SceneObject* o = h.Get()) {
            // Reads the position afresh at each step, so x and z changes made by other code during
            // the tween are kept.
            glm::vec3 p = o->Position();
            p.y = from + (toY - from) * k;
            o->SetPosition(p);
        }
    });
}

Tween Tween::Scale(SceneObject* object, const glm::vec3& to, float duration) {
    if (object == nullptr) return Tween();
    const glm::vec3 from = object->localScale;
    Handle<SceneObject> h(object);
    return Start(h, {}, duration, [h, from, to](float k) {
        if (SceneObject* o = h.Get()) o->localScale = from + (to - from) * k;
    });
}

Tween Tween::Value(SceneObject* owner, float from, float to, float duration, std::function<void(float)> apply) {
    if (owner == nullptr || !apply) return Tween();
    return Start(owner->Self(), {}, duration, [from, to, apply](float k) { apply(from + (to - from) * k); });
}

Tween& Tween::OnComplete(std::function<void()> done) {
    if (d_) d_->done = std::move(done);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (d_) d_->ease = ease;
    return *this;
}

bool Tween::IsActive() const { return d_ && d_->active && d_->TargetAlive(); }

void Tween::Kill(bool complete) {
    if (!d_ || !d_->active) return;
    d_->active = false;
    if (complete && d_->TargetAlive()) {
        Engine::Guard("tween", [&] { d_->apply(1.0f); });
        if (d_->done) Engine::Guard("tween completion", d_->done);
    }
}

int Tween::KillTweensOf(SceneObject* object) {
    int n = 0;
    for (auto& t : R().tweens) {
        if (!t->active) continue;
        // Tweens on a component match too, because the factories also pass Start the handle of the
        // owning object.
        const bool mine = t->object.Get() == object;
        if (mine) {
            t->active = false;
            ++n;
        }
    }
    return n;
}

int Tween::ActiveCount() {
    int n = 0;
    for (auto& t : R().tweens)
        if (t->active && t->TargetAlive()) ++n;
    return n;
}

}  // namespace engine
