#pragma once
// Base of the run-wide managers: Instance() finds the one live T or makes one, keeps it across scene
// loads, and refuses T for the rest of the run once any T has been destroyed (as at quit), so code that
// runs during shutdown cannot bring a fresh manager back.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

#include <mutex>
#include <string>

template <class T>
class SingletonObject : public engine::Component {
public:
    static T* Instance() {
        EnsureResetHook();
        if (applicationIsQuitting) {
            engine::Log::Warning("[Singleton] Instance '" + engine::TypeNameOf(typeid(T)) +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (_instance.IsNone()) {
            engine::Engine& e = engine::Engine::Current();
            T* found = e.FindFirst<T>();
            _instance = found;
            if (e.FindAll<T>().size() > 1) {
                engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            } else if (found == nullptr) {
                engine::SceneObject* o = e.CreateObject("(singleton) " + engine::TypeNameOf(typeid(T)));
                T* made = o->Add<T>();
                _instance = made;
                o->KeepAcrossLoads();
            } else {
                found->Owner()->KeepAcrossLoads();
                engine::Log::Info("[Singleton] Using instance already created: " + found->Owner()->Name());
            }
        }
        return _instance.Get();
    }

    // End-of-life hook. A deriving manager that declares its own replaces it (ADManager does).
    void OnDestroyed() override {
        EnsureResetHook();
        applicationIsQuitting = true;
    }

    static bool IsQuitting() { return applicationIsQuitting; }

private:
    static void EnsureResetHook() {
        static const bool registered = [] {
            // A new engine is a new run (tests make one per case).
            engine::Engine::OnNewEngine([] {
                _instance.Reset();
                applicationIsQuitting = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline engine::Handle<T> _instance;
    // Re-entrant: a manager whose creation asks for its own instance gets the one being made.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
};
