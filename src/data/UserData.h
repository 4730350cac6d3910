/*
 * Holds the graphics, frame rate, damage number and sensitivity settings as plain fields with
 * defaults, and passes them all to Reflect under their own names.
 */
#pragma once
// The device's settings.
#include "engine/data/Fields.h"

class UserData {
public:
    int _GraphicsQualityPresets = 1;
    int _FPSIndex = 1;
    float _RenderingAccuracy = 1.0f;
    bool _ShowDamageNumbers = false;
    float _Horizontal_Sensitivity = 1.0f;
    float _Vertical_Sensitivity = 1.0f;

    // 60 for choice 1, 30 for any other.
    int GetFPS() const { return _FPSIndex == 1 ? 60 : 30; }
    // Restores the quality preset, frame rate choice and rendering accuracy; the damage number
    // switch and both sensitivities keep their values.
    void ReSet() {
        _GraphicsQualityPresets = 1;
        _FPSIndex = 1;
        _RenderingAccuracy = 1.0f;
    }

    void Reflect(engine::Fields& f) {
        f("_GraphicsQualityPresets", _GraphicsQualityPresets);
        f("_FPSIndex", _FPSIndex);
        f("_RenderingAccuracy", _RenderingAccuracy);
        f("_ShowDamageNumbers", _ShowDamageNumbers);
        f("_Horizontal_Sensitivity", _Horizontal_Sensitivity);
        f("_Vertical_Sensitivity", _Vertical_Sensitivity);
    }
};
