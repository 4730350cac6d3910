// The per-frame hooks run in creation order over exactly the components that are started and running
// when their turn comes, whatever the hooks before them enable, disable, activate, destroy or create.
#include "support/EngineFixture.h"

#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tags in the order the hooks ran. Frame() empties it first, so a comparison covers a single
// frame.
std::vector<std::string> g_trace;

class Turn : public Component {
public:
    std::string tag;
    std::function<void()> once;  // run after this component's first traced frame hook
    void OnFrame() override {
        g_trace.push_back(tag);
        // The exchange empties the member before the call, so the action runs once. The function
        // being run is then a temporary and no longer part of this component, which matters when
        // the action destroys the component's own object.
        if (once) std::exchange(once, {})();
    }
};

class LateOnly : public Component {
public:
    void OnLateFrame() override { g_trace.push_back("late"); }
};

// Overrides no hook, so it must not take up a place on a hook list.
class Silent : public Component {};

class HookDispatchTest : public EngineTest {
protected:
    HookDispatchTest() {
        g_trace.clear();
        E().Time().fixedStep = 100.0f;  // frame hooks only
    }
    Turn* Make(const std::string& tag) {
        auto* t = E().CreateObject(tag)->Add<Turn>();
        t->tag = tag;
        return t;
    }
    // Returns a copy of one frame's trace, so a later frame doesn't alter a result already taken.
    std::vector<std::string> Frame() {
        g_trace.clear();
        Frames(1);
        return g_trace;
    }
};

