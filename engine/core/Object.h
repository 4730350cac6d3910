#pragma once
// Scene objects and components live in generation-checked slots, so a Handle reads as none the moment its
// object is destroyed, while the memory stays valid until the end of the frame.
#include <cstdint>
#include <vector>

namespace engine {

class Object;

struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Main thread only. Slot 0 is never handed out, so a default handle is none.
class ObjectSlots {
public:
    static uint32_t Acquire(Object* object, uint32_t& generation);
    static void Release(uint32_t index);
    static const ObjectSlot* Data() { return slots_.data(); }

private:
    static std::vector<ObjectSlot> slots_;
    static std::vector<uint32_t> free_;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // False once destroyed ("destroy now" included), even while the memory still exists.
    bool IsAlive() const { return alive_; }
    uint32_t SlotIndex() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    // Unique per object for the whole run (instance id).
    uint64_t InstanceId() const { return (static_cast<uint64_t>(generation_) << 32) | slot_; }

protected:
    Object();
    // Marks dead: every handle reads none from now on.
    void MarkDead();

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool alive_ = true;
};

// A reference to a scene object or component that reads as none once it is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {  // NOLINT: implicit from a live pointer is the common case
        if (object != nullptr && object->IsAlive()) {
            index_ = object->SlotIndex();
            generation_ = object->Generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : index_(other.RawIndex()), generation_(other.RawGeneration()) {}

    T* Get() const {
        const ObjectSlot& s = ObjectSlots::Data()[index_];
        return s.generation == generation_ && generation_ != 0 ? static_cast<T*>(s.object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { index_ = 0; generation_ = 0; }

    bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator!=(const Handle& o) const { return !(*this == o); }

    uint32_t RawIndex() const { return index_; }
    uint32_t RawGeneration() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
