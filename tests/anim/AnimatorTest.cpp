/*
 * Steps an animation state machine by hand-picked amounts of time and checks its state, the pose
 * it gives, the hooks and events it calls and the travel it hands on. The fixture puts a small rig
 * built in code among the assets, parses a controller from JSON and gives both to a fresh
 * character. Hooks and event receiver write into one global list, g_seen, which the tests also
 * clear in mid-run to look at a single stretch. Clip lengths, fades and steps are chosen together,
 * so changing one number moves what later expectations see. The last test runs the game's
 * controllers against their models instead.
 */
#include "support/EngineFixture.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateHook.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

#include <filesystem>

using namespace engine;

namespace {

// What the test hooks and event receivers saw, in order.
std::vector<std::string> g_seen;

class RecordingHook : public AnimatorStateHook {
public:
    void OnStateEnter(Animator&, const std::string& state) override { g_seen.push_back("enter " + state); }
    void OnStateExit(Animator&, const std::string& state) override { g_seen.push_back("exit " + state); }
};
// Controllers refer to a hook by this class name in a state's "hooks" list. A name that was not
// registered gives a warning and no error, as the end of BadControllersNameTheirFault shows.
ENGINE_REGISTER_STATE_HOOK(RecordingHook);

class Receiver : public Component {
public:
    void Strike() { g_seen.push_back("Strike"); }
    void Say(const std::string& text) { g_seen.push_back("Say " + text); }
};
// The "function" of a clip event is matched with these method names. The two cover both shapes,
// without an argument and with the event's "argument" string; "Nobody" in the controller below is
// deliberately left without a handler.
ENGINE_ANIMATION_EVENT(Receiver, Strike);
ENGINE_ANIMATION_EVENT(Receiver, Say);

// Times and values run in parallel, one value per time. A value is a vec4 whatever the path: a
// rotation fills it with a quaternion as x, y, z, w, a translation leaves w at 0.
AnimationClip::Channel Keys(int node, AnimationClip::Path path, std::vector<float> times, std::vector<glm::vec4> values) {
    AnimationClip::Channel c;
    c.node = node;
    c.path = path;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

// Written out by component because glm's quaternion constructor usually takes w first, while the
// channel holds w last.
glm::vec4 Yaw(float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

// A two-node model: Root (carried by Walk) and Body, whose yaw tells which clip posed it.
std::shared_ptr<ModelAsset> TestModel() {
    auto m = std::make_shared<ModelAsset>();
    // The same key the fixture passes to Put and Character passes to SetModel; the three have to
    // agree.
    m->SetKey("Models/Test/Rig");
    m->materials.push_back(std::make_shared<Material>());
    m->nodes.resize(2);
    m->nodes[0].name = "Root";
    // The link between the nodes is stored on both sides, as a child index here and as a parent
    // index on Body, so a new node needs both.
    m->nodes[0].children = {1};
    m->nodes[1].name = "Body";
    m->nodes[1].parent = 0;
    m->nodes[1].position = {0, 1, 0};
    m->roots = {0};
    auto clip = [&](const std::string& name, float length, float yaw) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        // Both keys hold the same yaw, so a clip's pose does not change with time. Any yaw between
        // two clips' values therefore comes from a fade: 45 degrees between Idle (0) and Attack
        // (90) means equal weights.
        c->channels.push_back(Keys(1, AnimationClip::Path::Rotation, {0, length}, {Yaw(yaw), Yaw(yaw)}));
        return c;
    };
    m->clips.push_back(clip("Idle", 1.0f, 0));
    auto walk = clip("Walk", 1.0f, 40);
    // The one channel on Root: 1.5 units along +z over the one-second loop. The root motion tests
    // take their distances from it, such as 2.5 s x 1.5 = 3.75.
    walk->channels.push_back(Keys(0, AnimationClip::Path::Translation, {0, 1}, {{0, 0, 0, 0}, {0, 0, 1.5f, 0}}));
    m->clips.push_back(walk);
    m->clips.push_back(clip("Attack", 0.5f, 90));
    m->clips.push_back(clip("Hit", 0.4f, -60));
    return m;
}

// Event times are seconds into the clip, while exitTime is a fraction of its length: 1.0 on Attack
// means 0.5 s, on Hit 0.4 s. Attack is the one transition with a fade; the others have duration 0
// and switch at once. Idle and Walk leave out "loop" and do loop.
const char* kController = R"({
  "parameters": [{"name": "Speed", "kind": "Float"}, {"name": "Moving", "kind": "Bool"},
                 {"name": "Attack", "kind": "Trigger"}, {"name": "Hit", "kind": "Trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "Idle", "hooks": ["RecordingHook"],
     "events": [{"time": 0.5, "function": "Say", "argument": "tick"}]},
    {"name": "Walk", "clip": "Walk", "hooks": ["RecordingHook"]},
    {"name": "Attack", "clip": "Attack", "loop": false, "hooks": ["RecordingHook"],
     "events": [{"time": 0.25, "function": "Strike"}, {"time": 0.3, "function": "Nobody"}]},
    {"name": "Hit", "clip": "Hit", "loop": false}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Moving", "mode": "If"}], "duration": 0},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Moving", "mode": "IfNot"}], "duration": 0},
    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"},
                                                   {"parameter": "Speed", "mode": "Less", "threshold": 0.5}],
     "duration": 0.2},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0},
    {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "If"}], "duration": 0},
    {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0}]})";

