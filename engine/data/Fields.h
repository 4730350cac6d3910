#pragma once
// Fields by name: each component and record declares its stored fields once, in Reflect(Fields&).
// The same table reads templates and configuration assets, writes save records, copies components, and
// answers lookups of a field's value by name.
#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

class Assets;
class Asset;
class SceneObject;
class Component;

// Where reading or writing happens and what went wrong, so errors name the file and the field.
class FieldContext {
public:
    std::string file;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Assets* assets = nullptr;  // for asset references; none means the current engine's

    // Scene-object references are resolved after a whole template is built; the instantiator sets these.
    std::function<SceneObject*(const std::string& path)> resolveObject;
    std::function<std::string(const SceneObject* target)> describeObject;
    std::vector<std::function<void()>> deferred;

    std::string Path() const;
    void Fail(const std::string& message);
    void Warn(const std::string& message);
    bool Ok() const { return errors.empty(); }
    std::string ErrorText() const;  // all errors, one per line

    std::vector<std::string> stack;  // field path while reading

    // When set, fields a record does not declare are copied here at their path, so a later write can keep
    // them. Fields inside lists are not kept: list elements have no stable identity across a save.
    Json* keepUnknown = nullptr;
    // Field names while writing (literals), so a value that cannot be stored is named.
    std::vector<const char*> writing;
    void KeepUnknown(const std::string& name, const Json& value);
};

class Fields;

template <class T>
concept Reflectable = requires(T& t, Fields& f) { t.Reflect(f); };

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class V>
struct IsTextMap<std::map<std::string, V>> : std::true_type {};
template <class V>
struct IsTextMap<std::unordered_map<std::string, V>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Loads an asset by key for a field through the cache; errors go to ctx naming the field.
std::shared_ptr<Asset> LoadAssetForField(FieldContext& ctx, const std::string& key, AssetLoader load);
std::string AssetKeyOf(const Asset* asset);
SceneObject* ObjectOfComponent(const Component* c);
Component* FirstComponentWhere(SceneObject* o, bool (*match)(Component*));

class Fields {
public:
    // Release: lets go of every asset reference (the cache does this before dropping assets, so assets
    // referring to each other are freed).
    enum class Mode { Read, Write, Release };

    Fields(Mode mode, Json& node, FieldContext& ctx) : mode_(mode), node_(node), ctx_(ctx) {}

    bool Reading() const { return mode_ == Mode::Read; }
    bool Writing() const { return mode_ == Mode::Write; }
    FieldContext& Context() { return ctx_; }
    Json& Node() { return node_; }

    // `name` must outlive the read: field names are string literals.
    template <class T>
    void operator()(const char* name, T& value) {
        if (mode_ == Mode::Release) {
            Release(value);
        } else if (Reading()) {
            visited_.push_back(name);
            if (!node_.is_object()) return;
            auto it = node_.find(name);
            if (it == node_.end()) return;  // missing: the constructor's default stays
            ctx_.stack.emplace_back(name);
            Read(*it, value, ctx_);
            ctx_.stack.pop_back();
        } else {
            ctx_.writing.push_back(name);
            Write(node_[name], value, ctx_);
            ctx_.writing.pop_back();
        }
    }

    // After a record was read: warns about stored names the record does not declare (typos in data).
    void WarnUnknown() {
        if (!Reading() || !node_.is_object()) return;
        for (auto it = node_.begin(); it != node_.end(); ++it)
            if (std::none_of(visited_.begin(), visited_.end(), [&](const char* v) { return it.key() == v; })) {
                ctx_.Warn("unknown field '" + it.key() + "'");
                if (ctx_.keepUnknown) ctx_.KeepUnknown(it.key(), it.value());
            }
    }

