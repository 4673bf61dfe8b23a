// The class name of a scene as the script's expect-scene command names it: the dynamic type, demangled,
// without namespaces ("HomeScene").
#pragma once

#include <string>

namespace engine {
class Node;
}

class SceneName {
public:
    // Empty for no scene.
    static std::string of(const engine::Node* scene);
    // "ns::Outer::HomeScene" -> "HomeScene"; template arguments are kept.
    static std::string unqualified(const std::string& demangled);
};
