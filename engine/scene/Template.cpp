/*
 * Builds scene objects from JSON records and writes living objects back into such records. Build
 * and BuildScene grow the tree with BuildNode and then run the deferred references, once their
 * targets exist. Finish comes last: it logs the collected messages and creates the components
 * gathered in toCreate_. An included template gets a context of its own, so its reference paths
 * start at its own root. Describe goes the other way, and ResolvePath reads the paths that
 * IndexPath writes.
 */
#include "engine/scene/Template.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

#include <charconv>

namespace engine {

std::shared_ptr<Asset> Template::LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    auto j = ReadJsonFile(assets.PathOf(key, ".json"), ctx, assets.Root());
    if (!j) return nullptr;
    if (!j->is_object()) {
        ctx.Fail("a template is one object record");
        return nullptr;
    }
    return std::make_shared<Template>(std::move(*j));
}

namespace {

// "~0/2/1": child indices from the root (exact even with repeated names); "#slot:generation": an object
// outside the copied tree; anything else: names from the root.
SceneObject* ResolvePath(SceneObject* root, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
        uint32_t slot = 0, gen = 0;
        auto colon = path.find(':');
        if (colon == std::string::npos) return nullptr;
        std::from_chars(path.data() + 1, path.data() + colon, slot);
        std::from_chars(path.data() + colon + 1, path.data() + path.size(), gen);
        const ObjectSlot& s = ObjectSlots::Data()[slot];
        // For "#12:3" this looks in slot 12 and accepts its object only while the slot's
        // generation is still 3, so a stale reference gives null.
        return s.generation == gen ? dynamic_cast<SceneObject*>(s.object) : nullptr;
    }
    if (root == nullptr) return nullptr;
    if (path == ".") return root;
    if (path[0] == '~') {
        SceneObject* cur = root;
        size_t pos = 1;
        // Each round reads one number and leaves pos on the slash before the next. "~0/2/1" goes
        // to child 0, its child 2, then that one's child 1; "~" alone is the root.
        while (pos < path.size() && cur != nullptr) {
            if (path[pos] == '/') ++pos;
            int index = -1;
            auto [end, ec] = std::from_chars(path.data() + pos, path.data() + path.size(), index);
            if (ec != std::errc() || index < 0 || index >= cur->ChildCount()) return nullptr;
            cur = cur->Child(index);
            pos = static_cast<size_t>(end - path.data());
        }
        return cur;
    }
    return root->FindChild(path);
}

}  // namespace

void TemplateBuilder::ApplyCommon(const Json& spec, SceneObject* o, FieldContext& ctx) {
    // Reading never writes to the node; a copy would copy every child below it at every level.
    Fields f(Fields::Mode::Read, const_cast<Json&>(spec), ctx);
    // The locals start from the object's current values, so a value the read leaves untouched is
    // set back unchanged. This lets the same method fill a new object and lay overrides over a
    // built template.
    std::string name = o->Name(), tag = o->Tag();
    int layer = o->Layer();
    bool active = o->IsActiveLocally();
    f("name", name);
    f("tag", tag);
    f("layer", layer);
    f("active", active);
    f("position", o->localPosition);
    f("rotation", o->localRotation);
    f("scale", o->localScale);
    o->SetName(name);
    o->SetTag(tag);
    o->SetLayer(layer);
    o->SetActive(active);
}