// Validation runs only on a record that was read without failure. The controller comes back even
// when either step found errors, so the caller has to look at ctx before using it.
std::shared_ptr<AnimatorController> Controller(const std::string& text, FieldContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    if (ReadRecord(Json::parse(text), *c, ctx)) c->Validate(ctx);
    return c;
}

// The hook calls among what was seen.
std::vector<std::string> Hooks() {
    // Leaves out what the receiver wrote, so an event such as Idle's "Say tick" falling into the
    // same stretch cannot upset a comparison of hook order.
    std::vector<std::string> out;
    for (const auto& s : g_seen)
        if (s.rfind("enter ", 0) == 0 || s.rfind("exit ", 0) == 0) out.push_back(s);
    return out;
}

class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() {
        // The list is global and outlives a test, so without this the hooks recorded by one test
        // would show up in the next.
        g_seen.clear();
        E().GetAssets().Put("Models/Test/Rig", TestModel());
        FieldContext ctx;
        controller_ = Controller(kController, ctx);
        // EXPECT and not ASSERT, since a googletest ASSERT returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(ctx.Ok()) << ctx.ErrorText();
        EXPECT_TRUE(ctx.warnings.empty());
    }
    // A character with the rig, the animator and an event receiver.
    Animator* Character() {
        // The model is set before the controller, because SetController enters the default state
        // at once, without waiting for an update. The receiver sits on the same object as the
        // animator, where the clip events look for their functions.
        SceneObject* o = E().CreateObject("Hero");
        o->Add<ModelInstance>()->SetModel("Models/Test/Rig");
        o->Add<Receiver>();
        auto* a = o->Add<Animator>();
        a->SetController(controller_);
        return a;
    }
    static float BodyYaw(Animator* a) {
        SceneObject* body = a->Owner()->Get<ModelInstance>()->FindNode("Body");
        // glm gives the angle without a sign and puts the direction into the axis: a yaw of -60
        // reads as 60 about -y, which the factor turns back into -60. Without rotation the angle
        // is 0, so the sign does not matter.
        return glm::degrees(glm::angle(body->localRotation)) * (glm::axis(body->localRotation).y < 0 ? -1.0f : 1.0f);
    }
    static void Step(Animator* a, float seconds, float dt = 1.0f / 60.0f) {
        // The small margin keeps rounding in t from adding one update too many: 0.35 s in steps of
        // 0.05 makes seven updates. A span that is no multiple of dt is rounded up to whole steps.
        for (float t = 0; t < seconds - 1e-5f; t += dt) a->Update(dt);
    }
    std::shared_ptr<AnimatorController> controller_;
};

}  // namespace

