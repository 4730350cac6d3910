/*
 * Converts text, computes, draws random values, and arranges scene objects on behalf of callers,
 * keeping no state of its own between calls. Comma-separated settings go through Split and
 * ParseFloat, and a failed parse logs an error and returns a fixed fallback instead of throwing.
 * Reading a field and copying fields both run the object's own Reflect into JSON, so they reach
 * just the fields that Reflect visits. The scene helpers work on raw pointers, and many of them
 * treat null as nothing to do.
 */
#include "core/Utility.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/ui/UIRect.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) parts.push_back(cur);
    // getline gives no empty last field, so it is added by hand: "1,2," becomes three parts and is
    // refused as a vector. An empty string gives no parts.
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

// True only when the whole text is one number, with blanks allowed around it: "1.5 " passes,
// "1.5x" does not. Text that is no number or is out of range makes stof throw, which also gives
// false. Since out may already be written on failure, callers must check the result first.
bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        while (used < s.size() && std::isspace(static_cast<unsigned char>(s[used]))) ++used;
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

Color Utility::HexToColor(std::string hex) {
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    // Reads two hex digits starting at `at` and scales them to 0..1: "80" gives 8 * 16 + 0 = 128,
    // then 128 / 255, about 0.502.
    auto byte = [&](int at, float& out) {
        unsigned value = 0;
        for (int i = 0; i < 2; ++i) {
            char c = hex[static_cast<size_t>(at + i)];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                                                               : -1;
            if (d < 0) return false;
            value = value * 16 + static_cast<unsigned>(d);
        }
        out = static_cast<float>(value) / 255.0f;
        return true;
    };
    Color c(0, 0, 0, 1);
    // The length is tested first because byte() indexes without a bounds check. A bad later digit
    // can leave c partly filled, so the failure path returns a fresh colour.
    if (hex.size() == 6 && byte(0, c.r) && byte(2, c.g) && byte(4, c.b)) return c;
    engine::Log::Error("Invalid hex color format");
    return Color(0, 0, 0, 1);
}

// ---------------------------------------------------------------- math

glm::vec3 Utility::MathRelate::Parabola(const glm::vec3& from, const glm::vec3& to, float height, float t) {
    // The added height is 4 * height * t * (1 - t): zero at both ends and equal to height at t =
    // 0.5. With height 2 and t = 0.25 it is 2 - 0.5 = 1.5. Only the mix below clamps t, so beyond
    // 1 the point stays over `to` while h keeps falling.
    float h = 4.0f * height * t - 4.0f * height * t * t;
    glm::vec3 mid = glm::mix(from, to, std::clamp(t, 0.0f, 1.0f));
    return glm::vec3(mid.x, mid.y + h, mid.z);
}

glm::vec3 Utility::MathRelate::GetBezierPoint(float t, const glm::vec3& start, const glm::vec3& center,
                                              const glm::vec3& end) {
    // Quadratic curve whose weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25. It passes
    // through start and end but is only pulled toward center. t is not clamped, so values outside
    // 0..1 extend the curve.
    float u = 1.0f - t;
    return u * u * start + 2.0f * t * u * center + t * t * end;
}

float Utility::MathRelate::GetDirectionAngle(const engine::SceneObject& target) {
    glm::vec3 euler = glm::degrees(glm::eulerAngles(target.Rotation()));
    // Adding 360 before fmod turns negative angles positive: -90 becomes 270.
    float angle = std::fmod(euler.z + 360.0f, 360.0f);
    // A negative x scale mirrors the object, so its facing is turned by half a circle: 45 becomes
    // 225 and 100 becomes -80. Mirrored results therefore lie from -90 up to 270, not 0 to 360.
    if (target.LossyScale().x < 0) angle = angle < 90.0f ? angle + 180.0f : angle - 180.0f;
    return angle;
}

float Utility::MathRelate::GetTargetDirectionAngle(const glm::vec3& source, const glm::vec3& target) {
    glm::vec3 d = target - source;
    // Coinciding points have no direction, and normalizing a zero vector would divide by zero.
    // Otherwise the angle is measured in the XY plane from the positive x axis, between -180 and
    // 180; a target straight up in y gives 90.
    if (glm::length(d) < 0.00001f) return 0.0f;
    d = glm::normalize(d);
    return glm::degrees(std::atan2(d.y, d.x));
}

