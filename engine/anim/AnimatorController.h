#pragma once
// An animator controller: parameters, states with their clips, transitions, state hooks and events at
// clip times, as a JSON data asset beside the object templates ("Animations/Axe"):
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Speed", "kind": "Float"}, {"name": "Attack", "kind": "Trigger"}],
//     "defaultState": "Locomotion",
//     "states": [
//       {"name": "Locomotion", "blendParameter": "Speed",
//        "blend": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}], "hooks": ["Movement"]},
//       {"name": "Attack1", "clip": "Attack_Axe_1", "loop": false, "hooks": ["Combo"],
//        "events": [{"time": 0.25, "function": "AttackStart"}]}],
//     "transitions": [
//       {"from": "Locomotion", "to": "Attack1", "conditions": [{"parameter": "Attack", "mode": "If"}], "duration": 0.1},
//       {"from": "Attack1", "to": "Locomotion", "hasExitTime": true, "exitTime": 0.95, "duration": 0.15},
//       {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "If"}]}]}}
// A state may list "droppedTriggers": triggers that are cleared while it plays rather than kept for later.
// Condition modes: "If" / "IfNot" (a bool, or a trigger that is set), "Greater" / "Less" (a float
// against "threshold"). Clips are named in the object's model; event times are seconds into the clip.
#include "engine/assets/Asset.h"

#include <string>
#include <vector>

namespace engine {

class Fields;
class FieldContext;

enum class AnimatorParameterKind { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    std::string kind = "Float";  // "Float", "Bool" or "Trigger"
    float defaultFloat = 0.0f;
    bool defaultBool = false;
    AnimatorParameterKind Kind() const;
    void Reflect(Fields& f);
};

struct AnimatorCondition {
    std::string parameter;
    std::string mode = "If";  // "If", "IfNot", "Greater", "Less"
    float threshold = 0.0f;
    int index = -1;  // resolved parameter
    void Reflect(Fields& f);
};

struct AnimatorEvent {
    float time = 0.0f;  // seconds into the clip
    std::string function;
    std::string argument;
    void Reflect(Fields& f);
};

struct AnimatorBlendClip {
    std::string clip;
    float threshold = 0.0f;
    void Reflect(Fields& f);
};

struct AnimatorState {
    std::string name;
    std::string clip;  // a single clip, or the clips of "blend" by one float parameter
    std::string blendParameter;
    std::vector<AnimatorBlendClip> blend;  // ascending thresholds
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying speed, when named
    bool loop = true;
    std::vector<std::string> hooks;  // state hook kinds run on entering and leaving
    std::vector<AnimatorEvent> events;
    // Triggers this state drops while it plays (or is faded into): set meanwhile, they are cleared
    // instead of waiting to fire once it is left.
    std::vector<std::string> droppedTriggers;
    int blendIndex = -1, speedIndex = -1;  // resolved parameters
    std::vector<int> droppedIndices;       // resolved droppedTriggers
    void Reflect(Fields& f);
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;    // normalised time of the source state
    float duration = 0.1f;    // cross-fade, seconds
    bool canTransitionToSelf = false;  // for "Any" transitions
    int fromIndex = -1, toIndex = -1;  // resolved; fromIndex -1 for "Any"
    void Reflect(Fields& f);
};

class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // the first state when empty

    void Reflect(Fields& f) override;
    // Names resolved and checked: every state, transition target and condition parameter exists and
    // each condition suits its parameter's kind. Unknown hook kinds are warnings (the game may
    // register them later); everything else is an error naming the field.
    void Validate(FieldContext& ctx) override;

    int ParameterIndex(const std::string& name) const;
    int StateIndex(const std::string& name) const;
    int DefaultStateIndex() const { return defaultIndex_; }
    // Transitions from a state, "Any" ones first, each list in file order.
    const std::vector<int>& TransitionsFrom(int state) const;

private:
    int defaultIndex_ = 0;
    std::vector<std::vector<int>> byState_;
    std::vector<int> none_;
};

}  // namespace engine