TEST_F(AnimatorTest, TriggersStartTransitionsOnceAndCrossFade) {
    Animator* a = Character();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->Update(0.1f);
    EXPECT_NEAR(BodyYaw(a), 0.0f, 0.01f);

    // Speed too high: the trigger waits, set, until every condition holds.
    a->SetFloat("Speed", 1.0f);
    a->SetTrigger("Attack");
    a->Update(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_TRUE(a->IsTriggerSet("Attack"));
    a->SetFloat("Speed", 0.0f);
    // This update starts the fade but adds nothing to it: after the next 0.1 s the body stands at
    // half of the 0.2 s fade, not at its end.
    a->Update(0.1f);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->NextStateName(), "Attack");
    EXPECT_FALSE(a->IsTriggerSet("Attack"));  // consumed by the transition it started

    // Half-way through the 0.2 s fade the body is half-way between the two poses.
    a->Update(0.1f);
    EXPECT_NEAR(BodyYaw(a), 45.0f, 0.5f);
    a->Update(0.1f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->CurrentStateName(), "Attack");
    EXPECT_NEAR(BodyYaw(a), 90.0f, 0.01f);

    // Exit time 1 of the 0.5 s clip returns to Idle without another press.
    Step(a, 0.35f, 0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->Update(0.05f);
    EXPECT_NEAR(BodyYaw(a), 0.0f, 0.01f);
}

TEST_F(AnimatorTest, BoolsSwitchBothWaysAndAnyStateInterrupts) {
    Animator* a = Character();
    a->SetBool("Moving", true);
    a->Update(0.02f);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    a->SetBool("Moving", false);
    a->Update(0.02f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetBool("Moving", true);
    a->Update(0.02f);
    // Walk has no transition of its own to Hit, so the one from "Any" has to take it. Unlike the
    // trigger, the bool Moving is not used up and stays true through the reaction.
    a->SetTrigger("Hit");
    a->Update(0.02f);
    EXPECT_EQ(a->CurrentStateName(), "Hit");
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    // Longer than the 0.4 s Hit clip by one step, which leaves room for the second hop from Idle
    // to Walk.
    Step(a, 0.45f, 0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Walk");  // Hit -> Idle at its end, Moving still holds -> Walk
}

// A reaction that only calm states take: the states that list "Hit" among their dropped triggers clear
// it while they play or are faded into, so a press made meanwhile neither cuts them nor waits to fire
// after them.
TEST_F(AnimatorTest, AStateDropsTheTriggersItListsWhileItPlays) {
    FieldContext ctx;
    auto calm = Controller(R"({
      "parameters": [{"name": "Attack", "kind": "Trigger"}, {"name": "Hit", "kind": "Trigger"}],
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "clip": "Idle"},
        {"name": "Attack", "clip": "Attack", "loop": false, "droppedTriggers": ["Hit"]},
        {"name": "Hit", "clip": "Hit", "loop": false, "droppedTriggers": ["Hit"]}],
      "transitions": [
        {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}], "duration": 0.2},
        {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0},
        {"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "If"}], "duration": 0},
        {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0}]})", ctx);
    ASSERT_TRUE(ctx.Ok()) << ctx.ErrorText();
    Animator* a = Character();
    // Replaces the fixture's controller, which Character has already started. In this one Hit can
    // be entered from Idle alone, so a Hit that interrupts the attack could not come from an "Any"
    // transition.
    a->SetController(calm);
    a->Update(0.02f);

    a->SetTrigger("Attack");
    a->Update(0.02f);
    ASSERT_EQ(a->NextStateName(), "Attack");
    a->SetTrigger("Hit");  // during the fade into the attack
    a->Update(0.02f);
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    EXPECT_EQ(a->NextStateName(), "Attack");
    // Brings the time since the fade began to 0.32 s: the 0.2 s fade is over, while the 0.5 s clip
    // still has some way to go.
    Step(a, 0.3f, 0.05f);
    ASSERT_EQ(a->CurrentStateName(), "Attack");
    a->SetTrigger("Hit");  // in the attack itself
    // Runs on to 0.82 s, well past the attack's end at 0.5 s. Had the trigger been kept, Idle
    // would have started the 0.4 s Hit soon after that end, and it would still be playing at the
    // check below.
    Step(a, 0.5f, 0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->Update(0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "a hit taken in the attack waited for its end";

    // Idle takes it; another one during the reaction is dropped, so it plays once.
    a->SetTrigger("Hit");
    a->Update(0.02f);
    ASSERT_EQ(a->CurrentStateName(), "Hit");
    Step(a, 0.2f, 0.05f);
    a->SetTrigger("Hit");
    // The reaction is 0.2 s old when the second trigger comes, and this takes it to 0.5 s, past
    // its end at 0.4 s. The extra 0.1 s afterwards gives Idle two more updates in which a leftover
    // trigger would start Hit again.
    Step(a, 0.3f, 0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    Step(a, 0.1f, 0.05f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FALSE(a->IsTriggerSet("Hit"));

    // A bool, or a name that is no parameter, cannot be dropped.
    for (const char* name : {"Moving", "Jump"}) {
        // "Moving" is declared but is a bool, "Jump" is not declared at all; both must end in the
        // same message.
        FieldContext bad;
        Controller(std::string(R"({"parameters": [{"name": "Moving", "kind": "Bool"}],
          "states": [{"name": "A", "clip": "Idle", "droppedTriggers": [")") + name + R"("]}]})", bad);
        EXPECT_FALSE(bad.Ok()) << name;
        EXPECT_NE(bad.ErrorText().find("is not a trigger"), std::string::npos) << bad.ErrorText();
    }
}

TEST_F(AnimatorTest, EventsFireAtClipTimesOnTheObjectsComponents) {
    Animator* a = Character();
    // Idle loops every second with "Say tick" at 0.5 s: it fires once per loop, on the crossing frame.
    Step(a, 0.45f, 0.05f);
    EXPECT_TRUE(std::find(g_seen.begin(), g_seen.end(), "Say tick") == g_seen.end());
    a->Update(0.05f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Say tick"), 1);
    // Goes from 0.5 s to 1.52 s, so the crossing at 1.5 s is passed by a full step and does not
    // hang on rounding.
    Step(a, 1.02f, 0.02f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Say tick"), 2);
    // A long frame that spans two loops fires both.
    a->Update(2.0f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Say tick"), 4);

    // The one-shot attack strikes once, at 0.25 s of its clip; an event nobody handles warns once.
    a->SetTrigger("Attack");
    // A zero-length update lets the transition start while the attack's clip stays at 0, so the
    // steps below can be read directly as clip time.
    a->Update(0.0f);  // starts the fade
    g_seen.clear();
    log_.Clear();
    Step(a, 0.2f, 0.05f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Strike"), 0);
    a->Update(0.05f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Strike"), 1);
    // Ends at 0.55 s, past the unhandled event at 0.3 s and past the clip's end, so a second
    // Strike or a second warning would have shown up by now.
    Step(a, 0.3f, 0.05f);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "Strike"), 1);
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log_.Texts(LogLevel::Warning)[0].find("'Nobody'"), std::string::npos);
}

TEST_F(AnimatorTest, HooksRunOnEntryAndExitAndAcrossControllerSwaps) {
    Animator* a = Character();
    // No update has run yet: giving the animator its controller was enough to enter the default
    // state.
    EXPECT_EQ(Hooks(), std::vector<std::string>{"enter Idle"});
    g_seen.clear();
    // Speed was not set and starts at 0, which meets the transition's other condition, Less than
    // 0.5.
    a->SetTrigger("Attack");
    a->Update(0.05f);
    // Entered when the fade starts, the old state left when it ends.
    EXPECT_EQ(Hooks(), std::vector<std::string>{"enter Attack"});
    Step(a, 0.2f, 0.05f);
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"enter Attack", "exit Idle"}));
    g_seen.clear();
    Step(a, 0.5f, 0.05f);
    // Attack to Idle has duration 0, and there the order turns round: the old state is left first,
    // then the new one entered. With a fade the two overlap, so the entry comes first.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"exit Attack", "enter Idle"}));

    // A swap leaves the current state and starts the new controller's default; shared floats stay.
    a->SetFloat("Speed", 0.3f);
    // Set but not yet taken by any update, so it is still pending when the controllers are
    // swapped. Both controllers declare Attack, yet the pending trigger is dropped while the float
    // of the same name in both is kept.
    a->SetTrigger("Attack");
    g_seen.clear();
    FieldContext ctx;
    // No "defaultState" is named, and the single state becomes the starting one.
    auto other = Controller(R"({"parameters": [{"name": "Speed", "kind": "Float"}, {"name": "Attack", "kind": "Trigger"}],
        "states": [{"name": "Walk", "clip": "Walk", "hooks": ["RecordingHook"]}]})", ctx);
    ASSERT_TRUE(ctx.Ok()) << ctx.ErrorText();
    a->SetController(other);
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"exit Idle", "enter Walk"}));
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.3f);
    EXPECT_FALSE(a->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, RootMotionCarriesTheBodyAndTheRootStaysPut) {
    Animator* a = Character();
    SceneObject* hero = a->Owner();
    hero->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing +x
    a->SetBool("Moving", true);
    // Switches to Walk without any time passing, so the distance measured below begins at zero.
    a->Update(0.0f);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    Step(a, 2.5f);
    // 1.5 units per one-second loop, along the character's facing, over loop wraps.
    EXPECT_NEAR(hero->Position().x, 3.75f, 0.01f);
    EXPECT_NEAR(hero->Position().z, 0.0f, 0.01f);
    // The travel is taken out of the root node once the object carries it; left in both, the body
    // would run ahead of its object and jump back at each loop.
    EXPECT_NEAR(glm::length(hero->Get<ModelInstance>()->FindNode("Root")->localPosition), 0.0f, 1e-5f);
    // The delta belongs to the last update alone: 1.5 units per second over 1/60 s is 0.025.
    EXPECT_NEAR(glm::length(a->RootDelta()), 1.5f / 60.0f, 1e-3f);

    // A receiver takes the travel instead: the animator no longer moves the object itself.
    glm::vec3 taken(0.0f);
    a->onRootMotion = [&](const glm::vec3& d, float) { taken += d; };
    const glm::vec3 before = hero->Position();
    Step(a, 1.0f);
    // The travel arrives already turned to the character's facing: the clip moves along z, but the
    // hero faces +x, so x is what grows.
    EXPECT_NEAR(taken.x, 1.5f, 0.01f);
    EXPECT_EQ(hero->Position(), before);
    // Standing still carries nothing.
    a->onRootMotion = nullptr;
    a->SetBool("Moving", false);
    a->Update(0.0f);
    Step(a, 1.0f);
    EXPECT_NEAR(hero->Position().x, before.x, 1e-4f);
}

