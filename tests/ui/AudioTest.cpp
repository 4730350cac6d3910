// One-shot sounds and WAV clips, on the silent device of the headless run.
#include "GameUIFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {

// The samples are all zero, as the tests care only about how long a clip lasts: 0.5 seconds gives
// 22050 mono samples.
std::shared_ptr<AudioClip> Clip(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetSamples(44100, 1, std::vector<std::int16_t>(static_cast<size_t>(seconds * 44100), 0));
    return clip;
}

// Looks only at root objects, so a source parented to something else would not be counted. Call it
// again after frames have run, because a finished sound's object is gone and an old pointer to it
// must not be used.
std::vector<SceneObject*> Named(Engine& e, const char* name) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : e.RootObjects())
        if (o->Name() == name) out.push_back(o);
    return out;
}

// Volumes outside 0 to 1 are pulled to the nearer end, so 1.5 plays at 1 and -0.2 at 0.
TEST_F(GameUITest, ThreeDSoundsClampTheirVolumeAndSitAtTheTarget) {
    struct Case { float volume, expected; };
    for (Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
        AudioManager::Instance()->Play3DSound(Clip(0.2f), {1, 2, 3}, c.volume);
        auto made = Named(E(), "3D_AudioSource");
        ASSERT_EQ(made.size(), 1u);
        auto* source = made[0]->Get<AudioSource>();
        EXPECT_FLOAT_EQ(source->volume, c.expected);
        EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(made[0]->Position(), glm::vec3(1, 2, 3));
        // Waiting out the whole clip removes its object, which is what lets the next case expect
        // exactly one source.
        Wait(0.2);
        EXPECT_TRUE(Named(E(), "3D_AudioSource").empty());
    }
    EXPECT_TRUE(AudioDevice::IsSilent());
}