// Builds one record and everything below it, returning null if the record itself can't be built.
// Components are only attached and queued here, not created. Both children and template includes
// add to depth, so a template that includes itself ends at kMaxDepth instead of recursing forever.
SceneObject* TemplateBuilder::BuildNode(const Json& spec, SceneObject* parent, FieldContext& ctx, int depth) {
    if (depth > kMaxDepth) {
        ctx.Fail("templates nest too deep (a template includes itself?)");
        return nullptr;
    }
    if (!spec.is_object()) {
        ctx.Fail("expected an object record");
        return nullptr;
    }
    if (auto t = spec.find("template"); t != spec.end()) {
        if (!t->is_string()) {
            ctx.Fail("field 'template': expected an asset key");
            return nullptr;
        }
        auto tmpl = std::dynamic_pointer_cast<Template>(
            LoadAssetForField(ctx, t->get<std::string>(), AssetLoaderOf<Template>()));
        if (!tmpl) return nullptr;
        auto inner = std::make_unique<FieldContext>();
        inner->file = engine_.GetAssets().PathOf(tmpl->Key(), ".json").generic_string();
        inner->assets = &engine_.GetAssets();
        // The raw pointer stays valid when nested includes make contexts_ grow, because the vector
        // holds the contexts by unique_ptr.
        FieldContext* innerCtx = inner.get();
        contexts_.push_back(std::move(inner));
        SceneObject* o = BuildNode(tmpl->Root(), parent, *innerCtx, depth + 1);
        if (o == nullptr) return nullptr;
        innerCtx->resolveObject = [o](const std::string& path) { return ResolvePath(o, path); };
        // Runs the template's own references now, against its own root o, before the outer context
        // resolves its references.
        Resolve(*innerCtx);
        ApplyCommon(spec, o, ctx);  // the including side's overrides
        return o;
    }

    SceneObject* o = engine_.CreateObject("", parent);
    // The name an object keeps when its record gives none.
    o->SetName("SceneObject");
    ApplyCommon(spec, o, ctx);
    // Pushed after ApplyCommon so the stack holds the name from the record. The code down to the
    // matching pop has no early return, which keeps the stack balanced.
    ctx.stack.push_back(o->Name());
    if (auto comps = spec.find("components"); comps != spec.end()) {
        if (!comps->is_array()) {
            ctx.Fail("field 'components': expected a list");
        } else {
            for (const auto& cspec : *comps) {
                std::string type = cspec.is_object() && cspec.contains("type") && cspec["type"].is_string()
                                       ? cspec["type"].get<std::string>()
                                       : std::string();
                auto made = TypeRegistry<Component>::Create(type);
                if (!made) {
                    ctx.Fail("unknown component kind '" + type + "'");
                    // An unknown kind is recorded and skipped; the other components and the
                    // children are still built.
                    continue;
                }
                Component* c = o->AddDeferred(std::move(made));
                ctx.stack.push_back(type);
                if (auto fj = cspec.find("fields"); fj != cspec.end()) {
                    // Reading never writes to the node: no copy of the stored fields.
                    Fields f(Fields::Mode::Read, const_cast<Json&>(*fj), ctx);
                    c->Reflect(f);
                    f.WarnUnknown();
                }
                ctx.stack.pop_back();
                // Creation waits for Finish, so OnCreate runs with the fields read and the
                // references resolved. Components are queued before the children are built, which
                // puts a parent's ahead of its children's.
                toCreate_.push_back(c);
            }
        }
    }
    if (auto children = spec.find("children"); children != spec.end()) {
        if (!children->is_array()) {
            ctx.Fail("field 'children': expected a list");
        } else {
            for (const auto& cs : *children) BuildNode(cs, o, ctx, depth + 1);
        }
    }
    ctx.stack.pop_back();
    return o;
}

void TemplateBuilder::Resolve(FieldContext& ctx) {
    // Moved out before running, so an action that defers another one does not change the list
    // being walked.
    auto pending = std::move(ctx.deferred);
    ctx.deferred.clear();
    for (auto& d : pending) d();
}

SceneObject* TemplateBuilder::Build(const Json& spec, SceneObject* parent, const std::string& file) {
    auto ctx = std::make_unique<FieldContext>();
    ctx->file = file;
    ctx->assets = &engine_.GetAssets();
    FieldContext* c = ctx.get();
    contexts_.push_back(std::move(ctx));
    SceneObject* root = BuildNode(spec, parent, *c, 0);
    // Can be set only now, since the root did not exist while the records were read. References
    // met on the way waited in ctx.deferred.
    c->resolveObject = [root](const std::string& path) { return ResolvePath(root, path); };
    Resolve(*c);
    return root;
}

std::vector<SceneObject*> TemplateBuilder::BuildScene(const Json& objects, const std::string& file, int sceneId) {
    auto ctx = std::make_unique<FieldContext>();
    ctx->file = file;
    ctx->assets = &engine_.GetAssets();
    FieldContext* c = ctx.get();
    contexts_.push_back(std::move(ctx));
    std::vector<SceneObject*> roots;
    if (!objects.is_array()) {
        c->Fail("field 'objects': expected a list");
        return roots;
    }
    for (const auto& spec : objects)
        if (SceneObject* o = BuildNode(spec, nullptr, *c, 0)) roots.push_back(o);
    // A scene has several roots, so the first part of the path picks one by name: "Door/Handle"
    // finds the first root named Door and looks up "Handle" below it. The roots are captured by
    // copy because the resolver stays in the context after this method returns.
    c->resolveObject = [roots](const std::string& path) -> SceneObject* {
        // A slot reference needs no root, so it is handled before any name is compared.
        if (!path.empty() && path[0] == '#') return ResolvePath(nullptr, path);
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (SceneObject* r : roots)
            if (r->Name() == first) return slash == std::string::npos ? r : r->FindChild(path.substr(slash + 1));
        return nullptr;
    };
    Resolve(*c);
    return roots;
}

