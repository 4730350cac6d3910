#pragma once
// The platform account login and its compliance check. The flow comes with the platform services.
#include "engine/scene/Component.h"

class PlatformLoginManager : public engine::Component {
public:
    // True only after the platform reported compliance code 500 for the current account.
    static inline bool hasCheckedCompliance = false;
};
