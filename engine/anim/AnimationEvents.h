#pragma once
// Named operations that animation events call on the components of the animated object
// ("function": "AttackStart"). Game code lists each operation once in a .cpp:
//   ENGINE_ANIMATION_EVENT(PlayerControl, AttackStart);
// An operation takes no argument or the event's text argument.
#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace engine {

class SceneObject;

class AnimationEvents {
public:
    using Call = std::function<void(Component&, const std::string& argument)>;
    using Match = bool (*)(const Component&);

    template <class T>
    static bool Register(const std::string& name, void (T::*operation)()) {
        return Add(name, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                   [operation](Component& c, const std::string&) { (static_cast<T&>(c).*operation)(); });
    }
    template <class T>
    static bool Register(const std::string& name, void (T::*operation)(const std::string&)) {
        return Add(name, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                   [operation](Component& c, const std::string& a) { (static_cast<T&>(c).*operation)(a); });
    }
    // Calls the operation on every running component of `object` that has it, each inside the engine's
    // safety net; returns how many were called.
    static int Send(SceneObject& object, const std::string& name, const std::string& argument);

private:
    static bool Add(const std::string& name, Match match, Call call);
};

}  // namespace engine

#define ENGINE_ANIMATION_EVENT(T, Operation)                                                            \
    static const bool ENGINE_REGISTER_TYPE_CAT(engine_animation_event_, __LINE__) =                      \
        ::engine::AnimationEvents::Register<T>(#Operation, &T::Operation)
