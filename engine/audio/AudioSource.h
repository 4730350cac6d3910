#pragma once
// An audio source on a scene object: plays a clip at the object's position (3D) or without position (2D).
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;        // 0..1
    float spatialBlend = 0.0f;  // 0: 2D (no panning or fading by distance), 1: fully 3D
    bool loop = false;
    float minDistance = 1.0f;   // full volume within this distance
    float maxDistance = 50.0f;  // fading stops here

    void Reflect(Fields& f) override;
    void OnFrame() override;
    void OnDestroyed() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds since Play (the silent device's clock is the engine's).
    double PlayingTime() const;

private:
    void ApplySettings();
    unsigned source_ = 0;
    bool playing_ = false;
    double startedAt_ = 0.0;
};

// Where the sounds are heard from: the object's position and facing. The last one started wins.
class AudioListener : public Component {
public:
    void OnFrame() override;
};

}  // namespace engine
