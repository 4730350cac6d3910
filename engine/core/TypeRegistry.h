#pragma once
// Factories by type name, filled by static registration in each .cpp, so templates and data files can name
// the component or asset kind they hold.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// The simple name of a type as the game writes it ("GameManager", "MainThreadDispatcher::MainThreadDispatcherBehaviour").
std::string TypeNameOf(const std::type_info& type);

template <class Base>
class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    static bool Register(const std::string& name, Factory factory) {
        Table()[name] = std::move(factory);
        return true;
    }
    static std::unique_ptr<Base> Create(const std::string& name) {
        auto it = Table().find(name);
        return it == Table().end() ? nullptr : it->second();
    }
    static bool Has(const std::string& name) { return Table().count(name) > 0; }

private:
    static std::map<std::string, Factory>& Table() {
        static std::map<std::string, Factory> table;
        return table;
    }
};

}  // namespace engine

#define ENGINE_REGISTER_TYPE_CAT2(a, b) a##b
#define ENGINE_REGISTER_TYPE_CAT(a, b) ENGINE_REGISTER_TYPE_CAT2(a, b)

// In a .cpp: makes the component constructible from templates under its simple name.
#define ENGINE_REGISTER_COMPONENT(T)                                                                    \
    static const bool ENGINE_REGISTER_TYPE_CAT(engine_component_registered_, __LINE__) =                 \
        ::engine::TypeRegistry<::engine::Component>::Register(::engine::TypeNameOf(typeid(T)),            \
                                                              [] { return std::make_unique<T>(); })

// In a .cpp: makes the data asset kind loadable from files naming it in "type".
#define ENGINE_REGISTER_DATA_ASSET(T)                                                                   \
    static const bool ENGINE_REGISTER_TYPE_CAT(engine_asset_registered_, __LINE__) =                     \
        ::engine::TypeRegistry<::engine::DataAsset>::Register(::engine::TypeNameOf(typeid(T)),            \
                                                              [] { return std::make_unique<T>(); })