// Playing the same clip twice must give two objects rather than restart the first.
TEST_F(GameUITest, TwoDSoundsOverlapAndLastExactlyTheirClip) {
    auto clip = Clip(0.5f);
    AudioManager::Instance()->Play2DSound(clip);
    AudioManager::Instance()->Play2DSound(clip);
    auto made = Named(E(), "2D_AudioSource");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FLOAT_EQ(made[0]->Get<AudioSource>()->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(made[0]->Get<AudioSource>()->volume, 1.0f);
    EXPECT_FALSE(made[0]->IsKeptAcrossLoads());
    // Stops one frame short of the clip's end, where both must still exist; the single frame after
    // it must remove them. Together the two waits pin the lifetime to the clip's length from both
    // sides.
    Wait(0.5 - kDt);
    EXPECT_EQ(Named(E(), "2D_AudioSource").size(), 2u);
    Wait(kDt);
    EXPECT_TRUE(Named(E(), "2D_AudioSource").empty());
}

// A sound asked for by key has no object until its clip has loaded, unlike the tests above, which
// pass a clip and find the source at once.
TEST_F(GameUITest, SoundsByKeyLoadOnDemandAndUnknownKeysPlayNothing) {
    AudioManager::Instance()->Play2DSound("Popup1");
    AudioManager::Instance()->Play3DSound("Popup4b", {0, 0, 5}, 0.3f);
    EXPECT_TRUE(Named(E(), "2D_AudioSource").empty());  // the load completes on a later frame
    Frames(1);
    auto two = Named(E(), "2D_AudioSource");
    auto three = Named(E(), "3D_AudioSource");
    ASSERT_EQ(two.size(), 1u);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_GT(two[0]->Get<AudioSource>()->clip->Length(), 0.02f);
    EXPECT_FLOAT_EQ(three[0]->Get<AudioSource>()->volume, 0.3f);

    // Cleared so that the error counted below can only come from the unknown key.
    log_.Clear();
    AudioManager::Instance()->Play2DSound("NoSuchSound");
    Frames(1);
    // The one source is the earlier popup sound, still playing, so a count of 1 means the unknown
    // key added nothing.
    EXPECT_EQ(Named(E(), "2D_AudioSource").size(), 1u);
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(GameUITest, RandomSoundsPickFromTheListAndAnEmptyListOnlyLogs) {
    AudioManager::Instance()->RandomPlay2DSound({});
    AudioManager::Instance()->RandomPlay3DSound({}, {0, 0, 0}, 1);
    // One message from each of the two calls.
    EXPECT_EQ(log_.Count("未设置声音"), 2);
    EXPECT_TRUE(Named(E(), "2D_AudioSource").empty());
    EXPECT_TRUE(Named(E(), "3D_AudioSource").empty());
    auto a = Clip(0.1f), b = Clip(0.3f);
    // No frame runs between the calls, so all twenty sources are still there to be counted, even
    // those with the short clip.
    for (int i = 0; i < 20; ++i) AudioManager::Instance()->RandomPlay3DSound({a, b}, {0, 0, 0}, 1);
    int seenA = 0, seenB = 0;
    for (SceneObject* o : Named(E(), "3D_AudioSource")) (o->Get<AudioSource>()->clip == a ? seenA : seenB)++;
    EXPECT_EQ(seenA + seenB, 20);
    // The pick is random, but with even odds all twenty would land on one clip only about once in
    // 500,000 runs.
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0);
}

// The clip lasts five seconds and no time is waited, so only the scene load can have removed its
// object.
TEST_F(GameUITest, ASoundStillPlayingEndsWithItsScene) {
    AudioManager::Instance()->Play2DSound(Clip(5.0f));
    ASSERT_EQ(Named(E(), "2D_AudioSource").size(), 1u);
    ASSERT_TRUE(E().Scenes().LoadNow("MainScene"));
    EXPECT_TRUE(Named(E(), "2D_AudioSource").empty());
    EXPECT_NE(AudioManager::Instance(), nullptr);  // the manager itself survives
}

TEST(AudioClipFiles, WavReaderTakesPcmAndRefusesTheRest) {
    // Builds a file with a 44-byte header: the RIFF size counts the 36 header bytes after it plus
    // the data, the format chunk is 16 bytes long, and the size of the data sits at offset 40.
    auto wav = [](int format, int channels, int rate, int bits, std::vector<std::uint8_t> data) {
        std::vector<std::uint8_t> b;
        // Shifting writes the low byte first, as WAV requires, whatever the byte order of the
        // machine.
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
        auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        u32(36 + static_cast<std::uint32_t>(data.size()));
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        u32(16); u16(static_cast<std::uint16_t>(format)); u16(static_cast<std::uint16_t>(channels)); u32(static_cast<std::uint32_t>(rate));
        u32(static_cast<std::uint32_t>(rate * channels * bits / 8)); u16(static_cast<std::uint16_t>(channels * bits / 8)); u16(static_cast<std::uint16_t>(bits));
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        u32(static_cast<std::uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    struct Case { std::vector<std::uint8_t> bytes; bool ok; float length; int channels; };
    // The expected length is the data size over the bytes per second: 16000 bytes at 8000 x 2 last
    // one second in mono and half in stereo. The 8-bit clip has 1000 bytes at 4000 a second, so
    // 0.25; its silence is 128 because 8-bit samples are unsigned.
    const Case cases[] = {
        {wav(1, 1, 8000, 16, std::vector<std::uint8_t>(16000, 0)), true, 1.0f, 1},
        {wav(1, 2, 8000, 16, std::vector<std::uint8_t>(16000, 0)), true, 0.5f, 2},
        {wav(1, 1, 4000, 8, std::vector<std::uint8_t>(1000, 128)), true, 0.25f, 1},
        {wav(3, 1, 8000, 32, std::vector<std::uint8_t>(16, 0)), false, 0, 0},   // float samples
        {wav(1, 6, 8000, 16, std::vector<std::uint8_t>(24, 0)), false, 0, 0},   // surround
        {std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0}, false, 0, 0},      // cut short
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWavBytes(c.bytes, &error);
        EXPECT_EQ(clip != nullptr, c.ok) << error;
        // A refusal must also give a reason, and there is no clip to check further.
        if (!clip) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_FLOAT_EQ(clip->Length(), c.length);
        EXPECT_EQ(clip->Channels(), c.channels);
    }
    // A data chunk claiming more than the file holds is refused, not read past the end.
    auto lying = wav(1, 1, 8000, 16, std::vector<std::uint8_t>(8, 0));
    // Bytes 40 and 41 are the low half of the data size, so the chunk now claims 65535 bytes where
    // 8 follow.
    lying[40] = 0xff;
    lying[41] = 0xff;
    EXPECT_EQ(AudioClip::FromWavBytes(lying), nullptr);
}

}  // namespace
