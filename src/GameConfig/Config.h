#pragma once
// Base of every configuration asset. `configUUID` is the key that save data and cross-references store.
#include "engine/assets/Asset.h"
#include "engine/data/Fields.h"

#include <string>

class Config : public engine::DataAsset {
public:
    std::string configUUID;
    bool isVisibleInGame = false;

    void Reflect(engine::Fields& f) override {
        f("configUUID", configUUID);
        f("isVisibleInGame", isVisibleInGame);
    }
    // Keys are baked into the asset files, so stored references stay valid across runs: a file without
    // one (or with a malformed one) is an error naming the file and the field.
    void Validate(engine::FieldContext& ctx) override;
    // An asset enabled without a key gets a fresh one; a key once given is never replaced.
    void OnEnabled() override;
};