// Logs what all contexts collected, then creates the queued components in build order. Errors make
// the result false but do not stop the creation of what was built.
bool TemplateBuilder::Finish() {
    for (auto& ctx : contexts_) {
        for (auto& w : ctx->warnings) Log::Warning(w);
        for (auto& e : ctx->errors) Log::Error(e);
        if (!ctx->Ok()) ok_ = false;
    }
    contexts_.clear();
    // Emptied before any creation, so the member holds no stale entries while components are being
    // created.
    auto list = std::move(toCreate_);
    toCreate_.clear();
    for (Component* c : list)
        if (c->IsAlive()) engine_.Create(c);
    return ok_;
}

namespace {

std::string IndexPath(const SceneObject* root, const SceneObject* target) {
    if (target == root) return ".";
    std::vector<int> indices;
    // Collects sibling indices from the target upwards, then writes them in reverse: 1, 2, 0
    // becomes "~0/2/1". If the walk passes the top without meeting root, the target lies outside
    // the copied tree and gets the slot form below.
    for (const SceneObject* o = target; o != nullptr; o = o->Parent()) {
        if (o == root) {
            std::string out = "~";
            for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
                if (out.size() > 1) out += '/';
                out += std::to_string(*it);
            }
            return out;
        }
        indices.push_back(o->SiblingIndex());
    }
    return "#" + std::to_string(target->SlotIndex()) + ":" + std::to_string(target->Generation());
}

// Writes the record layout that BuildNode reads. Once a branch passes kMaxDepth, tooDeep is set
// for the whole walk and no further children are described.
Json DescribeNode(const SceneObject& o, FieldContext& ctx, int depth, bool& tooDeep) {
    if (depth > TemplateBuilder::kMaxDepth) {
        tooDeep = true;
        return Json::object();
    }
    Json spec = Json::object();
    spec["name"] = o.Name();
    spec["tag"] = o.Tag();
    spec["layer"] = o.Layer();
    spec["active"] = o.IsActiveLocally();
    Fields::Write(spec["position"], o.localPosition, ctx);
    Fields::Write(spec["rotation"], o.localRotation, ctx);
    Fields::Write(spec["scale"], o.localScale, ctx);
    Json comps = Json::array();
    for (const auto& c : o.Components()) {
        if (!c->IsAlive()) continue;
        Json cj = Json::object();
        // BuildNode looks this name up in the TypeRegistry to make the component again.
        cj["type"] = c->TypeName();
        Json fields = Json::object();
        Fields f(Fields::Mode::Write, fields, ctx);
        c->Reflect(f);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    spec["components"] = std::move(comps);
    Json children = Json::array();
    for (const SceneObject* child : o.Children())
        if (child->IsAlive() && !tooDeep) children.push_back(DescribeNode(*child, ctx, depth + 1, tooDeep));
    spec["children"] = std::move(children);
    return spec;
}

}  // namespace

// Drops the error, so a caller that must know whether the tree was cut short needs the other
// overload.
Json TemplateBuilder::Describe(const SceneObject& root) {
    Json out;
    std::string error;
    Describe(root, out, error);
    return out;
}

// On false, out still holds the part described before the limit was reached and should not be used
// as a full copy.
bool TemplateBuilder::Describe(const SceneObject& root, Json& out, std::string& error) {
    FieldContext ctx;
    ctx.file = "(copy of " + root.Name() + ")";
    ctx.describeObject = [&root](const SceneObject* target) { return IndexPath(&root, target); };
    bool tooDeep = false;
    out = DescribeNode(root, ctx, 0, tooDeep);
    if (!tooDeep) return true;
    error = ctx.file + ": nests deeper than " + std::to_string(kMaxDepth) + " levels; not copied";
    return false;
}

}  // namespace engine
