/*
 * Does the parts of field reading and writing that need no templates: error paths, range checks,
 * asset loading and lookups. The templates push a field's name before converting its value and pop
 * it afterwards; a failure here joins those names into a path and adds a message to the shared
 * context. Reading then goes on, so one pass can gather several errors.
 */
#include "engine/data/Fields.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

std::string FieldContext::Path() const {
    std::string out;
    for (const auto& s : stack) {
        // A list index attaches without a dot: items, [2], name becomes items[2].name.
        if (!out.empty() && s.front() != '[') out += '.';
        out += s;
    }
    for (const char* s : writing) {
        if (!out.empty()) out += '.';
        out += s;
    }
    return out;
}

void FieldContext::Fail(const std::string& message) {
    std::string where = Path();
    errors.push_back(file + ": " + (where.empty() ? "" : "field '" + where + "': ") + message);
}

void FieldContext::Warn(const std::string& message) {
    std::string where = Path();
    warnings.push_back(file + ": " + (where.empty() ? "" : where + ": ") + message);
}

void FieldContext::KeepUnknown(const std::string& name, const Json& value) {
    Json* at = keepUnknown;
    for (const auto& s : stack) {
        if (!s.empty() && s.front() == '[') return;
        // operator[] below leaves a new step null; this makes it an object so the next key can be
        // added, replacing any other value there.
        if (!at->is_object()) *at = Json::object();
        at = &(*at)[s];
    }
    if (!at->is_object()) *at = Json::object();
    (*at)[name] = value;
}

std::string FieldContext::ErrorText() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

namespace detail {

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "nothing";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "a record";
        case Json::value_t::number_float: return "a decimal number";
        default: return "a number";
    }
}

void TypeError(FieldContext& ctx, const std::string& expected, const Json& j) {
    ctx.Fail("expected " + expected + ", found " + JsonTypeName(j));
}

bool ReadInt64(const Json& j, int64_t lo, uint64_t hi, int64_t& out, FieldContext& ctx) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // The second test matters for uint64_t, whose hi exceeds the int64_t maximum: without it
        // the cast below would turn large values negative.
        if (u > hi || u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            ctx.Fail("whole number out of range: " + std::to_string(u));
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!j.is_number_integer()) {
        TypeError(ctx, "a whole number", j);
        return false;
    }
    int64_t s = j.get<int64_t>();
    // The sign test guards the cast: as unsigned, -1 would become 2^64 - 1 and exceed hi, yet
    // int8_t (lo -128, hi 127) must accept it.
    if (s < lo || (s >= 0 && static_cast<uint64_t>(s) > hi)) {
        ctx.Fail("whole number out of range: " + std::to_string(s));
        return false;
    }
    out = s;
    return true;
}

void WriteFloat(Json& j, double v, FieldContext& ctx) {
    if (!std::isfinite(v)) {
        // Stored as null it would make the whole record unreadable next time: refuse the write instead.
        ctx.Fail("not a finite number");
        // Writing goes on after this, so the caller must check Ok() before storing the record.
        j = nullptr;
        return;
    }
    j = v;
}

}  // namespace detail

std::shared_ptr<Asset> LoadAssetForField(FieldContext& ctx, const std::string& key, AssetLoader load) {
    Assets* assets = ctx.assets;
    if (assets == nullptr) {
        if (!Engine::HasCurrent()) {
            ctx.Fail("asset '" + key + "' needs an asset cache");
            return nullptr;
        }
        assets = &Engine::Current().GetAssets();
    }
    // Loading shares ctx and may change its file and path; restoring both makes the failure below,
    // and later ones, name the referring field.
    std::string file = ctx.file;
    auto stack = ctx.stack;
    auto asset = assets->LoadAny(key, load, ctx);
    ctx.file = file;
    ctx.stack = stack;
    if (!asset) ctx.Fail("asset '" + key + "' could not be loaded");
    return asset;
}

// For "a.b" the first pass steps into a and the second returns a copy of b; a key that itself
// contains a dot cannot be reached.
std::optional<Json> FindFieldPath(const Json& fields, const std::string& path) {
    const Json* cur = &fields;
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur->is_object()) return std::nullopt;
        auto it = cur->find(part);
        if (it == cur->end()) return std::nullopt;
        cur = &*it;
        if (dot == std::string::npos) return *cur;
        start = dot + 1;
    }
}

std::string AssetKeyOf(const Asset* asset) { return asset ? asset->Key() : std::string(); }

SceneObject* ObjectOfComponent(const Component* c) { return c ? c->Owner() : nullptr; }

// Takes the first live match in component order, or null when there is none; o itself must not be
// null.
Component* FirstComponentWhere(SceneObject* o, bool (*match)(Component*)) {
    for (const auto& c : o->Components())
        if (c->IsAlive() && match(c.get())) return c.get();
    return nullptr;
}

}  // namespace engine
