#pragma once
// Kept for templates that name it; it does nothing.
#include "engine/scene/Component.h"

class Skill1 : public engine::Component {};