glm::quat Utility::MathRelate::GetTargetDirection(const glm::vec3& source, const glm::vec3& target) {
    return glm::angleAxis(glm::radians(GetTargetDirectionAngle(source, target)), glm::vec3(0, 0, 1));
}

float Utility::MathRelate::ConvertRange(float rawMin, float rawMax, float newMin, float newMax, float value) {
    // min and max let the raw range run backwards. Mapping 0..10 to 100..200 turns 2.5 into 125;
    // with raw ends 10 and 0 the same value gives 175.
    value = std::clamp(value, std::min(rawMin, rawMax), std::max(rawMin, rawMax));
    // Equal raw ends would make the division below divide by zero.
    if (rawMax == rawMin) return newMin;
    return newMin + (value - rawMin) * (newMax - newMin) / (rawMax - rawMin);
}

int Utility::MathRelate::GetFloatDecimalCount(float number) {
    // The count comes from the text form, not the binary value, so it depends on how FormatGeneral
    // rounds; the text "1.25" counts 2.
    std::string text = engine::FormatGeneral(number);
    auto dot = text.find('.');
    if (dot == std::string::npos) return 0;
    return static_cast<int>(text.size() - dot - 1);
}

// ---------------------------------------------------------------- random

glm::vec3 Utility::RandomValue::GetRandomPositionInCircle(const glm::vec2& radiusRange) {
    // An offset around the origin in the XZ plane. The radius is drawn directly, without weighting
    // by area, and radiusRange holds its two limits.
    float r = engine::Random::Range(radiusRange.x, radiusRange.y);
    float a = glm::radians(engine::Random::Range(0.0f, 360.0f));
    return glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
}

glm::vec3 Utility::RandomValue::GenerateRandomPosition(float minX, float maxX, float minY, float maxY, float minZ,
                                                       float maxZ) {
    // Drawn in separate statements because C++ leaves the evaluation order of function arguments
    // open; this way x, y and z take their draws in a fixed order.
    float x = engine::Random::Range(minX, maxX);
    float y = engine::Random::Range(minY, maxY);
    float z = engine::Random::Range(minZ, maxZ);
    return glm::vec3(x, y, z);
}

glm::vec3 Utility::RandomValue::RotateY(const glm::vec3& currentRotate) {
    return glm::vec3(currentRotate.x, static_cast<float>(engine::Random::Range(-360, 360)), currentRotate.z);
}

glm::vec3 Utility::RandomValue::PositionXZ(const engine::SceneObject& target, float radius) {
    glm::vec3 p = target.Position();
    // x and z shift independently, so the area is a square, not a circle: a corner lies about 1.41
    // times radius away. y is kept.
    p.x += engine::Random::Range(-radius, radius);
    p.z += engine::Random::Range(-radius, radius);
    return p;
}

// ---------------------------------------------------------------- configuration strings

int Utility::ConfigRelate::GetWeightByRateArray(const std::vector<float>& rateArray) {
    // Each rate takes its share off the draw, and the entry that brings it to zero or below wins.
    // With rates 0.2, 0.3, 0.5 and a draw of 0.4, the remainder goes 0.2, then -0.1, so index 1 is
    // chosen.
    float r = engine::Random::Range(0.0f, 1.0f);
    for (size_t i = 0; i < rateArray.size(); ++i) {
        r -= rateArray[i];
        if (r <= 0.0f) return static_cast<int>(i);
    }
    // Reached when the rates sum to less than the draw, so the last entry also takes the missing
    // share. An empty array gives -1, which callers must not use as an index.
    return static_cast<int>(rateArray.size()) - 1;
}

