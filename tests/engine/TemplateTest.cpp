/*
 * Checks how JSON files turn into live objects: templates, scenes, shared data assets and plain
 * records. The fixture writes small files to a temporary folder and then builds an engine on it,
 * so loading takes the real route from asset key to file to object. Widget, Inner and Palette name
 * their fields in Reflect, and the tests compare those fields, the references between objects and
 * the logged errors with the files' contents. The last test reads and writes a record without an
 * engine.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

class Palette : public DataAsset {
public:
    std::string label = "none";
    std::vector<float> weights;
    // The names given here are the keys in the JSON, so renaming one breaks the files that use it.
    void Reflect(Fields& f) override {
        f("label", label);
        f("weights", weights);
    }
    // Rejects a label that is present but empty, which reading alone would accept.
    void Validate(FieldContext& ctx) override {
        if (label.empty()) {
            // The stack tells Fail which field to name in its message. The pop keeps that name out
            // of later errors.
            ctx.stack.push_back("label");
            ctx.Fail("must not be empty");
            ctx.stack.pop_back();
        }
    }
};

// Has no base class: a Reflect method is enough for use as a field, as a list element or as a
// record of its own.
struct Inner {
    int count = 3;
    glm::vec3 offset{0.0f};
    void Reflect(Fields& f) {
        f("count", count);
        f("offset", offset);
    }
};

class Widget : public Component {
public:
    int hp = 10;
    float speed = 1.5f;
    bool flag = false;
    std::string title;
    Inner inner;
    std::vector<Inner> list;
    // In JSON, references to objects and to components on them are paths such as "Body/Button",
    // which can be resolved only once the objects exist.
    Handle<SceneObject> target;
    Handle<Widget> peer;
    std::shared_ptr<Palette> palette;
    // Records what OnCreate saw, to prove that fields were read first. It stays -1 if OnCreate
    // never ran, and is left out of Reflect because it isn't data.
    int createdWithHp = -1;
    bool peerSeenAtCreate = false;
    void Reflect(Fields& f) override {
        f("hp", hp);
        f("speed", speed);
        f("flag", flag);
        f("title", title);
        f("inner", inner);
        f("list", list);
        f("target", target);
        f("peer", peer);
        f("palette", palette);
    }
    void OnCreate() override {
        createdWithHp = hp;
        peerSeenAtCreate = !peer.IsNone();
    }
};

// Lets the "type" strings in the JSON find these classes.
ENGINE_REGISTER_COMPONENT(Widget);
ENGINE_REGISTER_DATA_ASSET(Palette);

class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() {
        // Several tests provoke errors on purpose. They stay off the console but still reach log_.
        Log::SetConsole(false);
        dir_.Write("Palettes/Warm.json", R"({"type": "Palette", "fields": {"label": "warm", "weights": [1, 2.5]}})");
        dir_.Write("Palettes/Empty.json", R"({"type": "Palette", "fields": {"label": ""}})");
        dir_.Write("Palettes/Broken.json", R"({"type": "Palette", "fields": {"label": )");
        dir_.Write("Palettes/WrongType.json", R"({"type": "Palette", "fields": {"weights": "heavy"}})");
        dir_.Write("Templates/Panel.json", R"({
            "name": "Panel", "tag": "UI",
            "components": [{"type": "Widget", "fields": {
                "hp": 42, "title": "面板", "inner": {"count": 7, "offset": [1, 2, 3]},
                "list": [{"count": 1}, {"count": 2}],
                "target": "Body/Button", "peer": "Body/Button", "palette": "Palettes/Warm"}}],
            "children": [{"name": "Body", "children": [
                {"name": "Button", "active": false, "components": [{"type": "Widget", "fields": {"hp": 1}}]}]}]
        })");
        // Root refers to Leaf, which is listed after it, so references can't be resolved object by
        // object while reading. Nested takes its content from the template but sets its own name
        // and active state.
        dir_.Write("Scenes/Menu.json", R"({"objects": [
            {"name": "Root", "components": [{"type": "Widget", "fields": {"target": "Other/Leaf"}}]},
            {"name": "Other", "children": [{"name": "Leaf"}]},
            {"name": "Nested", "template": "Templates/Panel", "active": false}
        ]})");
        engine_ = std::make_unique<Engine>(nullptr, dir_.Path());
    }
    ~TemplateTest() override {
        // The engine goes first, while the console is still off and the folder and the log capture
        // still exist.
        engine_.reset();
        Log::SetConsole(true);
    }
    TempDir dir_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(TemplateTest, InstantiateReadsFieldsResolvesReferencesThenCreates) {
    auto tmpl = engine_->GetAssets().Load<Template>("Templates/Panel");
    ASSERT_TRUE(tmpl);
    SceneObject* root = engine_->Instantiate(*tmpl);
    auto* w = root->Get<Widget>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(root->Tag(), "UI");
    EXPECT_EQ(w->hp, 42);
    EXPECT_EQ(w->createdWithHp, 42);
    // The peer sits on an object further down the tree, so the whole tree and its references must
    // be in place before OnCreate runs.
    EXPECT_TRUE(w->peerSeenAtCreate);
    EXPECT_FLOAT_EQ(w->speed, 1.5f);  // absent: constructor default
    EXPECT_EQ(w->title, "面板");
    EXPECT_EQ(w->inner.count, 7);
    EXPECT_EQ(w->inner.offset, glm::vec3(1, 2, 3));
    ASSERT_EQ(w->list.size(), 2u);
    EXPECT_EQ(w->list[1].count, 2);
    SceneObject* button = root->FindChild("Body/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsActiveInTree());
    EXPECT_EQ(w->target.Get(), button);
    EXPECT_EQ(w->peer.Get(), button->Get<Widget>());
    ASSERT_TRUE(w->palette);
    EXPECT_EQ(w->palette->label, "warm");
    EXPECT_EQ(w->palette->weights, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(TemplateTest, CopyOfLiveObjectRemapsInnerReferences) {
    auto tmpl = engine_->GetAssets().Load<Template>("Templates/Panel");
    SceneObject* root = engine_->Instantiate(*tmpl);
    // Differs from the template's 42, so a copy with 5 can only come from the live object.
    root->Get<Widget>()->hp = 5;
    SceneObject* copy = engine_->Instantiate(*root);
    auto* w = copy->Get<Widget>();
    EXPECT_EQ(w->hp, 5);
    // A reference inside the copied tree must point to the copy's own button, or a change made
    // through the copy would hit the original.
    EXPECT_EQ(w->target.Get(), copy->FindChild("Body/Button"));
    EXPECT_NE(w->target.Get(), root->FindChild("Body/Button"));
    EXPECT_EQ(w->palette, root->Get<Widget>()->palette);  // assets are shared, not copied
}

TEST_F(TemplateTest, BadDataAssetsNameFileAndField) {
    struct Case {
        const char* key;
        const char* expectInError;
    };
    const Case cases[] = {
        {"Palettes/Empty", "Palettes/Empty.json: field 'label': must not be empty"},
        {"Palettes/Broken", "Palettes/Broken.json: malformed JSON"},
        {"Palettes/WrongType", "Palettes/WrongType.json: field 'weights': expected a list"},
        {"Palettes/Missing", "Palettes/Missing.json: file not found"},
    };
    for (const auto& c : cases) {
        // Makes errors[0] belong to this case and not to an earlier one.
        log_.Clear();
        EXPECT_EQ(engine_->GetAssets().Load<Palette>(c.key), nullptr) << c.key;
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_FALSE(errors.empty()) << c.key;
        EXPECT_NE(errors[0].find(c.expectInError), std::string::npos) << errors[0];
    }
}

TEST_F(TemplateTest, SceneLoadReplacesObjectsButKeepsPersistentOnes) {
    SceneObject* kept = engine_->CreateObject("Kept");
    kept->KeepAcrossLoads();
    SceneObject* dropped = engine_->CreateObject("Dropped");
    // Handles, since the dropped object may be freed by the load and a raw pointer couldn't tell.
    Handle<SceneObject> hk(kept), hd(dropped);
    bool completed = false;
    auto load = engine_->Scenes().LoadAsync("Menu", [&] { completed = true; });
    // The load spans two frames: after the first it reports 0.5 and has not completed, and the
    // second finishes it and runs the callback.
    engine_->Frame(0.016f);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(load->progress, 0.5f);
    engine_->Frame(0.016f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(load->done);
    EXPECT_FALSE(hk.IsNone());
    EXPECT_TRUE(hd.IsNone());
    SceneObject* root = engine_->FindObject("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Get<Widget>()->target.Get(), engine_->FindObject("Leaf"));
    SceneObject* nested = engine_->FindObject("Nested");  // renamed by the scene
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->IsActiveLocally());  // the scene's override of the template
    EXPECT_EQ(nested->Get<Widget>()->hp, 42);
}

TEST_F(TemplateTest, MissingSceneFailsAndKeepsCurrentObjects) {
    SceneObject* a = engine_->CreateObject("A");
    Handle<SceneObject> h(a);
    // The failure must show before the current objects are cleared, so A survives and an error is
    // logged.
    EXPECT_FALSE(engine_->Scenes().LoadNow("Nope"));
    EXPECT_FALSE(h.IsNone());
    EXPECT_FALSE(log_.Texts(LogLevel::Error).empty());
}

TEST(FieldsTest, RecordRoundTripAndLookupByName) {
    Inner in;
    in.count = 9;
    in.offset = {0.5f, -1, 2};
    Json j = WriteRecord(in);
    EXPECT_EQ(j["count"], 9);
    Inner back;
    FieldContext ctx;
    ASSERT_TRUE(ReadRecord(j, back, ctx));
    EXPECT_EQ(back.count, 9);
    EXPECT_EQ(back.offset, in.offset);
    // The vector is written as a list, so index 0 is x. 0.5 has an exact float form, which makes
    // the plain comparison valid.
    EXPECT_EQ(GetFieldValue(in, "offset")->at(0), 0.5f);
    // An unknown name gives no value rather than a null JSON value.
    EXPECT_FALSE(GetFieldValue(in, "missing").has_value());
}

}  // namespace