TEST_F(HookDispatchTest, ChangesDuringAPassApplyToTurnsStillToCome) {
    using V = std::vector<std::string>;
    // The two expected frames differ when the change reaches a turn already taken. If b disables
    // a, a has already run, so this frame is still a, b, c, d and the next is b, c, d.
    struct Case {
        const char* name;
        std::function<void(Turn** t)> before;  // t[0..3] = a, b, c, d, all started
        std::function<void(Turn** t)> inB;     // what b's hook does
        V frame;                               // the frame of the change
        V next;                                // the frame after
    };
    auto* e = &E();
    const std::vector<Case> cases = {
        {"disable a later one", {}, [](Turn** t) { t[3]->SetEnabled(false); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"disable an earlier one", {}, [](Turn** t) { t[0]->SetEnabled(false); }, {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"disable itself", {}, [](Turn** t) { t[1]->SetEnabled(false); }, {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"enable a later one", [](Turn** t) { t[3]->SetEnabled(false); }, [](Turn** t) { t[3]->SetEnabled(true); },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"enable an earlier one", [](Turn** t) { t[0]->SetEnabled(false); }, [](Turn** t) { t[0]->SetEnabled(true); },
         {"b", "c", "d"}, {"a", "b", "c", "d"}},
        {"disable then enable a later one", {},
         [](Turn** t) {
             // Off and on again before c's turn must neither lose its place nor give it two turns.
             t[2]->SetEnabled(false);
             t[2]->SetEnabled(true);
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"deactivate a later object", {}, [](Turn** t) { t[2]->Owner()->SetActive(false); }, {"a", "b", "d"},
         {"a", "b", "d"}},
        {"activate a later object", [](Turn** t) { t[2]->Owner()->SetActive(false); },
         [](Turn** t) { t[2]->Owner()->SetActive(true); }, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"activate a parent of later ones",
         [](Turn** t) {
             // Builds the chain a, c, d by parentage, then turns c off, which silences d as well.
             // When b turns c back on, both still get their turns in the same pass.
             t[2]->Owner()->SetParent(t[0]->Owner());
             t[3]->Owner()->SetParent(t[2]->Owner());
             t[2]->Owner()->SetActive(false);
         },
         [](Turn** t) { t[2]->Owner()->SetActive(true); }, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"deactivate an ancestor of later ones",
         [](Turn** t) {
             // c hangs below b and d below c. b turns off its own object while its hook runs, so b
             // is still in this frame's trace, c and d are already cut off, and the next frame has
             // a alone.
             t[2]->Owner()->SetParent(t[1]->Owner());
             t[3]->Owner()->SetParent(t[2]->Owner());
         },
         [](Turn** t) { t[1]->Owner()->SetActive(false); }, {"a", "b"}, {"a"}},
        {"move a later one under an inactive parent",
         [](Turn** t) { t[0]->Owner()->SetActive(false); },
         [](Turn** t) { t[3]->Owner()->SetParent(t[0]->Owner()); }, {"b", "c"}, {"b", "c"}},
        {"destroy a later object", {}, [e](Turn** t) { e->Destroy(t[2]->Owner()); }, {"a", "b", "d"}, {"a", "b", "d"}},
        {"destroy a later component", {}, [e](Turn** t) { e->Destroy(t[3]); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"destroy its own object", {}, [e](Turn** t) { e->Destroy(t[1]->Owner()); }, {"a", "b", "c", "d"},
         {"a", "c", "d"}},
        {"create one", {},
         [e](Turn**) {
             // A component made during the pass hasn't started yet, so it waits for the next
             // frame, where it runs last as the newest.
             auto* n = e->CreateObject("n")->Add<Turn>();
             n->tag = "n";
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d", "n"}},
        {"create one and destroy a later one", {},
         [e](Turn** t) {
             // The newcomer must not slip into the turn that d gives up.
             e->CreateObject("n")->Add<Turn>()->tag = "n";
             e->Destroy(t[3]->Owner());
         },
         {"a", "b", "c"}, {"a", "b", "c", "n"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case begins with an empty scene: the previous objects are destroyed, then freed by
        // EndOfFrame, so their tags can't appear in this trace.
        for (SceneObject* root : E().RootObjects()) E().Destroy(root);
        E().EndOfFrame();
        Turn* t[4] = {Make("a"), Make("b"), Make("c"), Make("d")};
        Frame();  // all started
        if (k.before) k.before(t);
        // Armed after the starting frame, which would otherwise use the action up. The captured
        // references hold because b runs in the very next Frame.
        t[1]->once = [&k, &t] { k.inB(t); };
        EXPECT_EQ(Frame(), k.frame);
        EXPECT_EQ(Frame(), k.next);
    }
}

TEST_F(HookDispatchTest, OnlyComponentsWithAHookStayOnItsList) {
    for (int i = 0; i < 50; ++i) E().CreateObject("s")->Add<Silent>();
    E().CreateObject("l")->Add<LateOnly>();
    Turn* a = Make("a");
    // l was created before a, yet "late" comes last: the whole frame pass ends before the late
    // pass begins.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "late"}));
    EXPECT_EQ(E().HookedCount(HookKind::Frame), 1u);
    EXPECT_EQ(E().HookedCount(HookKind::LateFrame), 1u);
    // Called by hand, because the fixture's 100-second fixed step keeps Frame from reaching a
    // physics step.
    E().PhysicsStep();
    EXPECT_EQ(E().HookedCount(HookKind::PhysicsStep), 0u);
    // Off while inactive, back on when active again, in its old place.
    Turn* b = Make("b");
    // Lets b start, so the counts below concern started components only.
    Frame();
    a->Owner()->SetActive(false);
    // Read before another frame runs: the list must shrink at the moment of deactivation, not at
    // the next pass.
    EXPECT_EQ(E().HookedCount(HookKind::Frame), 1u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "late"}));
    a->Owner()->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "late"}));
    E().Destroy(b->Owner());
    // Destroys only the component, while the line before destroys b's whole object. Both ways must
    // empty the list at once.
    E().Destroy(a);
    EXPECT_EQ(E().HookedCount(HookKind::Frame), 0u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"late"}));
}

TEST_F(HookDispatchTest, ThrowingHookStaysOnItsList) {
    class Thrower : public Component {
    public:
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    E().CreateObject("t")->Add<Thrower>();
    Frames(3);
    // One error for each of the three frames: a throw is logged and the hook is called again in
    // the next frame.
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 3u);
}

// Random enables, disables, activations, reparenting, destruction and creation from inside physics hooks.
// Each turn checks that every component between the previous turn and itself was rightly passed over;
// after the pass, that none was left at the end.
class Actor;
// These globals link the hooks to the test's local variables, as a hook takes no arguments. They
// are set only while the random test runs.
std::vector<Handle<Actor>>* g_actors = nullptr;
std::vector<Handle<Component>>* g_silent = nullptr;
// When null, the hooks still check the turn order but change nothing.
std::mt19937* g_rng = nullptr;
uint64_t g_nextSerial = 0;
// The next free serial when the pass began. Actors from this serial on were created during the
// pass and are owed no turn in it.
uint64_t g_passLimit = 0;
// Serial of the last actor that ran. It restarts at -1, just below the first serial, so that actor
// 0 is checked too.
int64_t g_lastTurn = -1;
int g_failures = 0;

class Actor : public Component {
public:
    // Taken at construction, so serials rise in creation order and can stand for the order of
    // turns.
    uint64_t serial = g_nextSerial++;
    void OnPhysicsStep() override;
};

bool Eligible(const Actor* a) {
    return a != nullptr && a->HasStarted() && a->IsRunning() && a->serial < g_passLimit;
}

// Both ends are excluded: from 3 to 7 looks at 4, 5 and 6. Looking at the present state is valid
// because no hook has run since those actors were passed over, so whoever is eligible now was
// eligible then.
void CheckPassedOver(int64_t from, int64_t to) {
    for (const auto& h : *g_actors) {
        const Actor* a = h.Get();
        if (a && static_cast<int64_t>(a->serial) > from && static_cast<int64_t>(a->serial) < to && Eligible(a)) {
            ADD_FAILURE() << "actor " << a->serial << " skipped between " << from << " and " << to;
            ++g_failures;
        }
    }
}

void Actor::OnPhysicsStep() {
    // Serials must rise strictly within a pass, so a second turn for the same actor fails here
    // too.
    if (!HasStarted() || !IsRunning() || static_cast<int64_t>(serial) <= g_lastTurn) {
        ADD_FAILURE() << "actor " << serial << " ran out of turn after " << g_lastTurn;
        ++g_failures;
    }
    // Has to come before the random change below, which could alter the very states being checked.
    CheckPassedOver(g_lastTurn, static_cast<int64_t>(serial));
    g_lastTurn = static_cast<int64_t>(serial);
    if (g_rng == nullptr) return;

    std::mt19937& rng = *g_rng;
    auto pick = [&]() -> Actor* {
        auto& all = *g_actors;
        // May give null: an actor destroyed in this pass keeps its entry until the pass ends.
        return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)].Get();
    };
    Engine& e = Engine::Current();
    // Actions 11 to 19 do nothing, so about nine in twenty turns leave the scene as it is.
    const int action = std::uniform_int_distribution<int>(0, 19)(rng);
    Actor* other = pick();
    if (other == nullptr) return;
    switch (action) {
    case 0: case 1: case 2: other->SetEnabled(!other->IsEnabled()); break;
    case 3: case 4: case 5: other->Owner()->SetActive(!other->Owner()->IsActiveLocally()); break;
    case 6: case 7: {
        Actor* parent = pick();
        // Becomes a root object when the picked parent is gone, and otherwise in about one case in
        // three.
        other->Owner()->SetParent(parent != nullptr && rng() % 3 != 0 ? parent->Owner() : nullptr);
        break;
    }
    case 8:
        // Rare, at about one turn in eighty, so that the population lasts. The target can be the
        // object whose hook is running.
        if (rng() % 4 == 0) e.Destroy(other->Owner());
        break;
    case 9: {
        // Caps the population. Entries of actors destroyed in this pass still count.
        if (g_actors->size() >= 120) break;
        auto* o = e.CreateObject("new", rng() % 2 != 0 ? other->Owner() : nullptr);
        g_actors->emplace_back(o->Add<Actor>());
        if (rng() % 2 != 0) g_silent->emplace_back(o->Add<Silent>());
        break;
    }
    case 10: {
        auto& silent = *g_silent;
        // This list is never pruned, so a handle may refer to a destroyed component.
        if (!silent.empty())
            if (Component* s = silent[rng() % silent.size()].Get()) s->SetEnabled(!s->IsEnabled());
        break;
    }
    default: break;
    }
}