Color Utility::ConfigRelate::ConvertString2Color(const std::string& colorString) {
    auto parts = Split(colorString, ',');
    float r, g, b;
    // Channels are written as 0..255 and are not range-checked: "255,128,0" gives 1, about 0.502
    // and 0, while 510 would give 2.
    if (parts.size() == 3 && ParseFloat(parts[0], r) && ParseFloat(parts[1], g) && ParseFloat(parts[2], b))
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    engine::Log::Error("转换字符串： " + colorString + " 成颜色失败");
    return Color(1, 0, 1, 1);
}

glm::vec2 Utility::ConfigRelate::ConvertString2Vector2(const std::string& colorString) {
    auto parts = Split(colorString, ',');
    float x, y;
    if (parts.size() == 2 && ParseFloat(parts[0], x) && ParseFloat(parts[1], y)) return glm::vec2(x, y);
    engine::Log::Error("转换字符串： " + colorString + " 成Vector2失败");
    return glm::vec2(0.0f);
}

std::string Utility::RichString::GetColorString(const std::string& s, const std::string& color) {
    return fmt::format("<color={0}>{1}</color>", color, s);
}

// ---------------------------------------------------------------- text

std::string Utility::StringRelate::FormatSize(long long size) {
    // Negative sizes also end here and print as bytes. The units step by 1024, so 1536 becomes 1.5
    // KB.
    if (size < 1024) return std::to_string(size) + " B";
    const float f = static_cast<float>(size);
    if (size < (1LL << 20)) return engine::FormatFixed(f / 1024.0f, 2) + " KB";
    if (size < (1LL << 30)) return engine::FormatFixed(f / 1048576.0f, 2) + " MB";
    return engine::FormatFixed(f / 1073741824.0f, 2) + " GB";
}

std::string Utility::StringRelate::RemoveDotAndFollowingCharacters(const std::string& str) {
    // Cuts at the first dot, not the last: "a.b.c" gives "a", and a name that starts with a dot
    // gives an empty string.
    auto dot = str.find('.');
    return dot == std::string::npos ? str : str.substr(0, dot);
}

glm::vec2 Utility::CameraRelate::GetScreenBounds() {
    glm::ivec2 size = engine::Engine::Current().ScreenSize();
    // One unit here is 100 pixels, so a screen of 1920 by 1080 gives 19.2 by 10.8.
    return glm::vec2(static_cast<float>(size.x) / 100.0f, static_cast<float>(size.y) / 100.0f);
}

// ---------------------------------------------------------------- assets

void Utility::AssetRelate::LogMissing(const std::string& name) {
    engine::Log::Error("Resources.Load [ " + name + " ] is Null !!");
}

void Utility::AssetRelate::LoadFile(const std::string& path) {
    if (path.find("..") != std::string::npos) return;  // packaged assets only
    std::ifstream in(engine::Engine::Current().GetAssets().Root() / path);
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) engine::Log::Info(line);
}

// ---------------------------------------------------------------- reflection

namespace {

void RequireArgs(const void* src, const std::string& propName) {
    if (src == nullptr) throw std::invalid_argument("Value cannot be null. (Parameter 'src')");
    if (propName.empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'propName')");
}

template <class Source>
std::optional<engine::Json> StoredField(Source* src, const std::string& propName) {
    // Checked before src is dereferenced below.
    RequireArgs(src, propName);
    engine::Json j = engine::Json::object();
    engine::FieldContext ctx;
    engine::Fields f(engine::Fields::Mode::Write, j, ctx);
    // Every call writes out all the reflected fields of the source and then picks one, so the cost
    // grows with the whole object, not with the field asked for.
    src->Reflect(f);
    return engine::FindFieldPath(j, propName);
}

}  // namespace

std::optional<engine::Json> Utility::ReflectionRelate::GetFieldValue(engine::Component* src, const std::string& propName) {
    return StoredField(src, propName);
}

std::optional<engine::Json> Utility::ReflectionRelate::GetFieldValue(engine::DataAsset* src, const std::string& propName) {
    return StoredField(src, propName);
}

// ---------------------------------------------------------------- scene objects

