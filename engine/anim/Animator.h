#pragma once
// Plays an animator controller on the model of its scene object (a ModelInstance on the same object):
// parameters set by game code pick states through the controller's transitions, the states' clips pose
// the model's nodes (cross-fading during a transition), state hooks run on entry and exit, and events
// call named operations on the object's components at their clip times. Triggers that the playing
// state (or the one faded into) drops are cleared at each update, before any transition is picked.
//
// Root motion: the model's node "Root" is moved by walk and run clips; the animator keeps that node in
// place and hands its travel on instead: to `onRootMotion` when set; otherwise, with `applyRootMotion`,
// to the object's CharacterMover (which then walks every frame, so gravity acts while standing too), or
// straight to the object's position when it has none. RootDelta() is the last update's travel.
//
// The animator updates once per frame, after every frame hook (parameters set in a frame act in it).
// A long frame (a hitch, a slow machine) is posed in sub-steps of at most kMaxPoseStep: events fire
// between the poses of their moments and `onPose` listeners see each pose, so a swing swept by its poses
// covers the same arc at any frame rate. Transitions are still picked once per frame.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateHook.h"
#include "engine/core/Object.h"
#include "engine/model/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ModelAsset;
class ModelInstance;
class SceneObject;

class Animator : public Component {
public:
    std::string controller;        // asset key, e.g. "Animations/Axe"
    bool applyRootMotion = true;

    // Receives each update's root travel in world space (and the frame's time) instead of the object
    // being moved directly.
    std::function<void(const glm::vec3& worldDelta, float deltaTime)> onRootMotion;

    static constexpr float kMaxPoseStep = 1.0f / 30.0f;
    static constexpr int kMaxPoseSteps = 16;

    // Runs after every pose the animator applies (each sub-step of a long frame, then the frame's own),
    // before the frame's root travel moves the object.
    Event<> onPose;

    void Reflect(Fields& fields) override;
    void OnStart() override;
    void OnLateFrame() override;

    // Swaps the controller: the current state is left (its exit hooks run), the new controller starts
    // in its default state; parameters it shares by name and kind keep their values, triggers clear.
    // False (logged) when the key does not load; the animator then plays nothing.
    bool SetController(const std::string& key);
    void SetController(std::shared_ptr<const AnimatorController> c);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // Parameters. A name the controller lacks is logged once and ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // Advances by `dt` seconds now (the frame hook calls this with the frame time).
    void Update(float dt);

    const std::string& CurrentStateName() const;
    bool IsInTransition() const { return next_.state >= 0; }
    const std::string& NextStateName() const;
    float NormalizedTime() const { return current_.normalized; }  // of the current state, loops counted
    const glm::vec3& RootDelta() const { return rootDelta_; }

private:
    struct Playing {
        int state = -1;
        float normalized = 0.0f;      // 0 at entry, 1 after one clip length (grows past 1 with loops)
        float lastEventTime = -1.0f;  // clip seconds of the last event check, loops counted
    };
    struct StateClips {
        std::vector<std::shared_ptr<const AnimationClip>> clips;  // one, or the blend's
        std::vector<std::unique_ptr<AnimatorStateHook>> hooks;
    };
    struct NodePose {
        glm::vec3 t{0};
        glm::vec4 r{0};
        glm::vec3 s{0};
        float wt = 0, wr = 0, ws = 0;
    };

    void Bind();
    bool EnsureBound();
    void Enter(int state);
    void Exit(int state);
    void Finish(Playing& p);
    float StateLength(int state) const;
    void BlendWeights(int state, std::vector<float>& out) const;
    float Rate(const Playing& p) const;  // normalized time per second
    void FireEvents(Playing& p);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void DropTriggers();  // those the playing states drop
    int PickTransition(float prevNormalized) const;
    void Accumulate(const Playing& p, float weight, float prevNormalized, bool root);
    void ApplyPose();
    int Param(const std::string& name) const;
    void Missing(const std::string& name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const ModelAsset> model_;
    Handle<ModelInstance> instance_;
    int boundVersion_ = -1;
    std::vector<Handle<SceneObject>> nodes_;  // by model node index
    std::vector<NodePose> pose_;
    std::vector<int> animated_;  // nodes any state's clips move (reset to rest when none does)
    int rootNode_ = -1;
    std::vector<StateClips> stateClips_;
    // States whose clips hold one pose throughout and that fire no events; once such a state's pose is
    // applied it is not applied again until something else plays (a rock at rest costs next to nothing).
    std::vector<char> stillStates_;
    bool stillPosed_ = false;

    std::vector<float> floats_;
    std::vector<char> bools_;  // bools and triggers
    Playing current_, next_;
    float fadeElapsed_ = 0.0f, fadeDuration_ = 0.0f;
    glm::vec3 rootTravel_{0};
    glm::vec3 rootDelta_{0};
    mutable std::set<std::string> reported_;
    std::vector<float> weights_;
};

}  // namespace engine
