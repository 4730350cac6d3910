/*
 * Plays one-shot sounds, each on a temporary scene object. Calls with a clip name go through
 * LoadThen, which logs the request, loads the asset and then hands the clip to the overload that
 * takes a loaded one. That overload creates the source, starts it and schedules its removal.
 */
#include "core/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(AudioManager);

namespace {

std::vector<std::string>& RequestLog() {
    static std::vector<std::string> log;
    // The static initialiser runs once, so the hook that empties the log for a new engine is
    // registered a single time.
    static const bool reset = [] {
        engine::Engine::OnNewEngine([] { RequestLog().clear(); });
        return true;
    }();
    (void)reset;
    return log;
}

void LoadThen(const std::string& clipName, std::function<void(const AudioManager::Clip&)> play) {
    // Logged before loading, so requests whose load fails are listed too, under the name as passed
    // in.
    RequestLog().push_back(clipName);
    // The completion comes on a later frame; the manager may be gone by then, the sound is not.
    engine::Engine::Current().GetAssets().LoadAsync<engine::AudioClip>(
        AudioManager::KeyOf(clipName), [play](std::shared_ptr<engine::AudioClip> clip) {
            if (clip) play(clip);  // a failed load was logged by the loader: nothing plays
        });
}

}  // namespace

const std::vector<std::string>& AudioManager::Requests() { return RequestLog(); }

// A slash marks a full key: "Popup1" becomes "Sounds/Popup1", while "UI/Popup1" stays unchanged.
std::string AudioManager::KeyOf(const std::string& clipName) {
    return clipName.find('/') == std::string::npos ? "Sounds/" + clipName : clipName;
}

void AudioManager::Play2DSound(const std::string& clipName) {
    LoadThen(clipName, [](const Clip& clip) {
        // The manager is looked up when the clip arrives instead of being captured, so no stale
        // pointer is used; without an instance nothing plays.
        if (AudioManager* m = AudioManager::Instance()) m->Play2DSound(clip);
    });
}

void AudioManager::Play2DSound(const Clip& clip) {
    if (!clip) return;
    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject* o = e.CreateObject("2D_AudioSource");
    auto* source = o->Add<engine::AudioSource>();
    source->clip = clip;
    source->spatialBlend = 0.0f;
    source->Play();
    // Removal is timed by the clip's length, so the object outlasts this call.
    e.DestroyAfter(o, clip->Length());
}

void AudioManager::RandomPlay2DSound(const std::vector<Clip>& clips) {
    if (clips.empty()) {
        engine::Log::Info("未设置声音");
        return;
    }
    Play2DSound(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
}

void AudioManager::Play3DSound(const std::string& clipName, const glm::vec3& target) { Play3DSound(clipName, target, 1.0f); }

void AudioManager::Play3DSound(const std::string& clipName, const glm::vec3& target, float volume) {
    // The position is captured by value, so the sound plays where it was requested.
    LoadThen(clipName, [target, volume](const Clip& clip) {
        if (AudioManager* m = AudioManager::Instance()) m->Play3DSound(clip, target, volume);
    });
}

void AudioManager::Play3DSound(const Clip& clip, const glm::vec3& target, float volume) {
    if (!clip) return;
    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject* o = e.CreateObject("3D_AudioSource");
    o->SetPosition(target);
    auto* source = o->Add<engine::AudioSource>();
    source->clip = clip;
    source->spatialBlend = 1.0f;
    // Volume is held to 0 to 1, so 1.5 plays as 1.
    source->volume = std::clamp(volume, 0.0f, 1.0f);
    source->Play();
    e.DestroyAfter(o, clip->Length());
}

void AudioManager::RandomPlay3DSound(const std::vector<Clip>& clips, const glm::vec3& target, float volume) {
    if (clips.empty()) {
        engine::Log::Info("未设置声音");
        return;
    }
    Play3DSound(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))], target, volume);
}
