/*
 * Keeps a scene object's tree links, active state and transform in step. Parent and child links
 * change in pairs, and a completed re-parenting or toggle ends in UpdateActiveInTree, which
 * carries the state down and tells the engine which components to refresh or start. World values
 * are computed by recursion up the parents, while PlacementVersion remembers its answer for the
 * current pass.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, int sceneId)
    : engine_(engine), name_(std::move(name)), sceneId_(sceneId) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeLocally_ == active) return;
    activeLocally_ = active;
    UpdateActiveInTree(parent_ == nullptr || parent_->activeInTree_);
}

void SceneObject::UpdateActiveInTree(bool parentActive) {
    const bool was = activeInTree_;
    activeInTree_ = parentActive && activeLocally_;
    if (was != activeInTree_)
        for (auto& c : components_) engine_.RefreshHooks(c.get());
    // The walk goes on even when this object's own state stayed the same. Below a locally inactive
    // child the whole branch computes false.
    for (SceneObject* c : children_) c->UpdateActiveInTree(activeInTree_);
    if (activeInTree_) {
        // Components that never started get their start once they are active.
        for (auto& c : components_)
            if (c->IsAlive() && !c->started_) engine_.QueueStart(c.get());
    }
}

void SceneObject::KeepAcrossLoads() {
    SceneObject* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    // Only the root carries the flag, because a scene load asks the roots and destroys or spares
    // each together with its children.
    root->kept_ = true;
}

void SceneObject::DetachFromParent() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    // Walking up from the new parent meets this object if it is that parent or lies above it.
    // Linking then would close a loop, and the walks up the tree would never end.
    for (SceneObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this) return;  // never under its own descendant
    // Taken before detaching, since afterwards the old parent no longer counts.
    glm::mat4 world = WorldMatrix();
    DetachFromParent();
    if (parent != nullptr && parent->IsAlive()) {
        parent_ = parent;
        parent->children_.push_back(this);
        sceneId_ = parent->sceneId_;
    }
    if (keepWorldPlacement) {
        // Solves parentWorld * local = world for local. Under a parent that is only shifted by
        // (10, 0, 0), an object at world (12, 0, 0) gets local position (2, 0, 0).
        glm::mat4 local = parent_ ? glm::inverse(parent_->WorldMatrix()) * world : world;
        glm::vec3 skew;
        glm::vec4 perspective;
        glm::decompose(local, localScale, localRotation, localPosition, skew, perspective);
    }
    UpdateActiveInTree(parent_ == nullptr || parent_->activeInTree_);
}

int SceneObject::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index counts among the other siblings: in [A, B, C],
    // moving A to 2 gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    // Takes one name per round. For "Arm/Hand" it picks the first living child named Arm, then
    // looks for Hand below it, and does not go back to try a second Arm. An empty path gives the
    // object itself.
    while (!path.empty() && cur != nullptr) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        if (part == ".") {
            next = cur;
        } else {
            for (SceneObject* c : cur->children_)
                if (c->IsAlive() && c->name_ == part) {
                    next = c;
                    break;
                }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

glm::mat4 SceneObject::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 SceneObject::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 SceneObject::Position() const {
    return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void SceneObject::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat SceneObject::Rotation() const { return parent_ ? parent_->Rotation() * localRotation : localRotation; }

void SceneObject::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

uint64_t SceneObject::PlacementVersion(uint64_t pass) const {
    static uint64_t next = 1;
    if (seen_.pass == pass && seen_.version != 0) return seen_.version;
    // Asking the parent first passes changes down: if its version went from 5 to 9, the stored 5
    // no longer matches and this object takes a new version too, though its own values are
    // unchanged.
    const uint64_t parentVersion = parent_ ? parent_->PlacementVersion(pass) : 0;
    if (seen_.version == 0 || seen_.parent != parent_ || seen_.parentVersion != parentVersion ||
        seen_.position != localPosition || seen_.rotation != localRotation || seen_.scale != localScale) {
        seen_.position = localPosition;
        seen_.rotation = localRotation;
        seen_.scale = localScale;
        seen_.parent = parent_;
        seen_.parentVersion = parentVersion;
        seen_.version = next++;
    }
    seen_.pass = pass;
    return seen_.version;
}

glm::vec3 SceneObject::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale : localScale; }

Component* SceneObject::AddDeferred(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c), false);
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c, bool create) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    engine_.Register(raw);
    if (create) engine_.Create(raw);
}

}  // namespace engine
