/*
 * Plays a clip through an OpenAL source and keeps its own record of playing by the engine's clock.
 * Play notes the start time before it asks for the device, so IsPlaying and PlayingTime answer the
 * same with or without sound. Settings reach OpenAL when Play runs; after that OnFrame updates
 * only the position of a 3D source.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);
ENGINE_REGISTER_COMPONENT(AudioListener);

void AudioSource::Reflect(Fields& f) {
    f("clip", clip);
    f("volume", volume);
    f("spatialBlend", spatialBlend);
    f("loop", loop);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
}

void AudioSource::ApplySettings() {
    if (source_ == 0) return;
    alSourcef(source_, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The blend is a switch, not a mix: 0.49 plays as 2D and 0.5 as fully 3D.
    if (spatialBlend < 0.5f) {
        // Heard the same wherever the listener is.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    } else {
        const glm::vec3 p = Owner()->Position();
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
        alSourcef(source_, AL_REFERENCE_DISTANCE, minDistance);
        alSourcef(source_, AL_MAX_DISTANCE, maxDistance);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f);
    }
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = Engine::Current().Time().time;
    if (!AudioDevice::Open()) return;
    if (source_ == 0) alGenSources(1, &source_);
    // OpenAL refuses a new buffer on a source that is playing, so it is stopped first. Calling
    // Play again therefore restarts the clip.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip->Buffer()));
    ApplySettings();
    alSourcePlay(source_);
}

void AudioSource::Stop() {
    playing_ = false;
    if (source_ != 0 && !AudioDevice::IsSilent()) alSourceStop(source_);
}

double AudioSource::PlayingTime() const { return playing_ ? Engine::Current().Time().time - startedAt_ : 0.0; }

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip) return false;
    // playing_ stays true after the clip runs out, so the clock decides: a 2-second clip started
    // at 10 counts as playing until 12. A looping one goes on until Stop.
    return loop || PlayingTime() < clip->Length();
}

void AudioSource::OnFrame() {
    if (source_ != 0 && spatialBlend >= 0.5f && !AudioDevice::IsSilent()) {
        const glm::vec3 p = Owner()->Position();
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
    }
}

void AudioSource::OnDestroyed() {
    if (source_ != 0 && !AudioDevice::IsSilent()) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }
    source_ = 0;
    playing_ = false;
}

void AudioListener::OnFrame() {
    // Each running listener overwrites the one before, so the last to run in a frame counts.
    AudioDevice::SetListener(Owner()->Position(), Owner()->Forward(), Owner()->Up());
}

}  // namespace engine
