/*
 * Advances the playing state (and, during a cross-fade, the state being faded into), turns their
 * clips into node placements and turns root channel travel into movement of the owner. Update
 * drives it all: it binds controller states to model nodes, clears dropped triggers, then in each
 * sub-step moves time on, fires events, accumulates weighted samples and applies them, and last of
 * all picks a transition and hands on root travel. States, parameters and nodes are held in
 * vectors indexed as the controller and model index theirs, so those must be rebuilt whenever
 * either changes. Hooks, events and pose listeners run game code that may destroy the animator or
 * swap its controller, so Update checks for this after events and pose listeners.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelInstance.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {

// Clip and state lengths are divisors in the timing code, so they never go below this.
constexpr float kMinLength = 1e-4f;

// A missing clip counts as one second long, so its state still advances and can reach an exit
// time.
float ClipLength(const AnimationClip* c) { return c ? std::max(c->length, kMinLength) : 1.0f; }

// Travel of a root channel between two clip times, loops counted.
glm::vec3 RootTravel(const AnimationClip::Channel& ch, float length, float t0, float t1, bool loop) {
    auto at = [&](float t) { return glm::vec3(AnimationClip::Sample(ch, t)); };
    // Past the end there is no more travel: for a 1 s clip going from 0.9 to 1.2, only 0.9 to 1.0
    // counts.
    if (!loop) return at(std::clamp(t1, 0.0f, length)) - at(std::clamp(t0, 0.0f, length));
    // Whole loops are added back because sampling wraps. With length 2 and a root moving 3 units a
    // second, 1.5 to 2.5 gives at(0.5) - at(1.5) = -3, plus one loop of 6, so 3 units for the one
    // second.
    const float k0 = std::floor(t0 / length), k1 = std::floor(t1 / length);
    return at(t1 - k1 * length) - at(t0 - k0 * length) + (k1 - k0) * (at(length) - at(0.0f));
}

// Maps model nodes to the objects InstantiateModel made for them, by name under each parent.
void MapNodes(const ModelAsset& model, int node, SceneObject* object, std::vector<Handle<SceneObject>>& out) {
    // A node without a matching object is never reached here and keeps the empty handle set by
    // Bind; ApplyPose then skips it.
    out[static_cast<size_t>(node)] = object;
    // Siblings may share a name. Marking claimed objects pairs the first such node with the first
    // such object, the second with the second, and so on.
    std::vector<bool> used(object->Children().size(), false);
    for (int c : model.nodes[static_cast<size_t>(node)].children) {
        const auto& kids = object->Children();
        for (size_t k = 0; k < kids.size(); ++k)
            if (!used[k] && kids[k]->IsAlive() && kids[k]->Name() == model.nodes[static_cast<size_t>(c)].name) {
                used[k] = true;
                MapNodes(model, c, kids[k], out);
                break;
            }
    }
}

}  // namespace

void Animator::Reflect(Fields& fields) {
    fields("controller", controller);
    fields("applyRootMotion", applyRootMotion);
}

// A controller set before the start wins over the key in the field.
void Animator::OnStart() {
    if (!controller_ && !controller.empty()) SetController(controller);
}

void Animator::OnLateFrame() { Update(Engine::Current().Time().delta); }

// When loading fails, the null controller still goes through the overload below, so the old states
// are exited and playback stops, while the field keeps the requested key.
bool Animator::SetController(const std::string& key) {
    controller = key;
    auto c = Engine::Current().GetAssets().Load<AnimatorController>(key);
    SetController(c);
    return c != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    // Exit hooks must run while the old controller and stateClips_ are in place, since Exit reads
    // the state's name and hooks from them. A state being faded into has already been entered, so
    // it gets its exit as well.
    if (controller_ && current_.state >= 0) {
        if (next_.state >= 0) Exit(next_.state);
        Exit(current_.state);
    }
    // Values carried over by name and kind; triggers never carry.
    std::vector<float> oldFloats = floats_;
    std::vector<char> oldBools = bools_;
    // Keeps the old controller alive after the swap, as its parameter list is needed to find the
    // old values by name.
    const auto old = controller_;
    controller_ = std::move(c);
    current_ = Playing();
    next_ = Playing();
    stateClips_.clear();
    // Marks the binding as stale, so that EnsureBound fills in the clips for the new controller's
    // states.
    boundVersion_ = -1;
    stillPosed_ = false;
    reported_.clear();
    if (!controller_) return;
    if (!controller_->Key().empty()) controller = controller_->Key();
    const auto& params = controller_->parameters;
    // Both vectors cover all parameters, whatever their kind, so one parameter index works in
    // either.
    floats_.assign(params.size(), 0.0f);
    bools_.assign(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        floats_[i] = params[i].defaultFloat;
        bools_[i] = params[i].defaultBool ? 1 : 0;
        if (!old) continue;
        const int j = old->ParameterIndex(params[i].name);
        // A parameter that is new, or whose kind has changed, stays at its default.
        if (j < 0 || old->parameters[static_cast<size_t>(j)].Kind() != params[i].Kind()) continue;
        if (params[i].Kind() == AnimatorParameterKind::Float) floats_[i] = oldFloats[static_cast<size_t>(j)];
        if (params[i].Kind() == AnimatorParameterKind::Bool) bools_[i] = oldBools[static_cast<size_t>(j)];
    }
    stateClips_.resize(controller_->states.size());
    // Hooks are created per animator, so any state they keep is not shared with others playing the
    // same controller. A hook that can't be created is left out.
    for (size_t s = 0; s < controller_->states.size(); ++s)
        for (const auto& h : controller_->states[s].hooks)
            if (auto hook = TypeRegistry<AnimatorStateHook>::Create(h)) stateClips_[s].hooks.push_back(std::move(hook));
    current_.state = controller_->DefaultStateIndex();
    // Binding may fail here if the model is not ready yet. The entry hooks run regardless, and
    // Update tries to bind again each time.
    EnsureBound();
    Enter(current_.state);
}

// Returns false while there is no controller or instantiated model. Otherwise it rebinds only if
// the model instance's version or asset has changed, so calling it on every update is cheap.
bool Animator::EnsureBound() {
    if (!controller_) return false;
    ModelInstance* mi = instance_.Get();
    if (mi == nullptr) {
        mi = Owner()->Get<ModelInstance>();
        instance_ = mi;
    }
    if (mi == nullptr || !mi->Asset() || mi->Root() == nullptr) return false;
    if (mi->Version() != boundVersion_ || model_ != mi->Asset()) Bind();
    return true;
}

// Needs a controller and an instantiated model, which EnsureBound checks. Rebuilds everything
// indexed by model node, plus the clips of each state; hooks and playing times are left alone.
void Animator::Bind() {
    ModelInstance* mi = instance_.Get();
    model_ = mi->Asset();
    boundVersion_ = mi->Version();
    nodes_.assign(model_->nodes.size(), Handle<SceneObject>());
    SceneObject* root = mi->Root();
    // The instance's root object is not a model node itself. The model's root nodes are matched
    // among its children, by the same rule as in MapNodes.
    std::vector<bool> used(root->Children().size(), false);
    for (int r : model_->roots) {
        const auto& kids = root->Children();
        for (size_t k = 0; k < kids.size(); ++k)
            if (!used[k] && kids[k]->IsAlive() && kids[k]->Name() == model_->nodes[static_cast<size_t>(r)].name) {
                used[k] = true;
                MapNodes(*model_, r, kids[k], nodes_);
                break;
            }
    }
    rootNode_ = model_->FindNode(AnimationClip::kRootNodeName);
    pose_.assign(model_->nodes.size(), NodePose());
    std::vector<bool> moved(model_->nodes.size(), false);
    for (size_t s = 0; s < controller_->states.size(); ++s) {
        const AnimatorState& st = controller_->states[s];
        auto& clips = stateClips_[s].clips;
        clips.clear();
        std::vector<std::string> names;
        // A plain state has one clip and a blend has one per entry, in the same order, because
        // BlendWeights gives weights by that index.
        if (st.blend.empty()) names.push_back(st.clip);
        for (const auto& b : st.blend) names.push_back(b.clip);
        for (const auto& n : names) {
            auto clip = model_->FindClipShared(n);
            if (!clip)
                Log::Warning("Animator: clip '" + n + "' of state '" + st.name + "' is not in model '" + model_->Key() + "'");
            else
                for (const auto& ch : clip->channels) moved[static_cast<size_t>(ch.node)] = true;
            // A missing clip is stored as null so that later clips keep their index.
            clips.push_back(std::move(clip));
        }
    }
    // Collected over all states: a node moved only by one state must return to rest when another
    // plays.
    animated_.clear();
    for (size_t i = 0; i < moved.size(); ++i)
        if (moved[i]) animated_.push_back(static_cast<int>(i));
    stillStates_.assign(controller_->states.size(), 0);
    for (size_t s = 0; s < controller_->states.size(); ++s) {
        // A state is still when it has no events, has at least one clip entry, and every key
        // equals the first of its channel.
        bool still = controller_->states[s].events.empty() && !stateClips_[s].clips.empty();
        for (const auto& clip : stateClips_[s].clips) {
            if (!clip) continue;
            for (const auto& ch : clip->channels)
                for (const auto& v : ch.values) still = still && v == ch.values.front();
        }
        stillStates_[s] = still ? 1 : 0;
    }
    // The nodes may now be new objects that have not received the pose yet.
    stillPosed_ = false;
}

// Also accepts -1 (no state), which does nothing. Each hook runs in its own guard.
void Animator::Enter(int state) {
    if (state < 0 || static_cast<size_t>(state) >= stateClips_.size()) return;
    const std::string& name = controller_->states[static_cast<size_t>(state)].name;
    for (auto& h : stateClips_[static_cast<size_t>(state)].hooks)
        Engine::Guard("animator state entry", [&] { h->OnStateEnter(*this, name); });
}

void Animator::Exit(int state) {
    if (state < 0 || static_cast<size_t>(state) >= stateClips_.size()) return;
    const std::string& name = controller_->states[static_cast<size_t>(state)].name;
    for (auto& h : stateClips_[static_cast<size_t>(state)].hooks)
        Engine::Guard("animator state exit", [&] { h->OnStateExit(*this, name); });
}

// Gives one weight per clip, adding up to 1. Values beyond the first or last threshold use that
// end's clip alone; thresholds are expected in ascending order.
void Animator::BlendWeights(int state, std::vector<float>& out) const {
    const AnimatorState& st = controller_->states[static_cast<size_t>(state)];
    out.assign(std::max<size_t>(st.blend.size(), 1), 0.0f);
    if (st.blend.empty()) {
        out[0] = 1.0f;
        return;
    }
    const float v = st.blendIndex >= 0 ? floats_[static_cast<size_t>(st.blendIndex)] : 0.0f;
    const auto& b = st.blend;
    if (v <= b.front().threshold) {
        out.front() = 1.0f;
        return;
    }
    if (v >= b.back().threshold) {
        out.back() = 1.0f;
        return;
    }
    // With thresholds 0, 2, 6 and a value of 3, f = (3 - 2) / (6 - 2) = 0.25, so the weights are
    // 0, 0.75, 0.25. The value is at or above b[i] and below b[i + 1] here, so the divisor is
    // above zero even if other thresholds are equal.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (v < b[i + 1].threshold) {
            const float f = (v - b[i].threshold) / (b[i + 1].threshold - b[i].threshold);
            out[i] = 1.0f - f;
            out[i + 1] = f;
            return;
        }
}

// Blended clips share one normalized time, which keeps their phases aligned, so the state's length
// is the weighted mean: 1.0 s at 0.75 and 0.8 s at 0.25 make 0.95 s.
float Animator::StateLength(int state) const {
    const auto& clips = stateClips_[static_cast<size_t>(state)].clips;
    if (clips.size() == 1) return ClipLength(clips[0].get());
    std::vector<float> w;
    BlendWeights(state, w);
    float len = 0.0f;
    for (size_t i = 0; i < clips.size(); ++i) len += w[i] * ClipLength(clips[i].get());
    return std::max(len, kMinLength);
}

// For example, speed 2 on a 0.5 s state gives 4 lengths per second. A speed parameter multiplies
// the state's own speed.
float Animator::Rate(const Playing& p) const {
    const AnimatorState& st = controller_->states[static_cast<size_t>(p.state)];
    float speed = st.speed;
    if (st.speedIndex >= 0) speed *= floats_[static_cast<size_t>(st.speedIndex)];
    return speed / StateLength(p.state);
}

// Fires the events in the interval after the last check up to and including now, so none fires
// twice. The initial last time of -1 lets an event at 0 fire on the first check.
void Animator::FireEvents(Playing& p) {
    const AnimatorState& st = controller_->states[static_cast<size_t>(p.state)];
    if (st.events.empty()) {
        p.lastEventTime = p.normalized;
        return;
    }
    const auto& clips = stateClips_[static_cast<size_t>(p.state)].clips;
    // Event times are seconds of the state's (first) clip.
    const float length = ClipLength(clips.empty() ? nullptr : clips[0].get());
    float now = p.normalized * length;
    // Time stops at the clip's end, so an event placed exactly there fires once and later checks
    // return early.
    if (!st.loop) now = std::min(now, length);
    const float last = p.lastEventTime;
    p.lastEventTime = now;
    if (now <= last) return;
    // One check may cross loop boundaries. With length 2, last 3.5 and now 4.2, loops 1 and 2 are
    // tried: an event at 1.8 fires as 3.8, and one at 0.1 fires as 4.1.
    const int firstLoop = st.loop ? std::max(0, static_cast<int>(std::floor(std::max(last, 0.0f) / length))) : 0;
    const int lastLoop = st.loop ? static_cast<int>(std::floor(now / length)) : 0;
    for (int k = firstLoop; k <= lastLoop; ++k)
        for (const auto& e : st.events) {
            const float at = e.time + k * length;
            if (!(at > last && at <= now)) continue;
            // The event is sent each time; only the warning is limited to once per function name.
            if (AnimationEvents::Send(*Owner(), e.function, e.argument) == 0 && reported_.insert("event:" + e.function).second)
                Log::Warning("Animator: event '" + e.function + "' of state '" + st.name + "' has no receiver on '" +
                             Owner()->Name() + "'");
            if (!IsAlive() || !controller_) return;  // an operation may destroy its own object
        }
}

// All conditions must hold, and an empty list does. Triggers are tested with "If" like bools, and
// a float equal to the threshold meets neither "Greater" nor "Less".
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const size_t i = static_cast<size_t>(c.index);
        if (c.mode == "If" && !bools_[i]) return false;
        if (c.mode == "IfNot" && bools_[i]) return false;
        if (c.mode == "Greater" && !(floats_[i] > c.threshold)) return false;
        if (c.mode == "Less" && !(floats_[i] < c.threshold)) return false;
    }
    return true;
}

// Runs at the start of Update, so a trigger set by an event later in the same update can still
// start a transition.
void Animator::DropTriggers() {
    for (const int state : {current_.state, next_.state})
        if (state >= 0)
            for (const int i : controller_->states[static_cast<size_t>(state)].droppedIndices) bools_[static_cast<size_t>(i)] = 0;
}

// Only triggers are cleared, so one trigger starts one transition; bools keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters[static_cast<size_t>(c.index)].Kind() == AnimatorParameterKind::Trigger)
            bools_[static_cast<size_t>(c.index)] = 0;
}

// Returns the first transition, in the controller's order, whose exit time and conditions are met,
// or -1.
int Animator::PickTransition(float prevNormalized) const {
    const float now = current_.normalized;
    const bool loop = controller_->states[static_cast<size_t>(current_.state)].loop;
    for (int i : controller_->TransitionsFrom(current_.state)) {
        const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(i)];
        // A negative fromIndex means the transition is not tied to one source state. Without this
        // test it could restart the state it leads to on each update while its conditions hold.
        if (t.fromIndex < 0 && t.toIndex == current_.state && !t.canTransitionToSelf) continue;
        // In a loop, an exit time below 1 counts only in the update that passes it: for 0.75,
        // going from 1.7 to 1.8 raises the floor from 0 to 1. If the conditions fail then, the
        // next chance is at 2.75. Otherwise the exit time stays reached once passed.
        if (t.hasExitTime) {
            bool reached;
            if (loop && t.exitTime < 1.0f)  // once per loop, as it is passed
                reached = std::floor(prevNormalized - t.exitTime) < std::floor(now - t.exitTime) ||
                          (prevNormalized == 0.0f && now >= t.exitTime && t.exitTime == 0.0f);
            else
                reached = now >= t.exitTime;
            if (!reached) continue;
        }
        if (ConditionsHold(t)) return i;
    }
    return -1;
}

// Adds weighted samples to pose_ without touching objects. Each node part also sums its weights,
// which ApplyPose divides by.
void Animator::Accumulate(const Playing& p, float weight, float prevNormalized, bool root) {
    if (weight <= 0.0f) return;
    const AnimatorState& st = controller_->states[static_cast<size_t>(p.state)];
    const auto& clips = stateClips_[static_cast<size_t>(p.state)].clips;
    BlendWeights(p.state, weights_);
    for (size_t i = 0; i < clips.size(); ++i) {
        const AnimationClip* clip = clips[i].get();
        const float w = weights_[i] * weight;
        if (clip == nullptr || w <= 0.0f) continue;
        const float len = ClipLength(clip);
        float t = p.normalized * len;
        // Looping time wraps into the clip; otherwise the last pose is held.
        t = st.loop ? t - std::floor(t / len) * len : std::min(t, len);
        for (const auto& ch : clip->channels) {
            if (ch.node == rootNode_ && ch.path == AnimationClip::Path::Translation) {
                // The root stays put; its travel moves the body instead.
                if (root) rootTravel_ += w * RootTravel(ch, len, prevNormalized * len, p.normalized * len, st.loop);
                // Without a translation weight, ApplyPose puts the root node at its rest position.
                continue;
            }
            NodePose& np = pose_[static_cast<size_t>(ch.node)];
            const glm::vec4 v = AnimationClip::Sample(ch, t);
            if (ch.path == AnimationClip::Path::Translation) {
                np.t += w * glm::vec3(v);
                np.wt += w;
            } else if (ch.path == AnimationClip::Path::Scale) {
                np.s += w * glm::vec3(v);
                np.ws += w;
            } else {
                // q and -q are the same rotation, but adding them cancels out. With a sum of (0,
                // 0, 0, 0.6) and a sample of (0, 0, 0, -1) at weight 0.4, flipping gives 1.0 where
                // a plain sum would give 0.2.
                np.r += (np.wr > 0.0f && glm::dot(np.r, v) < 0.0f ? -w : w) * v;
                np.wr += w;
            }
        }
    }
}

// Dividing by the summed weight applies a part in full even if only one clip moves it: a value of
// 2 at weight 0.3 is stored as 0.6, and 0.6 / 0.3 is 2 again.
void Animator::ApplyPose() {
    for (int n : animated_) {
        NodePose& np = pose_[static_cast<size_t>(n)];
        SceneObject* o = nodes_[static_cast<size_t>(n)].Get();
        const ModelAsset::Node& rest = model_->nodes[static_cast<size_t>(n)];
        if (o != nullptr) {
            // Parts a clip leaves alone return to their rest placement.
            o->localPosition = np.wt > 0.0f ? np.t / np.wt : rest.position;
            o->localScale = np.ws > 0.0f ? np.s / np.ws : rest.scale;
            // Rotations that cancel out leave almost no length to normalize, so the rest rotation
            // is used.
            if (np.wr > 0.0f && glm::dot(np.r, np.r) > 1e-12f) {
                const glm::vec4 q = glm::normalize(np.r);
                // The sums hold x, y, z, w, while this constructor takes w first.
                o->localRotation = glm::quat(q.w, q.x, q.y, q.z);
            } else {
                o->localRotation = rest.rotation;
            }
        }
        // Cleared even if the object is gone, so the next pose starts from zero.
        np = NodePose();
    }
}

void Animator::Update(float dt) {
    // Reset before the early return, so RootDelta() reads zero when nothing plays.
    rootDelta_ = glm::vec3(0.0f);
    if (!EnsureBound() || current_.state < 0) return;
    DropTriggers();
    rootTravel_ = glm::vec3(0.0f);
    // Sub-step times are computed from these start values, not added up, so rounding does not
    // build up and the last step lands on the full dt. Rates are fixed here as well: a float set
    // by an event changes the speed from the next update.
    const float prevCurrent0 = current_.normalized, prevNext0 = next_.normalized;
    const float rateCurrent = Rate(current_), rateNext = next_.state >= 0 ? Rate(next_) : 0.0f;
    const float fade0 = fadeElapsed_;
    const auto* playing = controller_.get();
    const int state = current_.state, nextState = next_.state;
    // A dt of 0.05 gives ceil(1.5) = 2 steps, at 0.025 and 0.05. The cap limits the work of a very
    // long frame: 1 s is split into 16 steps of 0.0625 s.
    const int steps = dt > kMaxPoseStep ? std::min(kMaxPoseSteps, static_cast<int>(std::ceil(dt / kMaxPoseStep))) : 1;
    float prevCurrent = prevCurrent0;
    float w = 0.0f;
    // The state whose pose stands fully applied after this frame (none while cross-fading).
    int posed = -1;
    for (int k = 1; k <= steps; ++k) {
        const float h = k == steps ? dt : dt * static_cast<float>(k) / static_cast<float>(steps);
        // Time never runs backwards; a negative speed holds the state where it is.
        current_.normalized = prevCurrent0 + std::max(0.0f, rateCurrent * h);
        if (next_.state >= 0) next_.normalized = prevNext0 + std::max(0.0f, rateNext * h);
        FireEvents(current_);
        if (!IsAlive() || !controller_ || current_.state < 0) return;
        if (next_.state >= 0) FireEvents(next_);
        if (!IsAlive() || !controller_ || current_.state < 0) return;
        // An event that swapped the controller leaves the rest of this frame to the new one's next.
        if (controller_.get() != playing || current_.state != state || next_.state != nextState) return;

        w = 0.0f;
        if (next_.state >= 0) {
            fadeElapsed_ = fade0 + h;
            w = fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
        }
        // Events have been checked by now, but onPose is not raised for a held pose. No root
        // travel is lost, since a still state's channels are constant.
        if (stillPosed_ && next_.state < 0) {
            posed = current_.state;  // a held pose already in place
            continue;
        }
        // The frame's root travel is taken once, over the whole frame, at the frame's own weights.
        const bool last = k == steps;
        Accumulate(current_, 1.0f - w, prevCurrent, last);
        if (next_.state >= 0) Accumulate(next_, w, prevNext0, last);
        ApplyPose();
        posed = next_.state < 0 ? current_.state : (w >= 1.0f ? next_.state : -1);
        onPose.Invoke();
        if (!IsAlive() || !controller_ || controller_.get() != playing || current_.state != state) return;
    }

    // The fade is over. The new state is made current before the exit hooks run, and its entry
    // hooks are not run again, as they ran when the fade began.
    if (next_.state >= 0 && w >= 1.0f) {
        const int left = current_.state;
        current_ = next_;
        next_ = Playing();
        Exit(left);
        // The previous time belonged to the state just left; comparing it with the new state's
        // time could report an exit time that was never passed.
        prevCurrent = current_.normalized;
    }
    // A running fade is not interrupted, and at most one transition starts per update.
    if (next_.state < 0) {
        const int pick = PickTransition(prevCurrent);
        if (pick >= 0) {
            const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(pick)];
            ConsumeTriggers(t);
            Playing to;
            to.state = t.toIndex;
            // Without a duration the switch is immediate, with the exit hooks before the entry
            // hooks. With one, the entry hooks run now and the exit hooks when the fade ends.
            if (t.duration <= 0.0f) {
                const int left = current_.state;
                current_ = to;
                Exit(left);
            } else {
                next_ = to;
                fadeElapsed_ = 0.0f;
                fadeDuration_ = t.duration;
            }
            Enter(t.toIndex);
        }
    }

    // The pose just applied must belong to the state now current; after an immediate switch it
    // does not, and the new state still has to be posed.
    stillPosed_ = posed >= 0 && posed == current_.state && next_.state < 0 &&
                  static_cast<size_t>(posed) < stillStates_.size() && stillStates_[static_cast<size_t>(posed)] != 0;

    // Root travel is in the space of the root node's parent: turn it into world space.
    if (rootNode_ >= 0 && rootTravel_ != glm::vec3(0.0f)) {
        SceneObject* root = nodes_[static_cast<size_t>(rootNode_)].Get();
        const SceneObject* frame = root != nullptr ? root->Parent() : nullptr;
        // With w = 0 the parent's rotation and scale apply to the travel, but not its position.
        rootDelta_ = frame != nullptr ? glm::vec3(frame->WorldMatrix() * glm::vec4(rootTravel_, 0.0f)) : rootTravel_;
    }
    if (onRootMotion) {
        if (rootDelta_ != glm::vec3(0.0f)) onRootMotion(rootDelta_, dt);
    } else if (applyRootMotion) {
        // A character mover walks every frame, standing still too, so gravity and the ground act on it.
        if (CharacterMover* mover = Owner()->Get<CharacterMover>(); mover != nullptr && mover->IsRunning())
            mover->Walk(rootDelta_, dt);
        else if (rootDelta_ != glm::vec3(0.0f))
            Owner()->SetPosition(Owner()->Position() + rootDelta_);
    }
}

// Returns -1 for an unknown name or when there is no controller, after logging it through Missing.
int Animator::Param(const std::string& name) const {
    const int i = controller_ ? controller_->ParameterIndex(name) : -1;
    if (i < 0) Missing(name);
    return i;
}

// The prefix keeps parameter names apart from event names in reported_, which is mutable so that
// const getters can log too.
void Animator::Missing(const std::string& name) const {
    if (reported_.insert("param:" + name).second)
        Log::Warning("Animator: parameter '" + name + "' does not exist in '" +
                     (controller_ ? controller_->Key() : std::string("(no controller)")) + "'");
}

// Stays set until a transition consumes it, a playing state drops it, ResetTrigger clears it or
// the controller is swapped.
void Animator::SetTrigger(const std::string& name) {
    const int i = Param(name);
    if (i >= 0) bools_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    const int i = Param(name);
    if (i >= 0) bools_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const int i = Param(name);
    return i >= 0 && bools_[static_cast<size_t>(i)] != 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    const int i = Param(name);
    if (i >= 0) bools_[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = Param(name);
    return i >= 0 && bools_[static_cast<size_t>(i)] != 0;
}

// Infinities and NaN are ignored, as they would spread through blend weights and playback rates
// into times and poses.
void Animator::SetFloat(const std::string& name, float value) {
    const int i = Param(name);
    if (i >= 0 && std::isfinite(value)) floats_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(const std::string& name) const {
    const int i = Param(name);
    return i >= 0 ? floats_[static_cast<size_t>(i)] : 0.0f;
}

// The static empty string gives the returned reference something to refer to when no state plays.
// A state's name belongs to the controller, so copy it if it must outlast a swap.
const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return controller_ && current_.state >= 0 ? controller_->states[static_cast<size_t>(current_.state)].name : none;
}

const std::string& Animator::NextStateName() const {
    static const std::string none;
    return controller_ && next_.state >= 0 ? controller_->states[static_cast<size_t>(next_.state)].name : none;
}

}  // namespace engine
