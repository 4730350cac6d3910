/*
 * Guards the key of every configuration: Validate reports an empty or malformed one, while
 * OnEnabled fills in only an empty one and leaves a malformed one as it is.
 */
#include "GameConfig/Config.h"

#include "engine/core/Guid.h"

void Config::Validate(engine::FieldContext& ctx) {
    ctx.stack.push_back("configUUID");
    if (configUUID.empty())
        ctx.Fail("empty key (every configuration file carries its own GUID)");
    else if (!engine::IsGuid(configUUID))
        ctx.Fail("'" + configUUID + "' is not a GUID in the 8-4-4-4-12 lowercase form");
    ctx.stack.pop_back();
}

void Config::OnEnabled() {
    if (configUUID.empty()) configUUID = engine::NewGuid();
}
