/*
 * Runs the main-thread action queue and the state machine through whole engine frames and compares
 * what ran, and in what order, with a written trace. The queue is reached through static calls and
 * can outlive a test, so the dispatcher fixture drains it first and then runs the first-scene
 * hooks, which create the object that empties the queue on each frame. The state tests let their
 * states append to one shared vector, so a single comparison checks both which hooks ran and their
 * order.
 */
#include "support/EngineFixture.h"

#include "core/MainThreadDispatcher.h"
#include "core/StateMachine.h"

#include <atomic>
#include <thread>

using namespace engine;

namespace {

class DispatcherTest : public EngineTest {
protected:
    DispatcherTest() {
        MainThreadDispatcher::Drain();  // nothing left from an earlier test
        // Without these hooks there is no dispatcher object, and Frames would leave posted actions
        // waiting.
        E().RunFirstSceneHooks();
    }
};

TEST_F(DispatcherTest, RunsInPostingOrderIncludingActionsPostedWhileDraining) {
    std::vector<std::string> ran;
    MainThreadDispatcher::Enqueue([&] {
        ran.push_back("A");
        // B is already queued when A posts this, so A2 lands behind it, yet the same drain still
        // picks it up.
        MainThreadDispatcher::Enqueue([&] { ran.push_back("A2"); });
    });
    MainThreadDispatcher::Enqueue([&] { ran.push_back("B"); });
    EXPECT_TRUE(ran.empty());  // never runs on post
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "A2"}));
    // A further frame adds nothing, so an action leaves the queue once it has run.
    Frames(1);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(DispatcherTest, ThrowingActionEndsTheDrainAndTheRestWait) {
    std::vector<int> ran;
    MainThreadDispatcher::Enqueue([&] { ran.push_back(1); });
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("action failed"); });
    MainThreadDispatcher::Enqueue([&] { ran.push_back(3); });
    // The exception does not come out of Frames: it becomes one error line, and the third action
    // stays queued for the next frame.
    Frames(1);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(DispatcherTest, ManyThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4, kPerThread = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            // The producers only post; the writes to seen happen inside Frames on the test's own
            // thread, so the vectors need no lock.
            for (int i = 0; i < kPerThread; ++i) MainThreadDispatcher::Enqueue([t, i, &seen] { seen[t].push_back(i); });
        });
    // Drain while the producers still post.
    while (MainThreadDispatcher::PendingCount() < 10) std::this_thread::yield();
    Frames(1);
    for (auto& th : threads) th.join();
    // After the joins nothing more can be posted, so this frame empties whatever the first one
    // left.
    Frames(1);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(EngineTest, ActionPostedBeforeTheFirstSceneRunsOnTheDispatchersFirstFrame) {
    bool ran = false;
    MainThreadDispatcher::Enqueue([&] { ran = true; });
    Frames(1);
    EXPECT_FALSE(ran);  // no dispatcher object yet
    E().RunFirstSceneHooks();
    Frames(1);
    EXPECT_TRUE(ran);
    SceneObject* o = E().FindObject("MainThreadDispatcher");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKeptAcrossLoads());
}

// ---------------------------------------------------------------- state machine

struct Traced : State {
    Traced(std::vector<std::string>& t, std::string n) : trace(t), name(std::move(n)) {}
    // A reference, so entries from different states land in one vector in true call order.
    std::vector<std::string>& trace;
    std::string name;
    void Enter() override { trace.push_back("enter " + name); }
    void Tick() override { trace.push_back("tick " + name); }
    void PhysicsTick() override { trace.push_back("physics " + name); }
    void Exit() override { trace.push_back("exit " + name); }
};

class StateMachineTest : public EngineTest {
protected:
    StateMachineTest() {
        sm = E().CreateObject("owner")->Add<StateMachine>();
        sm->AddState(0, std::make_unique<Traced>(trace, "idle"));
        sm->AddState(1, std::make_unique<Traced>(trace, "a"));
        sm->AddState(2, std::make_unique<Traced>(trace, "b"));
    }
    std::vector<std::string> trace;
    StateMachine* sm;
};

TEST_F(StateMachineTest, TraceOfChanges) {
    // With so long a step the frames here reach no physics step of their own; the single physics
    // entry comes from the direct call below.
    E().Time().fixedStep = 10.0f;
    Frames(1);
    EXPECT_TRUE(trace.empty());  // no current state: hooks do nothing
    sm->ChangeState(0);          // refused: the id starts at 0
    EXPECT_TRUE(log_.Contains("要切换的状态和当前状态重复，无法切换"));
    EXPECT_TRUE(trace.empty());
    sm->InitState(0);
    sm->InitState(0);  // re-enters without comparing
    sm->ChangeState(1);
    sm->ChangeState(2);
    sm->OnPhysicsStep();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "exit idle", "enter idle", "exit idle", "enter a",
                                                "exit a", "enter b", "physics b", "tick b"}));
    EXPECT_EQ(sm->GetCurrentState(), 2);
}

TEST_F(StateMachineTest, DuplicateIdKeepsFirstAndUnknownIdThrowsAfterExit) {
    sm->AddState(1, std::make_unique<Traced>(trace, "dup"));
    EXPECT_TRUE(log_.Contains("1 状态已存在"));
    sm->InitState(1);
    EXPECT_EQ(trace.back(), "enter a");
    // The old state's Exit runs before the lookup of id 7 throws, so the trace ends with "exit a"
    // while the current id stays 1.
    EXPECT_THROW(sm->ChangeState(7), std::out_of_range);
    EXPECT_EQ(trace.back(), "exit a");
    EXPECT_EQ(sm->GetCurrentState(), 1);
}

TEST_F(StateMachineTest, ChangeFromInsideEnterSwitchesAtOnce) {
    struct Bouncer : State {
        StateMachine* sm;
        std::vector<std::string>& trace;
        Bouncer(StateMachine* s, std::vector<std::string>& t) : sm(s), trace(t) {}
        void Enter() override {
            // The nested change completes before this call returns. The final id is 2, so
            // InitState has to store 3 before calling Enter; storing it afterwards would overwrite
            // the 2.
            sm->ChangeState(2);
            trace.push_back("after change");
        }
    };
    sm->AddState(3, std::make_unique<Bouncer>(sm, trace));
    sm->InitState(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter b", "after change"}));
    EXPECT_EQ(sm->GetCurrentState(), 2);
}

}  // namespace
