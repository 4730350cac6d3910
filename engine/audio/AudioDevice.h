#pragma once
// The process's audio output through OpenAL Soft. It opens on first use; when no device can be opened,
// or the engine runs headless, it is silent: sources still play for their clip's length, so game logic
// and tests behave the same, but nothing is heard.
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class AudioDevice {
public:
    // Opens the device if it is not open yet (never on a headless engine). True when sound is heard.
    static bool Open();
    static bool IsSilent();
    // Changes whenever a device is opened, so clips know their buffers belong to an older one.
    static std::uint32_t Generation();
    static void Close();
    // Forces the silent device (tests, and the headless backend).
    static void SetSilent(bool silent);

    static void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
};

}  // namespace engine
