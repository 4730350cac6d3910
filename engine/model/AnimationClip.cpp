/*
 * Samples a channel by clamping to its end keys or by finding the two keys around the time, then
 * holding, mixing linearly or slerping between them.
 */
#include "engine/model/AnimationClip.h"

#include <algorithm>

namespace engine {

glm::vec4 AnimationClip::Sample(const Channel& channel, float time) {
    const auto& t = channel.times;
    const auto& v = channel.values;
    if (t.empty() || v.size() < t.size())
        return channel.path == Path::Scale ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (time <= t.front()) return v.front();
    if (time >= t.back()) return v[t.size() - 1];
    // The clamps above guarantee a key on both sides. For times 0, 1, 3 at 1.5, hi is 2, lo is 1
    // and f is 0.25.
    const size_t hi = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    const size_t lo = hi - 1;
    if (channel.step) return v[lo];
    const float span = t[hi] - t[lo];
    const float f = span > 0.0f ? (time - t[lo]) / span : 0.0f;
    if (channel.path != Path::Rotation) return v[lo] + (v[hi] - v[lo]) * f;
    const glm::quat q = glm::slerp(ToQuat(v[lo]), ToQuat(v[hi]), f);
    const glm::quat n = glm::normalize(q);
    return {n.x, n.y, n.z, n.w};
}

}  // namespace engine
