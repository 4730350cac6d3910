#pragma once
// A saved world entity. Declared for saving placed entities; nothing fills it yet.
#include "engine/data/Fields.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

class EntityData {
public:
    struct BuildData {};
    struct PlantData {};
    struct NPCData {};
    struct AnimalData {};

    std::string _EntityUUID;
    glm::vec3 _EntityPosition{0.0f, 0.0f, 0.0f};
    glm::quat _EntityRotate{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _EntityScale{0.0f, 0.0f, 0.0f};

    void Reflect(engine::Fields& f) {
        f("_EntityUUID", _EntityUUID);
        f("_EntityPosition", _EntityPosition);
        f("_EntityRotate", _EntityRotate);
        f("_EntityScale", _EntityScale);
    }
};