    // ---- value conversion, also used for list elements ----
    template <class T>
    static void Read(const Json& j, T& v, FieldContext& ctx);
    template <class T>
    static void Write(Json& j, const T& v, FieldContext& ctx);
    template <class T>
    static void Release(T& v);

private:
    Mode mode_;
    Json& node_;
    FieldContext& ctx_;
    // Field names are literals and few per record: a list beats a tree of copied strings.
    std::vector<const char*> visited_;
};

// Reads a whole record from JSON; false (with ctx errors) when anything failed.
template <Reflectable T>
bool ReadRecord(const Json& j, T& record, FieldContext& ctx) {
    // Reading never changes the node, so it is read in place rather than copied (saves read large trees).
    Fields f(Fields::Mode::Read, const_cast<Json&>(j), ctx);
    record.Reflect(f);
    f.WarnUnknown();
    return ctx.Ok();
}

template <Reflectable T>
Json WriteRecord(const T& record, FieldContext& ctx) {
    Json j = Json::object();
    Fields f(Fields::Mode::Write, j, ctx);
    const_cast<T&>(record).Reflect(f);
    return j;
}

template <Reflectable T>
Json WriteRecord(const T& record) {
    FieldContext ctx;
    return WriteRecord(record, ctx);
}

// The stored value at a dotted field path ("a.b") of written fields; none when absent.
std::optional<Json> FindFieldPath(const Json& fields, const std::string& path);

// The value of a field by name, dots for nested records ("a.b"); none when absent.
template <Reflectable T>
std::optional<Json> GetFieldValue(const T& record, const std::string& path) {
    return FindFieldPath(WriteRecord(record), path);
}

namespace detail {
std::string JsonTypeName(const Json& j);
void TypeError(FieldContext& ctx, const std::string& expected, const Json& j);
bool ReadInt64(const Json& j, int64_t lo, uint64_t hi, int64_t& out, FieldContext& ctx);
void WriteFloat(Json& j, double v, FieldContext& ctx);

// Whole numbers of any width: out of the type's range is an error, never a wrap.
template <class I>
bool ReadInteger(const Json& j, I& v, FieldContext& ctx) {
    int64_t raw = 0;
    if (!ReadInt64(j, static_cast<int64_t>(std::numeric_limits<I>::min()),
                   static_cast<uint64_t>(std::numeric_limits<I>::max()), raw, ctx))
        return false;
    v = static_cast<I>(raw);
    return true;
}
// Unsigned 64-bit values beyond int64 are not stored by this game; ReadInt64 refuses them.

// Finite and within the type's range: infinity would be written back as null and lose the record.
template <class F>
bool ReadFloat(const Json& j, F& v, FieldContext& ctx) {
    if (!j.is_number()) {
        TypeError(ctx, "a number", j);
        return false;
    }
    double d = j.get<double>();
    if (!std::isfinite(d) || d > static_cast<double>(std::numeric_limits<F>::max()) ||
        d < -static_cast<double>(std::numeric_limits<F>::max())) {
        ctx.Fail("number out of range: " + j.dump());
        return false;
    }
    v = static_cast<F>(d);
    return true;
}
}  // namespace detail