TEST_F(AnimatorTest, RootMotionThroughTheCharacterMoverStopsAtAWall) {
    SceneObject* ground = E().CreateObject("Ground");
    // One unit thick and centred at -0.5, so its top is at y = 0, where the hero stands.
    ground->Add<BoxCollider>()->size = {40, 1, 40};
    ground->localPosition = {0, -0.5f, 0};
    SceneObject* wall = E().CreateObject("Wall");
    wall->Add<BoxCollider>()->size = {4, 4, 0.5f};
    wall->localPosition = {0, 2, 3};
    Animator* a = Character();
    SceneObject* hero = a->Owner();
    // Added after the animator was given its controller, and the travel still goes through it. Its
    // centre lies at half its height, which puts the feet at the object's origin.
    auto* mover = hero->Add<CharacterMover>();
    mover->radius = 0.3f;
    mover->height = 1.8f;
    mover->center = {0, 0.9f, 0};
    // Hands the positions just written to physics before the first move; the loop repeats it after
    // each update so the next step works with the hero's new place.
    Physics::SyncTransforms();
    a->SetBool("Moving", true);
    for (int i = 0; i < 240; ++i) {  // 4 s at 1.5 per second: 6 units asked for, the wall at 2.75
        a->Update(1.0f / 60.0f);
        Physics::SyncTransforms();
    }
    EXPECT_GT(hero->Position().z, 2.2f);
    // The wall's near face is at 3 - 0.25 = 2.75. With the mover's radius of 0.3 the centre should
    // stop near 2.45, and 0.05 is left as slack. The lower bound above proves that the hero really
    // walked there.
    EXPECT_LT(hero->Position().z, 2.75f - 0.3f + 0.05f);
    EXPECT_NEAR(hero->Position().y, 0.0f, 0.05f);
}

