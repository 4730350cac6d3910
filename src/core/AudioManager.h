#pragma once
// One-shot sounds: each plays once on a scene object of its own, which destroys itself when the clip has
// played out. 2D sounds (screens) have no position; 3D sounds play at a point in the world. Clips come
// loaded or by asset key ("Popup1" means the key "Sounds/Popup1"), loaded on demand.
#include "core/SingletonObject.h"
#include "engine/audio/AudioClip.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class AudioManager : public SingletonObject<AudioManager> {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    void Play2DSound(const std::string& clipName);
    void Play2DSound(const Clip& clip);
    void RandomPlay2DSound(const std::vector<Clip>& clips);
    void Play3DSound(const std::string& clipName, const glm::vec3& target);
    void Play3DSound(const std::string& clipName, const glm::vec3& target, float volume);
    void Play3DSound(const Clip& clip, const glm::vec3& target, float volume);
    void RandomPlay3DSound(const std::vector<Clip>& clips, const glm::vec3& target, float volume);

    // The asset key of a clip name: a bare name lives in the sound folder.
    static std::string KeyOf(const std::string& clipName);
    // Play requests so far in this run, in order, by key or "(clip)" (diagnostics and tests).
    static const std::vector<std::string>& Requests();
};