template <class T>
void Fields::Read(const Json& j, T& v, FieldContext& ctx) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        if (!j.is_boolean()) return detail::TypeError(ctx, "a boolean", j);
        v = j.get<bool>();
    } else if constexpr (std::is_enum_v<U>) {
        using I = std::underlying_type_t<U>;
        I raw{};
        if (!detail::ReadInteger(j, raw, ctx)) return;
        if constexpr (requires(U e) { FieldEnumValid(e); }) {
            if (!FieldEnumValid(static_cast<U>(raw)))
                return ctx.Fail("no such choice: " + std::to_string(static_cast<int64_t>(raw)));
        }
        v = static_cast<U>(raw);
    } else if constexpr (std::is_integral_v<U>) {
        detail::ReadInteger(j, v, ctx);
    } else if constexpr (std::is_floating_point_v<U>) {
        detail::ReadFloat(j, v, ctx);
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (!j.is_string()) return detail::TypeError(ctx, "a text", j);
        v = j.get<std::string>();
    } else if constexpr (std::is_same_v<U, glm::vec2> || std::is_same_v<U, glm::vec3> ||
                         std::is_same_v<U, glm::vec4> || std::is_same_v<U, glm::ivec2> ||
                         std::is_same_v<U, glm::ivec3>) {
        constexpr int n = U::length();
        if (!j.is_array() || static_cast<int>(j.size()) != n)
            return detail::TypeError(ctx, "a list of " + std::to_string(n) + " numbers", j);
        U out = v;
        for (int i = 0; i < n; ++i) {
            ctx.stack.push_back("[" + std::to_string(i) + "]");
            bool ok;
            if constexpr (std::is_integral_v<typename U::value_type>)
                ok = detail::ReadInteger(j[i], out[i], ctx);
            else
                ok = detail::ReadFloat(j[i], out[i], ctx);
            ctx.stack.pop_back();
            if (!ok) return;
        }
        v = out;
    } else if constexpr (std::is_same_v<U, glm::quat>) {
        if (!j.is_array() || j.size() != 4) return detail::TypeError(ctx, "a quaternion [x, y, z, w]", j);
        float q[4];
        for (int i = 0; i < 4; ++i) {
            ctx.stack.push_back("[" + std::to_string(i) + "]");
            bool ok = detail::ReadFloat(j[i], q[i], ctx);
            ctx.stack.pop_back();
            if (!ok) return;
        }
        v = glm::quat(q[3], q[0], q[1], q[2]);
    } else if constexpr (IsVector<U>::value) {
        if (!j.is_array()) return detail::TypeError(ctx, "a list", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.stack.push_back("[" + std::to_string(i) + "]");
            Read(j[i], v[i], ctx);
            ctx.stack.pop_back();
        }
    } else if constexpr (IsTextMap<U>::value) {
        if (!j.is_object()) return detail::TypeError(ctx, "a map", j);
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.stack.push_back(it.key());
            Read(*it, v[it.key()], ctx);
            ctx.stack.pop_back();
        }
    } else if constexpr (IsHandle<U>::value) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.Reset();
            return;
        }
        if (!j.is_string()) return detail::TypeError(ctx, "an object path", j);
        std::string path = j.get<std::string>();
        std::string where = ctx.Path();
        U* target = &v;
        FieldContext* c = &ctx;
        ctx.deferred.push_back([c, target, path, where] {
            SceneObject* o = c->resolveObject ? c->resolveObject(path) : nullptr;
            if (o == nullptr) {
                c->errors.push_back(c->file + ": " + where + ": no object at '" + path + "'");
                return;
            }
            using Target = std::remove_pointer_t<decltype(target->Get())>;
            if constexpr (std::is_same_v<Target, SceneObject>) {
                *target = U(o);
            } else {
                auto* comp = dynamic_cast<Target*>(
                    FirstComponentWhere(o, [](Component* x) { return dynamic_cast<Target*>(x) != nullptr; }));
                if (comp == nullptr) {
                    c->errors.push_back(c->file + ": " + where + ": '" + path + "' has no such component");
                    return;
                }
                *target = U(comp);
            }
        });
    } else if constexpr (IsSharedPtr<U>::value) {
        using A = typename U::element_type;
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Asset, A>) {
            if (!j.is_string()) return detail::TypeError(ctx, "an asset key", j);
            auto loaded = LoadAssetForField(ctx, j.get<std::string>(), AssetLoaderOf<A>());
            v = std::dynamic_pointer_cast<A>(loaded);
            if (loaded && !v) ctx.Fail("asset '" + j.get<std::string>() + "' is of another kind");
        } else {
            static_assert(Reflectable<A>, "shared records must be reflectable");
            if (!v) v = std::make_shared<A>();
            Read(j, *v, ctx);
        }
    } else if constexpr (requires(U& u, const Json& jj, FieldContext& cc) { FieldRead(jj, u, cc); }) {
        FieldRead(j, v, ctx);  // a type's own stored form, found next to the type
    } else if constexpr (Reflectable<U>) {
        if (!j.is_object()) return detail::TypeError(ctx, "a record", j);
        Fields f(Mode::Read, const_cast<Json&>(j), ctx);  // read in place: reading never changes the node
        v.Reflect(f);
        f.WarnUnknown();
    } else {
        static_assert(sizeof(U) == 0, "this field type has no stored form");
    }
}