TEST_F(HookDispatchTest, RandomChangesInsideHooksKeepTheTurnRules) {
    std::vector<Handle<Actor>> actors;
    std::vector<Handle<Component>> silent;
    // A fixed seed, so that a failing run can be repeated.
    std::mt19937 rng(20261226);
    g_actors = &actors;
    g_silent = &silent;
    g_rng = &rng;
    // Reset before the first Actor is built, since each takes its serial at construction.
    g_nextSerial = 0;
    g_failures = 0;
    for (int i = 0; i < 60; ++i) {
        // Every third actor from 3 on hangs below the one before it, such as 3 below 2 and 6 below
        // 5, so that switching or destroying an object also reaches others.
        SceneObject* parent = i > 0 && i % 3 == 0 ? actors[static_cast<size_t>(i - 1)]->Owner() : nullptr;
        auto* o = E().CreateObject("a", parent);
        if (i % 2 == 0) silent.emplace_back(o->Add<Silent>());
        actors.emplace_back(o->Add<Actor>());
    }
    auto pass = [&] {
        // Starting comes before the limit is taken and the pass begins, so actors created in the
        // previous pass can be owed a turn in this one.
        E().RunPendingStarts();
        g_passLimit = g_nextSerial;
        g_lastTurn = -1;
        E().PhysicsStep();
        // Covers the tail after the last turn. If nobody ran, the range starts at -1 and takes in
        // all actors.
        CheckPassedOver(g_lastTurn, INT64_MAX);
        E().EndOfFrame();
        // Pruned between passes only, so no hook sees the list shrink.
        std::erase_if(actors, [](const Handle<Actor>& h) { return h.IsNone(); });
    };
    for (int step = 0; step < 200 && g_failures < 5 && !actors.empty(); ++step) pass();
    // With nothing changing any more, the list holds exactly the running actors.
    g_rng = nullptr;
    // One quiet pass starts the actors still waiting and lets the list settle before it is
    // counted.
    pass();
    size_t running = 0;
    for (const auto& h : actors)
        if (h->HasStarted() && h->IsRunning()) ++running;
    // Guards against an empty result: the equality below would prove little if hardly any actor
    // survived.
    EXPECT_GT(running, 5u);
    EXPECT_EQ(E().HookedCount(HookKind::PhysicsStep), running);
    // The vectors end with this function, while the engine lives on into the fixture's teardown.
    g_actors = nullptr;
    g_silent = nullptr;
}

}  // namespace