TEST_F(AnimatorTest, BadControllersNameTheirFault) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"states": [{"name": "A", "clip": "Idle"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "no state 'B'"},
        {R"({"parameters": [{"name": "Speed", "kind": "Float"}], "states": [{"name": "A", "clip": "Idle"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Speed", "mode": "If"}]}]})",
         "compared with Greater or Less"},
        {R"({"parameters": [{"name": "X", "kind": "Bool"}, {"name": "X", "kind": "Bool"}], "states": [{"name": "A", "clip": "Idle"}]})",
         "declared twice"},
        {R"({"parameters": [{"name": "X", "kind": "Number"}], "states": [{"name": "A", "clip": "Idle"}]})",
         "not Float, Bool or Trigger"},
        {R"({"states": [{"name": "A", "clip": "Idle"}], "transitions": [{"from": "Any", "to": "A"}]})",
         "needs a condition or an exit time"},
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}]})", "one clip or a blend"},
    };
    for (const auto& c : cases) {
        FieldContext ctx;
        // The returned controller is dropped, as the errors gathered in ctx are all that matters.
        // Only part of the message is compared, so its wording may change around that part.
        Controller(c.json, ctx);
        EXPECT_FALSE(ctx.Ok()) << c.json;
        EXPECT_NE(ctx.ErrorText().find(c.error), std::string::npos) << ctx.ErrorText();
    }
    FieldContext ctx;
    Controller(R"({"states": [{"name": "A", "clip": "Idle", "hooks": ["NotYetWritten"]}]})", ctx);
    EXPECT_TRUE(ctx.Ok());
    ASSERT_EQ(ctx.warnings.size(), 1u);
    EXPECT_NE(ctx.warnings[0].find("NotYetWritten"), std::string::npos);
}

