/*
 * Gets a scene's bare class name from its run-time type, falling back to the mangled name when
 * demangling fails.
 */
#include "platform/script/SceneName.h"

#include "engine/scene/Node.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::string SceneName::unqualified(const std::string& demangled) {
    size_t end = demangled.find('<');
    // Searching back from the first '<' skips colons inside template arguments: "ns::Box<a::B>"
    // gives "Box<a::B>".
    size_t colon = demangled.rfind("::", end);
    return colon == std::string::npos ? demangled : demangled.substr(colon + 2);
}

std::string SceneName::of(const engine::Node* scene) {
    if (!scene) return "";
    const char* mangled = typeid(*scene).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return unqualified(status == 0 && demangled ? demangled.get() : mangled);
}
