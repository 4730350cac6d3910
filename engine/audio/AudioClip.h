#pragma once
// A sound clip: 8- or 16-bit PCM samples from a WAV file, mono or stereo. Loaded by key ("Sounds/Popup1").
#include "engine/assets/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    ~AudioClip() override;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    // Seconds the clip plays for.
    float Length() const;
    const std::vector<std::int16_t>& Samples() const { return samples_; }

    // 16-bit samples, interleaved by channel.
    void SetSamples(int sampleRate, int channels, std::vector<std::int16_t> samples);

    // Parses a RIFF/WAVE file's bytes; none (with the reason) for anything but PCM of 8 or 16 bits.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    static std::shared_ptr<Asset> LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx);

    // The device's buffer for this clip (made on first use; 0 on the silent device).
    unsigned Buffer() const;

private:
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<std::int16_t> samples_;
    mutable unsigned buffer_ = 0;
    mutable std::uint32_t bufferDevice_ = 0;
};

}  // namespace engine
