#pragma once
// Critically damped smoothing toward a moving target: eases in and out without overshooting, and keeps
// its velocity between calls so a target change mid-way stays smooth.
#include <algorithm>
#include <limits>

namespace engine {

// One step of `deltaTime` from `current` toward `target`; `velocity` is the state kept by the caller.
// `smoothTime` is roughly the time to reach the target; `maxSpeed` caps the rate of change.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x), accurate for the small steps of a frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;
    // Never pass the target: the step that would overshoot lands on it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

}  // namespace engine