TEST_F(AnimatorTest, UnknownParametersAreIgnoredWithOneWarning) {
    Animator* a = Character();
    log_.Clear();
    a->SetTrigger("Jump");
    a->SetTrigger("Jump");
    a->SetFloat("Speed", std::numeric_limits<float>::quiet_NaN());  // refused: would poison the blend
    // One warning for all three calls: the repeated "Jump" adds none, and neither does the refused
    // NaN, which leaves Speed at its starting 0.
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(a->IsTriggerSet("Attack"));
    EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
}

// The game's controllers against the models they animate: every clip they name exists, nothing warns
// but the state hooks the game registers with its player code.
TEST_F(EngineTest, GameControllersLoadAgainstTheirModels) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GAME_ASSET_DIR) / "Animations";
    int checked = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        // The file name without its extension completes the asset key. Whatever lies in this
        // folder has to load as a controller, or the test stops at the check below.
        const std::string stem = e.path().stem().string();
        auto controller = E().GetAssets().Load<AnimatorController>("Animations/" + stem);
        ASSERT_NE(controller, nullptr) << stem;
        std::vector<std::string> models;
        if (stem == "Monster") {
            for (const char* m : {"Boar", "Wolf", "Slime", "Spider", "Skeleton", "Golem", "Wraith", "YoungDragon"})
                models.push_back(std::string("Models/Entities/") + m);
        } else {
            models.push_back("Models/Characters/Player");
        }
        for (const auto& key : models) {
            SceneObject* o = E().CreateObject(stem);
            o->Add<ModelInstance>()->SetModel(key);
            auto* a = o->Add<Animator>();
            // Drops what loading the controller and the model has logged, so the failures below
            // come from binding the controller to this model and from its first update.
            log_.Clear();
            a->SetController(controller);
            a->Update(0.1f);
            for (const auto& w : log_.Texts(LogLevel::Warning)) ADD_FAILURE() << key << ": " << w;
            ++checked;
        }
    }
    // Keeps the test from passing on a nearly empty folder. Monster alone accounts for eight
    // checks, one per model.
    EXPECT_GE(checked, 20);
}
