/*
 * Pins down when the engine calls a component's hooks and when destroyed objects stop being
 * reachable. Probe writes its tag and the hook's name to a shared trace, and the tests drive the
 * engine frame by frame and compare that trace, or look at handles, logged errors and positions.
 * Hooks are called by the engine alone, so the order in the trace is the engine's own. Several
 * tests raise the fixed step above the frame time to keep physics entries out of the trace.
 */
#include "support/EngineFixture.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_trace;

class Probe : public Component {
public:
    // OnCreate runs inside Add, before the caller can set a tag, so creation is traced as
    // "p.create".
    std::string tag = "p";
    void OnCreate() override { g_trace.push_back(tag + ".create"); }
    void OnStart() override { g_trace.push_back(tag + ".start"); }
    void OnFrame() override { g_trace.push_back(tag + ".frame"); }
    void OnLateFrame() override { g_trace.push_back(tag + ".late"); }
    void OnPhysicsStep() override { g_trace.push_back(tag + ".physics"); }
    void OnPause(bool p) override { g_trace.push_back(tag + (p ? ".pause" : ".resume")); }
    void OnQuit() override { g_trace.push_back(tag + ".quit"); }
    void OnDestroyed() override { g_trace.push_back(tag + ".destroyed"); }
};

class Thrower : public Component {
public:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { g_trace.clear(); }
    // Drops the creation entry and hands back a probe that hasn't started. The first entries a
    // test sees are therefore from its own actions.
    Probe* MakeProbe(const std::string& tag, SceneObject* parent = nullptr) {
        auto* o = E().CreateObject(tag, parent);
        auto* p = o->Add<Probe>();
        g_trace.clear();
        p->tag = tag;
        return p;
    }
};

TEST_F(LifecycleTest, StartRunsAfterCreatingCallBeforeFirstFrame) {
    auto* o = E().CreateObject("a");
    auto* p = o->Add<Probe>();
    p->tag = "a";  // the creator configures between creation and start
    EXPECT_EQ(g_trace, (std::vector<std::string>{"p.create"}));
    g_trace.clear();
    E().Time().fixedStep = 1.0f;  // no physics step this frame
    E().Frame(0.016f);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.start", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowElapsedTime) {
    MakeProbe("a");
    E().Time().fixedStep = 0.02f;
    E().Frame(0.05f);  // two steps, 0.01 carried
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a.physics"), 2);
    g_trace.clear();
    // The 0.01 carried over and this 0.01 make one whole step of 0.02.
    E().Frame(0.01f);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a.physics"), 1);
}

TEST_F(LifecycleTest, InactiveAndDisabledSkipHooksAndStartLater) {
    auto* p = MakeProbe("a");
    // Switched off before its first frame, so the start is held back as well and not just the
    // frame hooks.
    p->Owner()->SetActive(false);
    Frames(2);
    EXPECT_TRUE(g_trace.empty());
    p->Owner()->SetActive(true);
    E().Time().fixedStep = 10.0f;
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.start", "a.frame", "a.late"}));
    g_trace.clear();
    // Disabling the component is enough to silence it, though its object stays active.
    p->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndOthersRun) {
    // Created before b, so the throw comes ahead of b's turn and would cut it off if it escaped
    // the engine.
    E().CreateObject("t")->Add<Thrower>();
    MakeProbe("b");
    E().Time().fixedStep = 10.0f;
    Frames(1);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "b.frame"), g_trace.end());
    auto errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, DestroyNowReadsNoneAtOnceAndFreesAtEndOfFrame) {
    auto* p = MakeProbe("a");
    auto* child = E().CreateObject("child", p->Owner());
    // Handles go to none as soon as Destroy returns, while the memory stays until EndOfFrame. The
    // child's handle shows that destruction reaches down the tree.
    Handle<SceneObject> h(p->Owner());
    Handle<SceneObject> hc(child);
    Handle<Probe> hp(p);
    E().Destroy(p->Owner());
    EXPECT_TRUE(h.IsNone());
    EXPECT_TRUE(hc.IsNone());
    EXPECT_TRUE(hp.IsNone());
    // OnDestroyed runs inside Destroy, not when the memory is freed.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.destroyed"}));
    EXPECT_EQ(E().FindFirst<Probe>(), nullptr);
    // Memory still valid inside the frame: reading the dead object's name is safe.
    EXPECT_EQ(p->Owner()->Name(), "a");
    E().EndOfFrame();
    EXPECT_EQ(E().LiveObjectCount(), 0u);
}

