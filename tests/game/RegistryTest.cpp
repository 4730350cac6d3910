/*
 * Checks how configs are registered under their keys and found again by key and kind. Tests fill
 * the plain list `localConfigs`, then `InitGroup` builds the keyed registry from it, and the
 * lookups in `GameConfigUtility` read that registry through the current `GameManager`. Changing
 * the list alone therefore has no effect until `InitGroup` runs again.
 */
#include "support/EngineFixture.h"

#include "GameConfig/GameConfigUtility.h"
#include "engine/core/Guid.h"
#include "game/GameManager.h"

using namespace engine;

namespace {

struct KindA : Config {};
struct KindA2 : KindA {};
struct KindB : Config {};

template <class T>
std::shared_ptr<T> Make(const std::string& uuid) {
    auto c = std::make_shared<T>();
    c->configUUID = uuid;
    return c;
}

class RegistryTest : public EngineTest {
protected:
    RegistryTest() {
        gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = std::make_shared<LocalConfigGroup>();
        GameManager::Instance();  // its one "using instance" line
        // Instance() above writes a log line, so the log is emptied after it; tests that count
        // lines start from zero.
        log_.Clear();
    }
    GameManager* gm;
};

TEST_F(RegistryTest, EmptyOrMissingRegistryAnswersNoneWithOneLogPerCall) {
    EXPECT_TRUE(GameConfigUtility::ConfisIsNull());
    EXPECT_EQ(GameConfigUtility::GetConfig<KindA>("x"), nullptr);
    EXPECT_FALSE(GameConfigUtility::GetAllConfig<KindA>().has_value());
    // One line from each of the three calls above. The count is taken before the reset below,
    // whose own check would add to it.
    EXPECT_EQ(log_.Count("物品配置表组为空"), 3);
    gm->localConfigGroup.reset();
    EXPECT_TRUE(GameConfigUtility::ConfisIsNull());
}

TEST_F(RegistryTest, LookupsByKeyAndKindInListOrder) {
    auto& list = gm->localConfigGroup->localConfigs;
    // The keys are deliberately unsorted and a KindB comes first, so neither sorting by key nor
    // ignoring the kind could give the expected zz, aa, mm.
    list = {Make<KindB>("b1"), Make<KindA>("zz"), Make<KindA2>("aa"), Make<KindA>("mm")};
    gm->localConfigGroup->InitGroup();
    EXPECT_FALSE(GameConfigUtility::ConfisIsNull());
    EXPECT_EQ(GameConfigUtility::GetConfig<KindA>("zz"), list[1]);
    EXPECT_EQ(GameConfigUtility::GetConfig<KindA>("aa"), list[2]);  // derived kinds count
    EXPECT_EQ(GameConfigUtility::GetConfig<KindA>("b1"), nullptr);  // wrong kind: none, no log
    EXPECT_EQ(log_.Lines().size(), 0u);
    // An unknown key throws, whereas a known key of another kind gives nullptr.
    EXPECT_THROW(GameConfigUtility::GetConfig<KindA>("not-registered"), std::out_of_range);
    auto all = GameConfigUtility::GetAllConfig<KindA>();
    ASSERT_TRUE(all.has_value());
    std::vector<std::string> keys;
    for (const auto& [k, v] : *all) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zz", "aa", "mm"}));  // designer's order, not key order
    // No entry has this kind. A filled registry then answers with an empty collection, not with
    // nullopt as an empty registry does.
    struct KindC : Config {};
    auto none = GameConfigUtility::GetAllConfig<KindC>();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(RegistryTest, DuplicateOrEmptyKeyStopsRegistrationThere) {
    auto& list = gm->localConfigGroup->localConfigs;
    // k1 and k2 go in, the second k1 throws, and k3 is never reached, which leaves two.
    list = {Make<KindA>("k1"), Make<KindB>("k2"), Make<KindA>("k1"), Make<KindA>("k3")};
    EXPECT_THROW(gm->localConfigGroup->InitGroup(), std::invalid_argument);
    EXPECT_EQ(gm->localConfigGroup->localConfigGroup.Count(), 2u);  // those before stay
    // k1 is accepted again because InitGroup starts from an empty registry; the null entry then
    // throws, leaving one.
    list = {Make<KindA>("k1"), nullptr};
    EXPECT_THROW(gm->localConfigGroup->InitGroup(), std::invalid_argument);
    EXPECT_EQ(gm->localConfigGroup->localConfigGroup.Count(), 1u);
}

TEST(ConfigKey, EnabledWithoutKeyGetsFreshGuidAndKeepsAGivenOne) {
    KindA fresh;
    fresh.OnEnabled();
    EXPECT_TRUE(IsGuid(fresh.configUUID));
    std::string first = fresh.configUUID;
    fresh.OnEnabled();
    EXPECT_EQ(fresh.configUUID, first);
    KindA given;
    given.configUUID = "d38617c7-0c58-4fe1-8c9e-1e9044c8c139";
    given.OnEnabled();
    EXPECT_EQ(given.configUUID, "d38617c7-0c58-4fe1-8c9e-1e9044c8c139");
}

// A hard failure inside a hook aborts that hook only; the engine logs it and the game goes on.
TEST_F(RegistryTest, UnregisteredKeyInAHookIsLoggedAndOthersRun) {
    gm->localConfigGroup->localConfigs = {Make<KindA>("k1")};
    gm->localConfigGroup->InitGroup();
    struct Looker : Component {
        int after = 0;
        void OnFrame() override {
            // This throws std::out_of_range, so the increment below is never reached and `after`
            // stays 0 over both frames.
            GameConfigUtility::GetConfig<KindA>("missing-key");
            ++after;
        }
    };
    struct Other : Component {
        int frames = 0;
        void OnFrame() override { ++frames; }
    };
    auto* looker = E().CreateObject("looker")->Add<Looker>();
    auto* other = E().CreateObject("other")->Add<Other>();
    Frames(2);
    EXPECT_EQ(looker->after, 0);
    EXPECT_EQ(other->frames, 2);
    auto errors = log_.Texts(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("missing-key"), std::string::npos);
}

}  // namespace
