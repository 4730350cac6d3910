/*
 * Keeps the slot table that handles are checked against: an object takes a slot when constructed
 * and gives it back when marked dead. The generation rises both times, so a new slot goes 1, 2 on
 * release, 3 on reuse.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectSlot> ObjectSlots::slots_(1);
std::vector<uint32_t> ObjectSlots::free_;

uint32_t ObjectSlots::Acquire(Object* object, uint32_t& generation) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    ObjectSlot& s = slots_[index];
    s.object = object;
    s.generation += 1;
    // Skips 0 after a wrap, since Handle::Get reads generation 0 as none.
    if (s.generation == 0) s.generation = 1;
    generation = s.generation;
    return index;
}

void ObjectSlots::Release(uint32_t index) {
    if (index == 0) return;
    ObjectSlot& s = slots_[index];
    s.object = nullptr;
    s.generation += 1;  // every outstanding handle now misses
    free_.push_back(index);
}

Object::Object() { slot_ = ObjectSlots::Acquire(this, generation_); }

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
    // The destructor calls this again after an earlier MarkDead; a second release would list the
    // slot as free twice.
    if (!alive_) return;
    alive_ = false;
    ObjectSlots::Release(slot_);
}

}  // namespace engine