TEST_F(LifecycleTest, HookMayDestroyItsOwnObject) {
    class SelfDestroy : public Component {
    public:
        // The object's memory lasts until the end of the frame, so the hook can still return into
        // it.
        void OnFrame() override { Engine::Current().Destroy(Owner()); }
    };
    E().CreateObject("s")->Add<SelfDestroy>();
    MakeProbe("b");
    Frames(2);
    EXPECT_EQ(E().FindFirst<SelfDestroy>(), nullptr);
    EXPECT_NE(E().FindFirst<Probe>(), nullptr);
}

TEST_F(LifecycleTest, DelayedAndEndOfFrameDestruction) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    Handle<Probe> ha(a), hb(b);
    E().DestroyAfter(a->Owner(), 0.5f);
    // Unlike Destroy, this leaves b reachable until the frame ends.
    E().DestroyAtEndOfFrame(b->Owner());
    EXPECT_FALSE(hb.IsNone());
    // One frame of 0.1 s removes b and leaves a with 0.4 s to go.
    Frames(1, 0.1f);
    EXPECT_TRUE(hb.IsNone());
    EXPECT_FALSE(ha.IsNone());
    // Brings the total to 0.6 s, a whole frame past the 0.5 s delay, so float rounding can't
    // decide the result.
    Frames(5, 0.1f);
    EXPECT_TRUE(ha.IsNone());
}

TEST_F(LifecycleTest, ContinuationsRunInDueOrderAndDieWithOwner) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    std::vector<int> ran;
    // Queued with the later one first, to show that the due time and not the order of the calls
    // decides.
    a->After(0.2f, [&] { ran.push_back(2); });
    a->After(0.1f, [&] { ran.push_back(1); });
    // Its owner is destroyed before it falls due, so 99 must not appear.
    b->After(0.1f, [&] { ran.push_back(99); });
    // Expected ahead of the timed ones, so a physics step has to come before the first of them is
    // run.
    a->AtNextPhysicsStep([&] { ran.push_back(0); });
    E().Destroy(b->Owner());
    Frames(3, 0.1f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(LifecycleTest, PauseQuitAndShutdownOrder) {
    MakeProbe("a");
    Frames(1);
    g_trace.clear();
    E().Pause(true);
    E().Pause(false);
    // Shutdown tells components to quit before it destroys them, so OnQuit still finds its object
    // alive.
    E().Shutdown();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.pause", "a.resume", "a.quit", "a.destroyed"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringFrameStartsNextFrame) {
    class Spawner : public Component {
    public:
        // Without this flag every frame would add another probe and the second trace would hold
        // more than one.
        bool done = false;
        void OnFrame() override {
            if (done) return;
            done = true;
            auto* p = Engine::Current().CreateObject("late")->Add<Probe>();
            p->tag = "late";
        }
    };
    E().CreateObject("s")->Add<Spawner>();
    E().Time().fixedStep = 10.0f;
    Frames(1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "late.frame"), 0);
    // Also drops the probe's creation entry, which was traced during the first frame.
    g_trace.clear();
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.start", "late.frame", "late.late"}));
}

TEST_F(LifecycleTest, FindAcrossScenesSkipsInactiveUnlessAsked) {
    auto* a = MakeProbe("a");
    MakeProbe("b");
    a->Owner()->SetActive(false);
    EXPECT_EQ(E().FindAll<Probe>().size(), 1u);
    // True asks for components on inactive objects too.
    EXPECT_EQ(E().FindAll<Probe>(true).size(), 2u);
}

TEST_F(LifecycleTest, ReparentKeepsWorldPlacement) {
    auto* parent = E().CreateObject("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 2};
    auto* child = E().CreateObject("child");
    child->localPosition = {12, 4, 0};
    child->SetParent(parent);
    EXPECT_NEAR(child->Position().x, 12.0f, 1e-4);
    EXPECT_NEAR(child->Position().y, 4.0f, 1e-4);
    // The world position stays at 12, so the local one becomes (12 - 10) / 2 = 1 under the moved
    // and scaled parent.
    EXPECT_NEAR(child->localPosition.x, 1.0f, 1e-4);
    child->SetParent(nullptr);
    // Without a parent, local and world position are the same again.
    EXPECT_NEAR(child->localPosition.x, 12.0f, 1e-4);
}

}  // namespace
