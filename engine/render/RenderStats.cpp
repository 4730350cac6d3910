/*
 * Keeps one set of frame figures in a static that SetLast overwrites whole and Last returns by
 * reference.
 */
#include "engine/render/RenderStats.h"

namespace engine {
namespace {

RenderStats& Stored() {
    static RenderStats stats;
    return stats;
}

}  // namespace

const RenderStats& RenderStats::Last() { return Stored(); }
void RenderStats::SetLast(const RenderStats& stats) { Stored() = stats; }

}  // namespace engine
