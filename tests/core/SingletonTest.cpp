/*
 * Checks how a singleton type finds, creates and refuses its one instance. A call to Instance
 * takes an object already in the scene or else makes one that is kept across loads; once the base
 * end-of-life hook has run for a type, its later calls return null. That state is held per type,
 * so separate small types let one be destroyed while another is checked.
 */
#include "support/EngineFixture.h"

#include "core/SingletonObject.h"

using namespace engine;

namespace {

class Bare : public SingletonObject<Bare> {};
class Placed : public SingletonObject<Placed> {};
class AsksForItself : public SingletonObject<AsksForItself> {
public:
    AsksForItself* seen = nullptr;
    // Runs while the outer Instance call is still creating this object; the inner call has to
    // return the same object, not build a second.
    void OnCreate() override { seen = Instance(); }  // must not hang on its own lock
};
class OwnEnd : public SingletonObject<OwnEnd> {
public:
    void OnDestroyed() override {}  // replaces the base hook, so OwnEnd is never refused
};

// Compared character for character with the logged line, so spelling and spacing here must follow
// that line.
const std::string kDouble =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
    "might fix it.";

TEST_F(EngineTest, SingletonTable) {
    struct Case {
        const char* name;
        int placed;
        std::string firstLog;  // "" means nothing logged
        bool kept;
    };
    // Each case runs in a fresh engine so the per-type state starts clean.
    const Case cases[] = {
        {"none placed", 0, "", true},
        {"one placed", 1, "[Singleton] Using instance already created: Placed-0", true},
        {"two placed", 2, kDouble, false},
    };
    for (const auto& c : cases) {
        // Reset first: a plain assignment would build the new engine while the old one still
        // lives.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        // Cleared before the objects are placed, so the line counts below also show that placing
        // them logs nothing.
        log_.Clear();
        std::vector<Placed*> placed;
        for (int i = 0; i < c.placed; ++i)
            placed.push_back(E().CreateObject("Placed-" + std::to_string(i))->Add<Placed>());
        Placed* first = Placed::Instance();
        ASSERT_NE(first, nullptr) << c.name;
        auto lines = log_.Lines();
        if (c.firstLog.empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
            EXPECT_EQ(first->Owner()->Name(), "(singleton) Placed");
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_EQ(lines[0].text, c.firstLog) << c.name;
        }
        if (c.placed > 0) {
            // With two placed, the earlier one, Placed-0, is still returned, along with the error
            // line.
            EXPECT_EQ(first, placed[0]) << c.name;
        }
        EXPECT_EQ(first->Owner()->IsKeptAcrossLoads(), c.kept) << c.name;
        log_.Clear();
        EXPECT_EQ(Placed::Instance(), first) << c.name;  // second call: same, silent
        EXPECT_TRUE(log_.Lines().empty()) << c.name;
    }
}

TEST_F(EngineTest, DestroyedTypeIsRefusedForTheRestOfTheRun) {
    Bare* b = Bare::Instance();
    Placed* other = Placed::Instance();
    // No frame runs before the calls below, so the refusal must already hold when Destroy returns.
    E().Destroy(b->Owner());
    log_.Clear();
    EXPECT_EQ(Bare::Instance(), nullptr);
    EXPECT_EQ(Bare::Instance(), nullptr);
    EXPECT_EQ(log_.Count("[Singleton] Instance 'Bare' already destroyed on application quit. Won't create again - "
                         "returning null."),
              2);
    EXPECT_EQ(Placed::Instance(), other);  // other types unaffected
    // A second live Bare does not bring it back.
    E().CreateObject("again")->Add<Bare>();
    EXPECT_EQ(Bare::Instance(), nullptr);
}

TEST_F(EngineTest, OwnEndOfLifeHookIsNeverRefused) {
    OwnEnd* a = OwnEnd::Instance();
    E().Destroy(a->Owner());
    OwnEnd* b = OwnEnd::Instance();
    ASSERT_NE(b, nullptr);
    // Compared with an empty handle, so b has to count as a live object and not merely be a
    // non-null pointer.
    EXPECT_NE(Handle<OwnEnd>(b), Handle<OwnEnd>());
}

TEST_F(EngineTest, CreationThatAsksForItsOwnInstanceGetsIt) {
    AsksForItself* a = AsksForItself::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->seen, a);
    EXPECT_EQ(E().FindAll<AsksForItself>().size(), 1u);
    EXPECT_EQ(AsksForItself::Instance(), a);
}

}  // namespace
