/*
 * Turns a compiler's type name into the short name used as a registry key, working it out once per
 * type and then answering from a mutex-guarded cache.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

std::string TypeNameOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // __cxa_demangle returns a malloc'd buffer, or null on failure; name already holds its own
    // copy, so the buffer can go.
    std::free(demangled);
    // Engine kinds carry their namespace; the game's types live in none.
    for (const char* prefix : {"engine::", "(anonymous namespace)::"})
        for (size_t at; (at = name.find(prefix)) != std::string::npos;) name.erase(at, std::strlen(prefix));
    cache.emplace(type, name);
    return name;
}

}  // namespace engine
