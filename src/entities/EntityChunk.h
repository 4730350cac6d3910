#pragma once
// What a placed resource needs of the terrain chunk that placed it: its coordinate, its navigation grid,
// and leaving its list of placed objects when the resource is used up. The terrain chunk implements it;
// entities hold it weakly, so a chunk that is gone reads as none.
#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
}
class NavigationGenerator;

class EntityChunk {
public:
    virtual ~EntityChunk() = default;
    virtual glm::ivec2 ChunkCoord() const = 0;
    // None until the chunk's grid is built.
    virtual NavigationGenerator* ChunkNavigationGenerator() const = 0;
    // The object leaves the chunk's placed list (entityObjects); unknown objects are ignored.
    virtual void RemoveEntityObject(engine::SceneObject* object) = 0;
};