template <class T>
void Fields::Release(T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (IsSharedPtr<U>::value) {
        using A = typename U::element_type;
        if constexpr (std::is_base_of_v<Asset, A>) v.reset();
        else if constexpr (Reflectable<A>) {
            if (v) Release(*v);
        }
    } else if constexpr (IsVector<U>::value && !std::is_same_v<U, std::vector<bool>>) {
        for (auto& e : v) Release(e);
    } else if constexpr (IsTextMap<U>::value) {
        for (auto& [k, e] : v) Release(e);
    } else if constexpr (Reflectable<U>) {
        Json none;
        FieldContext ctx;
        Fields f(Mode::Release, none, ctx);
        v.Reflect(f);
    }
}

template <class T>
void Fields::Write(Json& j, const T& v, FieldContext& ctx) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_floating_point_v<U>) {
        detail::WriteFloat(j, static_cast<double>(v), ctx);
    } else if constexpr (std::is_same_v<U, bool> || std::is_integral_v<U> || std::is_same_v<U, std::string>) {
        j = v;
    } else if constexpr (std::is_enum_v<U>) {
        j = static_cast<int64_t>(v);
    } else if constexpr (std::is_same_v<U, glm::vec2> || std::is_same_v<U, glm::vec3> ||
                         std::is_same_v<U, glm::vec4> || std::is_same_v<U, glm::ivec2> ||
                         std::is_same_v<U, glm::ivec3>) {
        j = Json::array();
        for (int i = 0; i < U::length(); ++i) {
            Json e;
            Write(e, v[i], ctx);
            j.push_back(std::move(e));
        }
    } else if constexpr (std::is_same_v<U, glm::quat>) {
        j = Json::array();
        for (float c : {v.x, v.y, v.z, v.w}) {
            Json e;
            detail::WriteFloat(e, c, ctx);
            j.push_back(std::move(e));
        }
    } else if constexpr (IsVector<U>::value) {
        j = Json::array();
        for (const auto& e : v) {
            Json item;
            Write(item, e, ctx);
            j.push_back(std::move(item));
        }
    } else if constexpr (IsTextMap<U>::value) {
        j = Json::object();
        for (const auto& [k, e] : v) Write(j[k], e, ctx);
    } else if constexpr (IsHandle<U>::value) {
        auto* target = v.Get();
        if (target == nullptr) {
            j = nullptr;
            return;
        }
        const SceneObject* obj;
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(target)>, SceneObject>)
            obj = target;
        else
            obj = ObjectOfComponent(target);
        j = ctx.describeObject ? ctx.describeObject(obj) : std::string();
    } else if constexpr (IsSharedPtr<U>::value) {
        using A = typename U::element_type;
        if (!v) {
            j = nullptr;
        } else if constexpr (std::is_base_of_v<Asset, A>) {
            j = AssetKeyOf(v.get());
        } else {
            Write(j, *v, ctx);
        }
    } else if constexpr (requires(const U& u, Json& jj, FieldContext& cc) { FieldWrite(jj, u, cc); }) {
        FieldWrite(j, v, ctx);
    } else if constexpr (Reflectable<U>) {
        j = Json::object();
        Fields f(Mode::Write, j, ctx);
        const_cast<U&>(v).Reflect(f);
    } else {
        static_assert(sizeof(U) == 0, "this field type has no stored form");
    }
}

}  // namespace engine
