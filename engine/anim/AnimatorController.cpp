/*
 * Exchanges an animator controller's stored values with Fields and turns the names in them into
 * indices. The Reflect methods handle only strings, numbers and flags; Validate has to run after
 * them, because it alone sets the parameter and state indices, the default state and the list of
 * transitions per state. ParameterIndex and StateIndex do its lookups, and Kind tells it whether a
 * parameter suits its use. TransitionsFrom then reads the finished lists. Changing parameters,
 * states or transitions later leaves the indices stale until Validate runs again.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimatorStateHook.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"

#include <set>

namespace engine {

ENGINE_REGISTER_DATA_ASSET(AnimatorController);

// Text other than "Bool" and "Trigger" reads as Float, even a misspelling such as "bool". Validate
// therefore compares the string itself to report a bad kind instead of relying on this result.
AnimatorParameterKind AnimatorParameter::Kind() const {
    if (kind == "Bool") return AnimatorParameterKind::Bool;
    if (kind == "Trigger") return AnimatorParameterKind::Trigger;
    return AnimatorParameterKind::Float;
}

void AnimatorParameter::Reflect(Fields& f) {
    f("name", name);
    f("kind", kind);
    f("defaultFloat", defaultFloat);
    f("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(Fields& f) {
    f("parameter", parameter);
    f("mode", mode);
    f("threshold", threshold);
}

void AnimatorEvent::Reflect(Fields& f) {
    f("time", time);
    f("function", function);
    f("argument", argument);
}

void AnimatorBlendClip::Reflect(Fields& f) {
    f("clip", clip);
    f("threshold", threshold);
}

// blendIndex, speedIndex and droppedIndices are not stored fields: Validate derives them from the
// names listed here, so reordering the parameters in the file needs no change to the states.
void AnimatorState::Reflect(Fields& f) {
    f("name", name);
    f("clip", clip);
    f("blendParameter", blendParameter);
    f("blend", blend);
    f("speed", speed);
    f("speedParameter", speedParameter);
    f("loop", loop);
    f("hooks", hooks);
    f("events", events);
    f("droppedTriggers", droppedTriggers);
}

void AnimatorTransition::Reflect(Fields& f) {
    f("from", from);
    f("to", to);
    f("conditions", conditions);
    f("hasExitTime", hasExitTime);
    f("exitTime", exitTime);
    f("duration", duration);
    f("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorController::Reflect(Fields& f) {
    f("parameters", parameters);
    f("states", states);
    f("transitions", transitions);
    f("defaultState", defaultState);
}

// Returns the position of the first match in list order, or -1, which has to be tested before it
// is used as a subscript.
int AnimatorController::ParameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// A state outside the lists, such as -1 or any state before Validate has run, gets the empty
// none_, so the result can be looped over without a check. The reference points into the
// controller, and the next Validate rebuilds what it refers to.
const std::vector<int>& AnimatorController::TransitionsFrom(int state) const {
    return state >= 0 && static_cast<size_t>(state) < byState_.size() ? byState_[static_cast<size_t>(state)] : none_;
}

void AnimatorController::Validate(FieldContext& ctx) {
    // The path is on the context's stack only while the error is recorded; popping it keeps later
    // errors from being placed under this field. Checking goes on after a failure, so one pass can
    // report several errors.
    auto fail = [&](const std::string& path, const std::string& why) {
        ctx.stack.push_back(path);
        ctx.Fail(why);
        ctx.stack.pop_back();
    };
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (p.name.empty()) fail(at + ".name", "a parameter needs a name");
        if (!names.insert(p.name).second) fail(at + ".name", "parameter '" + p.name + "' is declared twice");
        if (p.kind != "Float" && p.kind != "Bool" && p.kind != "Trigger")
            fail(at + ".kind", "'" + p.kind + "' is not Float, Bool or Trigger");
    }
    if (states.empty()) fail("states", "a controller needs at least one state");
    // The set is reused for states, so without this a state could not share its name with a
    // parameter.
    names.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        auto& s = states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        if (s.name.empty()) fail(at + ".name", "a state needs a name");
        // The name is reserved because a transition from "Any" is never looked up as a state.
        if (s.name == "Any") fail(at + ".name", "'Any' names every state in transitions");
        if (!names.insert(s.name).second) fail(at + ".name", "state '" + s.name + "' is declared twice");
        // The two sides are equal when both clip and blend are given or when neither is, and both
        // cases are errors.
        if (s.clip.empty() == s.blend.empty()) fail(at, "a state plays one clip or a blend of clips");
        if (!s.blend.empty()) {
            s.blendIndex = ParameterIndex(s.blendParameter);
            // The order matters: a missing parameter gives -1, and the first test stops that from
            // being used as a subscript.
            if (s.blendIndex < 0 || parameters[static_cast<size_t>(s.blendIndex)].Kind() != AnimatorParameterKind::Float)
                fail(at + ".blendParameter", "'" + s.blendParameter + "' is not a float parameter");
            // Equal neighbours fail too: thresholds 0, 0.5 pass, while 0, 0 do not. A blend of one
            // clip has nothing to compare.
            for (size_t b = 1; b < s.blend.size(); ++b)
                if (s.blend[b].threshold <= s.blend[b - 1].threshold) fail(at + ".blend", "thresholds must ascend");
        }
        // Reset first, so -1 means that no speed parameter is named, even when an earlier Validate
        // had resolved one.
        s.speedIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedIndex = ParameterIndex(s.speedParameter);
            if (s.speedIndex < 0 || parameters[static_cast<size_t>(s.speedIndex)].Kind() != AnimatorParameterKind::Float)
                fail(at + ".speedParameter", "'" + s.speedParameter + "' is not a float parameter");
        }
        for (const auto& h : s.hooks)
            if (!TypeRegistry<AnimatorStateHook>::Has(h)) {
                ctx.stack.push_back(at + ".hooks");
                ctx.Warn("state hook '" + h + "' is not known: it will not run");
                ctx.stack.pop_back();
            }
        // Emptied so that validating again does not add the same triggers twice. Names that fail
        // are left out, so each stored index refers to a real trigger.
        s.droppedIndices.clear();
        for (size_t d = 0; d < s.droppedTriggers.size(); ++d) {
            const int index = ParameterIndex(s.droppedTriggers[d]);
            if (index < 0 || parameters[static_cast<size_t>(index)].Kind() != AnimatorParameterKind::Trigger)
                fail(at + ".droppedTriggers[" + std::to_string(d) + "]", "'" + s.droppedTriggers[d] + "' is not a trigger");
            else
                s.droppedIndices.push_back(index);
        }
        for (size_t e = 0; e < s.events.size(); ++e)
            if (s.events[e].function.empty() || s.events[e].time < 0.0f)
                fail(at + ".events[" + std::to_string(e) + "]", "an event needs a function and a time of 0 or more");
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        auto& t = transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        // -1 stands both for "Any" and for a name that was not found, so the checks below also
        // look at the text of from.
        t.fromIndex = t.from == "Any" ? -1 : StateIndex(t.from);
        if (t.from != "Any" && t.fromIndex < 0) fail(at + ".from", "no state '" + t.from + "'");
        t.toIndex = StateIndex(t.to);
        if (t.toIndex < 0) fail(at + ".to", "no state '" + t.to + "'");
        if (t.duration < 0.0f) fail(at + ".duration", "a cross-fade cannot be negative");
        if (t.hasExitTime && t.exitTime < 0.0f) fail(at + ".exitTime", "an exit time cannot be negative");
        // Without either, nothing would say when the transition may fire.
        if (!t.hasExitTime && t.conditions.empty()) fail(at, "a transition needs a condition or an exit time");
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            auto& cond = t.conditions[c];
            const std::string cat = at + ".conditions[" + std::to_string(c) + "]";
            cond.index = ParameterIndex(cond.parameter);
            if (cond.index < 0) {
                fail(cat + ".parameter", "no parameter '" + cond.parameter + "'");
                // The kind checks below would use the -1 as a subscript, so an unknown parameter
                // ends the work on this condition only.
                continue;
            }
            // The tests form one chain, so a condition gets at most one mode error. For example,
            // "Greater" on a Bool is a valid mode but fails as a comparison on something other
            // than a float, and "IfNot" passes for a Bool but not for a Trigger.
            const auto kind = parameters[static_cast<size_t>(cond.index)].Kind();
            const bool flag = cond.mode == "If" || cond.mode == "IfNot";
            const bool compare = cond.mode == "Greater" || cond.mode == "Less";
            if (!flag && !compare) fail(cat + ".mode", "'" + cond.mode + "' is not If, IfNot, Greater or Less");
            else if (flag && kind == AnimatorParameterKind::Float) fail(cat + ".mode", "a float parameter is compared with Greater or Less");
            else if (compare && kind != AnimatorParameterKind::Float) fail(cat + ".mode", "only float parameters compare with Greater or Less");
            else if (cond.mode == "IfNot" && kind == AnimatorParameterKind::Trigger) fail(cat + ".mode", "a trigger is tested with If");
        }
    }
    defaultIndex_ = defaultState.empty() ? 0 : StateIndex(defaultState);
    if (defaultIndex_ < 0) {
        fail("defaultState", "no state '" + defaultState + "'");
        // Falls back to the first state after the error, so DefaultStateIndex is not negative.
        defaultIndex_ = 0;
    }
    // Starts from fresh empty lists, one per state. With states Locomotion, Attack1 and Hit, and
    // transitions 0 from Locomotion, 1 from Attack1 and 2 from "Any", the lists become {2, 0}, {2,
    // 1} and {2}.
    byState_.assign(states.size(), {});
    for (size_t s = 0; s < states.size(); ++s) {
        // Two passes put the "Any" transitions ahead of the state's own while keeping file order
        // within each group. The text is compared as well as the index, otherwise a transition
        // with an unknown source would count as "Any".
        for (size_t i = 0; i < transitions.size(); ++i)
            if (transitions[i].fromIndex == -1 && transitions[i].from == "Any") byState_[s].push_back(static_cast<int>(i));
        for (size_t i = 0; i < transitions.size(); ++i)
            if (transitions[i].fromIndex == static_cast<int>(s)) byState_[s].push_back(static_cast<int>(i));
    }
}

}  // namespace engine