namespace {

// A new child at the parent's origin, unrotated, unscaled, on the parent's layer; a UI rectangle at its
// anchors, with zero offsets when it stretches on both axes.
void PlaceUnder(engine::SceneObject* o, engine::SceneObject* parent) {
    o->localPosition = glm::vec3(0.0f);
    o->localRotation = glm::quat(1, 0, 0, 0);
    o->localScale = glm::vec3(1.0f);
    if (auto* rect = o->Get<engine::UIRect>()) {
        rect->position = glm::vec2(0.0f);
        if (rect->anchorMin.x != rect->anchorMax.x && rect->anchorMin.y != rect->anchorMax.y) rect->size = glm::vec2(0.0f);
    }
    o->SetLayer(parent->Layer());
}

void DetachAndDestroyChildren(engine::SceneObject* obj, bool now) {
    if (obj == nullptr) return;
    engine::Engine& e = engine::Engine::Current();
    // Runs backwards because each detach shortens the child list; the lower indexes still to be
    // visited stay valid.
    for (int i = obj->ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject* child = obj->Child(i);
        child->SetParent(nullptr, true);
        if (now)
            e.Destroy(child);
        else
            e.DestroyAtEndOfFrame(child);
    }
}

}  // namespace

void Utility::SceneObjectRelate::ClearChildrenImmediate(engine::SceneObject* Obj) { DetachAndDestroyChildren(Obj, true); }

void Utility::SceneObjectRelate::ClearChildren(engine::SceneObject* Obj) { DetachAndDestroyChildren(Obj, false); }

void Utility::SceneObjectRelate::SetParent(engine::SceneObject* tran, engine::SceneObject* parent, bool resetTransform) {
    if (tran == nullptr) return;
    // A parent that is no longer alive counts as none, so the object is detached instead of being
    // attached to it.
    if (parent != nullptr && !parent->IsAlive()) parent = nullptr;
    if (tran->Parent() != parent) tran->SetParent(parent, true);
    if (resetTransform) ResetTransform(tran);
}

void Utility::SceneObjectRelate::ResetTransform(engine::SceneObject* tran) {
    if (tran == nullptr) return;
    if (auto* rect = tran->Get<engine::UIRect>()) {
        // Anchored position and both offsets zero: the rectangle spans exactly its anchors.
        rect->position = glm::vec2(0.0f);
        rect->size = glm::vec2(0.0f);
    }
    tran->localPosition = glm::vec3(0.0f);
    tran->localRotation = glm::quat(1, 0, 0, 0);
    tran->localScale = glm::vec3(1.0f);
}

engine::SceneObject* Utility::SceneObjectRelate::InstantiateSceneObject(engine::SceneObject* parent,
                                                                       const std::string& name) {
    engine::SceneObject* o = engine::Engine::Current().CreateObject(name, parent);
    if (parent != nullptr) PlaceUnder(o, parent);
    return o;
}

engine::SceneObject* Utility::SceneObjectRelate::InstantiateSceneObject(engine::SceneObject* parent,
                                                                       const engine::Template& tmpl) {
    engine::SceneObject* o = engine::Engine::Current().Instantiate(tmpl, nullptr);
    if (o == nullptr || parent == nullptr) return o;
    // The copy is made without a parent and attached afterwards; PlaceUnder then replaces the
    // position, rotation, scale and layer that the template gave its root.
    o->SetParent(parent, false);
    PlaceUnder(o, parent);
    return o;
}

engine::SceneObject* Utility::SceneObjectRelate::SearchChild(engine::SceneObject* target, const std::string& name) {
    if (target == nullptr) return nullptr;
    // The target itself can match. The search is depth first, so a match deep under the first
    // child wins over a later direct child.
    if (target->Name() == name) return target;
    for (engine::SceneObject* c : target->Children())
        if (engine::SceneObject* found = SearchChild(c, name)) return found;
    return nullptr;
}

std::vector<engine::SceneObject*> Utility::SceneObjectRelate::SearchChildsPartName(engine::SceneObject* target,
                                                                                  const std::string& name) {
    std::vector<engine::SceneObject*> out;
    if (target == nullptr) return out;
    // Looks at direct children only, unlike SearchChild. An empty name is contained in every name
    // and so returns them all.
    for (engine::SceneObject* c : target->Children())
        if (c->Name().find(name) != std::string::npos) out.push_back(c);
    return out;
}

