#pragma once
// A hook attached to animator states by name in the controller ("hooks": ["Combo"]): the animator makes
// one of each per state it appears on and calls it when the state is entered and when it is left.
// Game code registers its kinds with ENGINE_REGISTER_STATE_HOOK(T) in a .cpp.
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine {

class Animator;

class AnimatorStateHook {
public:
    virtual ~AnimatorStateHook() = default;
    virtual void OnStateEnter(Animator& animator, const std::string& state) {}
    virtual void OnStateExit(Animator& animator, const std::string& state) {}
};

}  // namespace engine

#define ENGINE_REGISTER_STATE_HOOK(T)                                                                   \
    static const bool ENGINE_REGISTER_TYPE_CAT(engine_state_hook_registered_, __LINE__) =                \
        ::engine::TypeRegistry<::engine::AnimatorStateHook>::Register(::engine::TypeNameOf(typeid(T)),    \
                                                                      [] { return std::make_unique<T>(); })
