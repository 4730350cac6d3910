#pragma once
// A fresh engine on the headless backend (it builds real draw lists), with a screen canvas of the
// phone reference size and helpers to make controls in code.
#include "support/OwnSaveRoot.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/UIRect.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

// Headless drawing plus a record of what the UI asked of the platform.
class RecordingBackend final : public engine::Backend {
public:
    RecordingBackend() : inner_(engine::CreateHeadlessBackend()) {}
    bool Init(const engine::BackendConfig& c) override { return inner_->Init(c); }
    bool PumpEvents(engine::InputState& in) override {
        ++pumps;
        // The window's close button, as the window backend reports it: that pump answers false.
        const bool closed = std::erase(closeAtPumps, pumps) > 0;
        return inner_->PumpEvents(in) && !closed;
    }
    void RenderFrame(const glm::vec4& c, const engine::OverlayDrawer& d, float dt) override {
        ++renders;
        inner_->RenderFrame(c, d, dt);
    }
    bool SaveScreenshot(const std::string& p) override { return inner_->SaveScreenshot(p); }
    glm::ivec2 ScreenSize() const override { return inner_->ScreenSize(); }
    void SetScreenSize(glm::ivec2 s) override { inner_->SetScreenSize(s); }
    const ImDrawData* LastOverlayDrawData() const override { return inner_->LastOverlayDrawData(); }
    void SetTextEntry(bool on) override { textEntry.push_back(on); }
    void SetCursorLocked(bool locked) override { cursorLocks.push_back(locked); }
    bool IsHeadless() const override { return true; }
    void Shutdown() override { inner_->Shutdown(); }

    std::vector<bool> textEntry;
    std::vector<bool> cursorLocks;
    std::vector<int> closeAtPumps;  // pumps, counted from 1, at which the window is closed
    int pumps = 0;
    int renders = 0;

private:
    std::unique_ptr<engine::Backend> inner_;
};

class UITest : public ::testing::Test {
protected:
    UITest() {
        // log_ is a member, so it already exists when this body runs and the engine is built.
        engine::Log::SetConsole(false);
        auto backend = std::make_unique<RecordingBackend>();
        // The pointer must be taken before the move, which leaves the local unique_ptr null.
        backend_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
        root_ = engine_->CreateObject("UIRoot");
        canvas_ = root_->Add<engine::ScreenCanvas>();
    }
    ~UITest() override {
        // The engine goes first, while log_ still exists and the console is still off, so shutdown
        // messages stay out of the test output.
        engine_.reset();
        engine::Log::SetConsole(true);
    }

    engine::Engine& E() { return *engine_; }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine_->Frame(dt);
    }

    // A fixed-size rectangle at an anchor of its parent, with a plain image.
    engine::SceneObject* Box(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor, glm::vec2 offset,
                             glm::vec2 size, bool raycast = true) {
        // A null parent means the canvas root. The pivot is fixed at the middle, so offset places
        // the centre of the box and not its corner.
        engine::SceneObject* o = E().CreateObject(name, parent ? parent : root_);
        o->Add<engine::UIRect>()->Place(anchor, glm::vec2(0.5f), offset, size);
        o->Add<engine::Image>()->raycastTarget = raycast;
        return o;
    }

    int VertexCount() const {
        const ImDrawData* d = backend_->LastOverlayDrawData();
        // Without draw data the count is 0.
        return d ? d->TotalVtxCount : 0;
    }

    engine::LogCapture log_;
    RecordingBackend* backend_ = nullptr;
    OwnSaveRoot saveRoot_;  // outlives the engine
    std::unique_ptr<engine::Engine> engine_;
    engine::SceneObject* root_ = nullptr;
    engine::ScreenCanvas* canvas_ = nullptr;
};
