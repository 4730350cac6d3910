#pragma once
// 2D gradient (Perlin) noise with values from about 0 to 1. A pure function over a constant
// permutation table: safe on any thread, the same on every platform.
class PerlinNoise {
public:
    static float Noise(float x, float y);
};
