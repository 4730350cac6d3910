#pragma once
// A fresh headless engine per test on a save root of its own, with the log captured and the console kept
// quiet.
#include "support/OwnSaveRoot.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

class EngineTest : public ::testing::Test {
protected:
    // No backend: the plain headless one.
    explicit EngineTest(std::unique_ptr<engine::Backend> backend = nullptr) {
        engine::Log::SetConsole(false);
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
    }
    ~EngineTest() override {
        engine_.reset();
        engine::Log::SetConsole(true);
    }

    engine::Engine& E() { return *engine_; }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine_->Frame(dt);
    }

    OwnSaveRoot saveRoot_;  // first in, last out: outlives the engine
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};
