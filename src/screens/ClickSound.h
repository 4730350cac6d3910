#pragma once
// Every button, dropdown change and cell click a screen handles plays this click first.
#include "core/AudioManager.h"

inline void ClickSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
}
