// make-sounds <output folder>
// Synthesises every short clip the game plays by key, as 16-bit mono WAV files at 44.1 kHz (mono, so
// 3D sources pan and fade). Each clip is a few oscillators and filtered noise under an envelope; a fixed
// noise seed per clip makes every build write the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

struct Noise {
    std::uint32_t state;
    float Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// One-pole low-pass, enough to colour noise.
struct LowPass {
    float y = 0;
    float Step(float x, float cutoff) {
        const float a = 1.0f - std::exp(-2.0f * kPi * cutoff / kRate);
        y += a * (x - y);
        return y;
    }
};

float Env(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

using Voice = std::function<float(float t, Noise& n)>;

std::vector<float> Render(float seconds, std::uint32_t seed, const Voice& voice) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    Noise n{seed};
    for (size_t i = 0; i < s.size(); ++i) s[i] = voice(static_cast<float>(i) / kRate, n);
    // Normalise to -3 dB and fade the last 5 ms so no clip ends in a click.
    float peak = 1e-6f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const size_t fade = std::min<size_t>(s.size(), kRate / 200);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= 0.707f / peak;
        if (i + fade >= s.size()) s[i] *= static_cast<float>(s.size() - i) / static_cast<float>(fade);
    }
    return s;
}

void Put32(std::ofstream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 255));
}
void Put16(std::ofstream& o, std::uint16_t v) {
    o.put(static_cast<char>(v & 255));
    o.put(static_cast<char>(v >> 8));
}

bool WriteWav(const fs::path& file, const std::vector<float>& s) {
    std::ofstream o(file, std::ios::binary);
    if (!o) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.size() * 2);
    o.write("RIFF", 4);
    Put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, kRate);
    Put32(o, kRate * 2);
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, bytes);
    for (float v : s) Put16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return static_cast<bool>(o);
}

// A thud on the ground: low noise and a falling low tone.
Voice Footstep(float pitch, float cutoff) {
    auto lp = std::make_shared<LowPass>();
    return [=](float t, Noise& n) {
        const float body = std::sin(2 * kPi * (pitch - 40 * t) * t) * Env(t, 0.002f, 0.03f);
        const float grit = lp->Step(n.Next(), cutoff) * Env(t, 0.001f, 0.045f);
        return body * 0.6f + grit * 2.5f;
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds <output folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);

    struct Clip {
        const char* name;
        float seconds;
        std::uint32_t seed;
        Voice voice;
    };
    auto lp1 = std::make_shared<LowPass>(), lp2 = std::make_shared<LowPass>(), lp3 = std::make_shared<LowPass>();
    auto lp4 = std::make_shared<LowPass>(), lp5 = std::make_shared<LowPass>(), lp6 = std::make_shared<LowPass>();
    std::vector<Clip> clips = {
        // The click of every screen button: a short bright pop falling in pitch.
        {"Popup1", 0.09f, 1,
         [](float t, Noise&) {
             const float f = 1400 - 5000 * t;
             return std::sin(2 * kPi * f * t) * Env(t, 0.002f, 0.02f) + 0.3f * std::sin(4 * kPi * f * t) * Env(t, 0.001f, 0.008f);
         }},
        // Monster footsteps: soft and low.
        {"Popup4b", 0.14f, 2, Footstep(95, 500)},
        {"Footstep1", 0.12f, 3, Footstep(120, 900)},
        {"Footstep2", 0.12f, 4, Footstep(110, 1100)},
        {"Footstep3", 0.12f, 5, Footstep(130, 800)},
        {"Footstep4", 0.12f, 6, Footstep(115, 1000)},
        // Weapon through the air: a band of noise swelling and fading.
        {"Swing", 0.28f, 7,
         [lp1, lp2](float t, Noise& n) {
             const float sweep = 600 + 3000 * std::sin(kPi * std::min(t / 0.28f, 1.0f));
             const float x = n.Next();
             return (lp1->Step(x, sweep) - lp2->Step(x, sweep * 0.4f)) * std::sin(kPi * std::min(t / 0.28f, 1.0f)) * 3;
         }},
        {"Punch", 0.16f, 8,
         [lp3](float t, Noise& n) {
             return std::sin(2 * kPi * (140 - 300 * t) * t) * Env(t, 0.001f, 0.05f) + lp3->Step(n.Next(), 1800) * Env(t, 0.001f, 0.02f) * 3;
         }},
        {"HitFlesh", 0.2f, 9,
         [lp4](float t, Noise& n) {
             return std::sin(2 * kPi * (180 - 400 * t) * t) * Env(t, 0.001f, 0.06f) * 0.8f +
                    lp4->Step(n.Next(), 2500) * Env(t, 0.001f, 0.04f) * 2.5f;
         }},
        // Pickaxe on rock: a hard, ringing strike.
        {"HitStone", 0.3f, 10,
         [](float t, Noise& n) {
             const float ring = std::sin(2 * kPi * 1900 * t) * 0.5f + std::sin(2 * kPi * 2870 * t) * 0.35f +
                                std::sin(2 * kPi * 4130 * t) * 0.2f;
             return ring * Env(t, 0.0005f, 0.07f) + n.Next() * Env(t, 0.0005f, 0.01f);
         }},
        // Axe on wood: a hollow knock.
        {"HitWood", 0.22f, 11,
         [lp5](float t, Noise& n) {
             return (std::sin(2 * kPi * 420 * t) + 0.5f * std::sin(2 * kPi * 690 * t)) * Env(t, 0.001f, 0.05f) +
                    lp5->Step(n.Next(), 3000) * Env(t, 0.0005f, 0.015f) * 2;
         }},
        // A skill's projectile landing: a zap with a falling tone.
        {"SkillHit", 0.35f, 12,
         [lp6](float t, Noise& n) {
             const float f = 900 * std::exp(-t * 6);
             return std::sin(2 * kPi * f * t + 3 * std::sin(2 * kPi * 37 * t)) * Env(t, 0.002f, 0.12f) +
                    lp6->Step(n.Next(), 4000) * Env(t, 0.001f, 0.05f);
         }},
        // Eating or drinking an item: a rising three-note sparkle.
        {"UseItem", 0.45f, 13,
         [](float t, Noise&) {
             const float notes[3] = {660, 880, 1320};
             float v = 0;
             for (int i = 0; i < 3; ++i) {
                 const float s = t - 0.09f * i;
                 if (s > 0) v += std::sin(2 * kPi * notes[i] * s) * Env(s, 0.003f, 0.09f);
             }
             return v;
         }},
    };
    for (const auto& c : clips) {
        if (!WriteWav(out / (std::string(c.name) + ".wav"), Render(c.seconds, c.seed, c.voice))) {
            std::fprintf(stderr, "make-sounds: cannot write %s\n", c.name);
            return 1;
        }
    }
    std::printf("make-sounds: %zu clips\n", clips.size());
    return 0;
}
