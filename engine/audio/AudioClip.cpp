/*
 * Turns the bytes of a WAV file into 16-bit samples and hands them to OpenAL when a buffer is
 * first asked for. LoadFromFile reads the file, FromWavBytes walks its chunks and checks the
 * format, and SetSamples stores the result. A buffer number is kept together with the device
 * generation it was made in, and counts only while that generation is current.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/Sprite.h"

#include <AL/al.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Little-endian. The top byte is widened to unsigned before the shift, because 128 or more shifted
// by 24 does not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

AudioClip::~AudioClip() {
    // A number from an older device is just dropped: on the current device it may belong to
    // another clip.
    if (buffer_ != 0 && bufferDevice_ == AudioDevice::Generation() && !AudioDevice::IsSilent()) alDeleteBuffers(1, &buffer_);
}

float AudioClip::Length() const {
    return sampleRate_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_) : 0.0f;
}

void AudioClip::SetSamples(int sampleRate, int channels, std::vector<std::int16_t> samples) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    samples_ = std::move(samples);
    buffer_ = 0;
    bufferDevice_ = 0;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::vector<std::uint8_t>& b, std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Each chunk is a 4-byte id, a 4-byte size and the body. Unknown chunks are stepped over, and
    // the format is checked after the loop, so "fmt " and "data" may come in either order.
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = U32(b.data() + pos + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16) {
            format = U16(b.data() + body);
            channels = U16(b.data() + body + 2);
            rate = static_cast<int>(U32(b.data() + body + 4));
            bits = U16(b.data() + body + 14);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = size;
        }
        // Chunks start on even offsets: a 5-byte body at 20 is followed by one pad byte, and the
        // next chunk begins at 26.
        pos = body + size + (size & 1u);
    }
    if (format != 1) return fail("only uncompressed PCM is read");
    if (channels < 1 || channels > 2) return fail("only mono or stereo is read");
    if (bits != 8 && bits != 16) return fail("only 8- or 16-bit samples are read");
    if (rate <= 0 || rate > 384000) return fail("bad sample rate");
    if (data == nullptr) return fail("no data chunk");
    std::vector<std::int16_t> samples;
    if (bits == 16) {
        samples.resize(dataSize / 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(data + i * 2));
    } else {
        samples.resize(dataSize);
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < dataSize; ++i) samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) << 8);
    }
    // Cuts an incomplete last frame: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    auto clip = std::make_shared<AudioClip>();
    clip->SetSamples(rate, channels, std::move(samples));
    return clip;
}

std::shared_ptr<Asset> AudioClip::LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    const std::filesystem::path file = FindAssetFile(assets, key, ".wav");
    ctx.file = file.generic_string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ctx.Fail("file not found");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = FromWavBytes(bytes, &error);
    if (!clip) ctx.Fail("not a readable WAV file (" + error + ")");
    return clip;
}

unsigned AudioClip::Buffer() const {
    // OpenAL takes 0 as "no buffer", so the result can be given to a source even for an empty
    // clip.
    if (AudioDevice::IsSilent() || samples_.empty()) return 0;
    if (buffer_ != 0 && bufferDevice_ == AudioDevice::Generation()) return buffer_;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples_.data(),
                 static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), sampleRate_);
    buffer_ = b;
    bufferDevice_ = AudioDevice::Generation();
    return buffer_;
}

}  // namespace engine
