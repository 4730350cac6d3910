#pragma once
// An animation clip: key frames of node translation, rotation and scale, sampled by time.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {

class AnimationClip {
public:
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        int node = -1;  // node index in the model
        Path path = Path::Translation;
        bool step = false;  // hold each key until the next instead of interpolating
        std::vector<float> times;         // ascending seconds
        std::vector<glm::vec4> values;    // xyz for translation and scale, xyzw for rotation
    };

    std::string name;
    float length = 0.0f;  // the last key time of any channel
    std::vector<Channel> channels;

    // The channel's value at `time` (clamped to its first and last key). Rotations are normalised.
    static glm::vec4 Sample(const Channel& channel, float time);
    static glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

    // A model's root motion is its node called "Root" (when a clip moves it).
    static constexpr const char* kRootNodeName = "Root";
};

}  // namespace engine