bool Utility::SceneObjectRelate::CompareSceneObject(const engine::SceneObject* A, const engine::SceneObject* B) {
    // Two null pointers do not count as the same object.
    return A != nullptr && B != nullptr && A->InstanceId() == B->InstanceId();
}

void Utility::SceneObjectRelate::SetObjectArrayActive(const std::vector<engine::SceneObject*>& gos, bool isActive) {
    for (engine::SceneObject* o : gos)
        if (o) o->SetActive(isActive);
}

void Utility::SceneObjectRelate::SetObjectActiveToggle(engine::SceneObject* go) {
    if (go) go->SetActive(!go->IsActiveLocally());
}

engine::SceneObject* Utility::SceneObjectRelate::SetObjectArrayOneActive(const std::vector<engine::SceneObject*>& gos,
                                                                        int id, const SmallTabHandler& callback) {
    for (engine::SceneObject* o : gos)
        if (o) o->SetActive(false);
    // Runs while the whole array is switched off and before the chosen object is switched on, even
    // when id is out of range. In that case everything stays off and null is returned.
    if (callback) callback();
    if (id < 0 || id >= static_cast<int>(gos.size()) || gos[static_cast<size_t>(id)] == nullptr) return nullptr;
    gos[static_cast<size_t>(id)]->SetActive(true);
    return gos[static_cast<size_t>(id)];
}

void Utility::SceneObjectRelate::SortSceneObjectArray(std::vector<engine::SceneObject*>& gos) {
    // Names compare character by character, so "item10" comes before "item2". Equal names keep
    // their order. Entries must not be null, since Name() is called on each.
    std::stable_sort(gos.begin(), gos.end(), [](auto* a, auto* b) { return a->Name() < b->Name(); });
}

void Utility::SceneObjectRelate::SortHierarchyObjectChildByName(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    std::vector<engine::SceneObject*> children;
    // Detaches from the end so the remaining indexes hold. The list is thus collected in reverse,
    // and because the sort is stable, children with equal names are attached again in reverse
    // order.
    for (int i = parent->ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject* c = parent->Child(i);
        c->SetParent(nullptr, true);
        children.push_back(c);
    }
    SortSceneObjectArray(children);
    for (engine::SceneObject* c : children) c->SetParent(parent, true);
}

void Utility::SceneObjectRelate::SetLayerRecursively(engine::SceneObject* go, int layerNumber) {
    if (go == nullptr) return;
    go->SetLayer(layerNumber);
    for (engine::SceneObject* c : go->Children()) SetLayerRecursively(c, layerNumber);
}

void Utility::SceneObjectRelate::CopyFields(engine::Component& to, const engine::Component& from) {
    engine::Json j = engine::Json::object();
    engine::FieldContext ctx;
    // References are written by slot and generation, such as "#5:2", which tells apart objects
    // that share a name.
    ctx.describeObject = [](const engine::SceneObject* o) {
        return "#" + std::to_string(o->SlotIndex()) + ":" + std::to_string(o->Generation());
    };
    engine::Fields w(engine::Fields::Mode::Write, j, ctx);
    // Reflect serves reading and writing alike and is not const, hence the cast; in Write mode the
    // values go into j.
    const_cast<engine::Component&>(from).Reflect(w);
    engine::FieldContext readCtx;
    engine::Fields r(engine::Fields::Mode::Read, j, readCtx);
    to.Reflect(r);
}

// ---------------------------------------------------------------- timing

std::pair<long long, long long> PerformanceMonitorUtility::MeasureExecutionTimeWithDetails(
    const std::function<void()>& action) {
    // steady_clock never moves backwards, so a change of the system time cannot distort the
    // result.
    auto start = std::chrono::steady_clock::now();
    action();
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast to milliseconds cuts off the fraction: 1.9 ms gives 1 beside 1900000 nanoseconds.
    return {std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
            std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()};
}

long long PerformanceMonitorUtility::MeasureExecutionTime(const std::function<void()>& action) {
    return MeasureExecutionTimeWithDetails(action).first;
}
