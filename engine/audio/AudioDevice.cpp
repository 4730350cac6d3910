/*
 * Keeps the process's single OpenAL device and context, and falls back to silence when either
 * cannot be had. A null context is what silent means to the other methods. Open tries once and
 * remembers a failure until Close forgets it; opening and closing both raise the generation, so
 * buffers made before either can be told apart.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace engine {
namespace {

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool tried = false;
    bool forcedSilent = false;
    std::uint32_t generation = 0;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

}  // namespace

bool AudioDevice::Open() {
    DeviceState& d = D();
    if (d.context != nullptr) return true;
    if (d.forcedSilent || d.tried) return false;
    // Returns before tried is set, so a later engine that is not headless can still open the
    // device.
    if (Engine::HasCurrent() && Engine::Current().GetBackend().IsHeadless()) return false;
    d.tried = true;
    d.device = alcOpenDevice(nullptr);
    if (d.device == nullptr) {
        Log::Info("No audio device: sounds are silent");
        return false;
    }
    d.context = alcCreateContext(d.device, nullptr);
    if (d.context == nullptr || alcMakeContextCurrent(d.context) == ALC_FALSE) {
        Log::Info("The audio device gave no context: sounds are silent");
        if (d.context) alcDestroyContext(d.context);
        alcCloseDevice(d.device);
        d.context = nullptr;
        d.device = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ++d.generation;
    return true;
}

bool AudioDevice::IsSilent() { return D().context == nullptr; }

std::uint32_t AudioDevice::Generation() { return D().generation; }

void AudioDevice::Close() {
    DeviceState& d = D();
    if (d.context != nullptr) {
        // The context is released before it is destroyed, and the device closes last, since it
        // cannot close while it has a context.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device != nullptr) alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    d.tried = false;
    ++d.generation;
}

void AudioDevice::SetSilent(bool silent) {
    // Passing false opens nothing by itself; the next Open does.
    D().forcedSilent = silent;
    if (silent) Close();
}

void AudioDevice::SetListener(const glm::vec3& p, const glm::vec3& forward, const glm::vec3& up) {
    if (IsSilent()) return;
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    // OpenAL expects the facing vector first, then up.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace engine
