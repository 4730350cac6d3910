#pragma once
// A scene object: name, tag, layer, active flag, a transform in a parent-child tree, and its components.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool IsActiveLocally() const { return activeLocally_; }
    bool IsActiveInTree() const { return activeInTree_; }
    void SetActive(bool active);

    // Scene membership. Objects kept across loads belong to no scene and survive every load.
    int SceneId() const { return sceneId_; }
    bool IsKeptAcrossLoads() const { return kept_; }
    void KeepAcrossLoads();

    // Hierarchy. SetParent keeps the world placement unless told otherwise.
    SceneObject* Parent() const { return parent_; }
    // True when `root` is this object or one of its ancestors.
    bool IsWithin(const SceneObject* root) const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (o == root) return true;
        return false;
    }
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const { return children_.at(static_cast<size_t>(index)); }
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    SceneObject* FindChild(std::string_view path) const;  // "A/B/C" by names, direct children first

    // Transform.
    glm::vec3 localPosition{0.0f};
    // The constructor takes w first, so this is the identity rotation.
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    // Multiplies the scales axis by axis and ignores rotation, so it is only approximate for a
    // rotated child of an unevenly scaled parent.
    glm::vec3 LossyScale() const;
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    // A number that changes when the world placement may have changed (own or a parent's local
    // placement, or the parent itself). Computed once per `pass`, so many colliders can ask cheaply.
    uint64_t PlacementVersion(uint64_t pass) const;

    // Components.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), true);
        return raw;
    }
    // Adds without running OnCreate (templates set fields first, then create).
    Component* AddDeferred(std::unique_ptr<Component> c);
    // Returns the first living component, in the order added, that is a T or derives from it; null
    // if there is none.
    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, starting with this object itself. Unless includeInactive is set, an inactive
    // object ends the search of its whole branch.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree_) return nullptr;
        if (T* t = Get<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Starts at this object, not its parent, and does not look at active state.
    template <class T>
    T* GetInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->Get<T>()) return t;
        return nullptr;
    }
    // Get skips destroyed components, so one that is dead but still listed does not stop a new one
    // from being added.
    template <class T>
    T* GetOrAdd() {
        if (T* t = Get<T>()) return t;
        return Add<T>();
    }
    // May still hold destroyed components, so callers check IsAlive.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Handle<SceneObject> Self() { return Handle<SceneObject>(this); }

private:
    friend class Engine;
    SceneObject(Engine& engine, std::string name, int sceneId);
    void Attach(std::unique_ptr<Component> c, bool create);
    void UpdateActiveInTree(bool parentActive);
    void DetachFromParent();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeLocally_ = true;
    // True only if this object and all its ancestors are locally active; kept up to date by
    // UpdateActiveInTree.
    bool activeInTree_ = true;
    bool kept_ = false;
    bool pendingDestroy_ = false;
    int sceneId_ = 0;
    size_t storageIndex_ = 0;
    // Null for a root. It must agree with the parent's children_, so the two are changed together.
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    // Held by unique_ptr, so the raw pointers returned by Add stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;

    // The values PlacementVersion last compared against. Version 0 means it was never computed, as
    // real versions start at 1.
    struct SeenPlacement {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{0.0f};
        const SceneObject* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;
        uint64_t pass = 0;
    };
    mutable SeenPlacement seen_;
};

}  // namespace engine
