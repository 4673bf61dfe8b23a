// Read access to environment variables, injectable so that folder and language lookups can be tested.
#pragma once

#include <functional>
#include <string>

class Environment {
public:
    using Lookup = std::function<std::string(const std::string& name)>;

    // The process environment; an unset variable reads as empty.
    static Lookup process();
};
