#pragma once
// Small stateless helpers in groups named after their topic.
#include "engine/core/Engine.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using Color = glm::vec4;

struct Utility {
    // Six hexadecimal digits (after an optional "#"); anything else logs and gives opaque black.
    static Color HexToColor(std::string hex);

    // Same elements the same number of times, in any order.
    template <class T>
    static bool EqualList(const std::vector<T>* source, const std::vector<T>* target) {
        if (source == target) return source != nullptr;
        if (source == nullptr || target == nullptr || source->size() != target->size()) return false;
        return StatisticRepetition(*source) == StatisticRepetition(*target);
    }
    template <class K, class V>
    static bool EqualDictionary(const std::map<K, V>* source, const std::map<K, V>* target) {
        if (source == target) return source != nullptr;
        if (source == nullptr || target == nullptr || source->size() != target->size()) return false;
        for (const auto& [k, v] : *source) {
            auto it = target->find(k);
            if (it == target->end() || !(it->second == v)) return false;
        }
        return true;
    }
    template <class T>
    static std::map<T, int> StatisticRepetition(const std::vector<T>& source) {
        std::map<T, int> counts;
        for (const auto& e : source) counts[e] += 1;
        return counts;
    }

    struct MathRelate {
        static glm::vec3 Parabola(const glm::vec3& from, const glm::vec3& to, float height, float t);
        static glm::vec3 GetBezierPoint(float t, const glm::vec3& start, const glm::vec3& center, const glm::vec3& end);
        static float GetDirectionAngle(const engine::SceneObject& target);
        static float GetTargetDirectionAngle(const glm::vec3& source, const glm::vec3& target);
        static glm::quat GetTargetDirection(const glm::vec3& source, const glm::vec3& target);
        static float ConvertRange(float rawMin, float rawMax, float newMin, float newMax, float value);
        static int GetFloatDecimalCount(float number);
    };

    struct RandomValue {
        static glm::vec3 GetRandomPositionInCircle(const glm::vec2& radiusRange);
        static glm::vec3 GenerateRandomPosition(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);
        static glm::vec3 RotateY(const glm::vec3& currentRotate);
        static glm::vec3 PositionXZ(const engine::SceneObject& target, float radius);
    };

    struct ConfigRelate {
        static int GetWeightByRateArray(const std::vector<float>& rateArray);
        static Color ConvertString2Color(const std::string& colorString);
        static glm::vec2 ConvertString2Vector2(const std::string& colorString);
    };

    struct RichString {
        static std::string GetColorString(const std::string& s, const std::string& color);
    };

    struct StringRelate {
        static std::string FormatSize(long long size);
        static std::string RemoveDotAndFollowingCharacters(const std::string& str);
    };

    struct CameraRelate {
        static glm::vec2 GetScreenBounds();
    };

    struct AssetRelate {
        // The asset at that key, or none with "Resources.Load [ key ] is Null !!".
        template <class T>
        static std::shared_ptr<T> ResourcesLoadCheckNull(const std::string& name) {
            auto asset = engine::Engine::Current().GetAssets().Load<T>(name);
            if (!asset) LogMissing(name);
            return asset;
        }
        // Logs each line of a text asset; nothing when there is none.
        static void LoadFile(const std::string& path);
        static void LogMissing(const std::string& name);
    };

    struct ReflectionRelate {
        // The stored value at a dotted field path of a component or data asset; none when absent.
        // A missing source or path throws "Value cannot be null." naming it.
        static std::optional<engine::Json> GetFieldValue(engine::Component* src, const std::string& propName);
        static std::optional<engine::Json> GetFieldValue(engine::DataAsset* src, const std::string& propName);
        static std::optional<engine::Json> GetPropertyValue(engine::Component* src, const std::string& propName) {
            return GetFieldValue(src, propName);
        }
    };

    struct SceneObjectRelate {
        using SmallTabHandler = std::function<void()>;

        // Empties a parent at once: every child detached (last first), then destroyed now.
        static void ClearChildrenImmediate(engine::SceneObject* Obj);
        // The same, destroyed at the end of the frame; the parent reads no children at once.
        static void ClearChildren(engine::SceneObject* Obj);

        static void SetParent(engine::SceneObject* tran, engine::SceneObject* parent, bool resetTransform);
        static void ResetTransform(engine::SceneObject* tran);
        static engine::SceneObject* InstantiateSceneObject(engine::SceneObject* parent, const std::string& name);
        static engine::SceneObject* InstantiateSceneObject(engine::SceneObject* parent, const engine::Template& tmpl);
        static engine::SceneObject* SearchChild(engine::SceneObject* target, const std::string& name);
        static std::vector<engine::SceneObject*> SearchChildsPartName(engine::SceneObject* target, const std::string& name);
        static bool CompareSceneObject(const engine::SceneObject* A, const engine::SceneObject* B);
        static void SetObjectArrayActive(const std::vector<engine::SceneObject*>& gos, bool isActive);
        static void SetObjectActiveToggle(engine::SceneObject* go);
        static engine::SceneObject* SetObjectArrayOneActive(const std::vector<engine::SceneObject*>& gos, int id,
                                                            const SmallTabHandler& callback);
        static void SortSceneObjectArray(std::vector<engine::SceneObject*>& gos);
        static void SortHierarchyObjectChildByName(engine::SceneObject* parent);
        static void SetLayerRecursively(engine::SceneObject* go, int layerNumber);

        // Copies the stored fields of `other` into `comp` when both are of the same kind; none otherwise.
        template <class T>
        static T* GetCopyOf(T* comp, const T* other) {
            if (comp == nullptr || other == nullptr || typeid(*comp) != typeid(*other)) return nullptr;
            CopyFields(*comp, *other);
            return comp;
        }
        template <class T>
        static T* AddComponent(engine::SceneObject* go, const T* toAdd) {
            T* made = go->Add<T>();
            if (toAdd) GetCopyOf<T>(made, toAdd);
            return made;
        }
        template <class T>
        static T* GetOrAddComponent(engine::SceneObject* trans) {
            return trans->GetOrAdd<T>();
        }
        static void CopyFields(engine::Component& to, const engine::Component& from);
    };
};

// Times an action with a stopwatch.
struct PerformanceMonitorUtility {
    // Whole milliseconds and raw stopwatch ticks (nanoseconds). An error from the action passes through.
    static std::pair<long long, long long> MeasureExecutionTimeWithDetails(const std::function<void()>& action);
    static long long MeasureExecutionTime(const std::function<void()>& action);
};
