/*
 * Registers the MeshFilter component; nothing else here runs.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter);

}  // namespace engine
