/*
 * Wraps getenv, whose null result must not reach the std::string constructor.
 */
#include "src/Environment.h"

#include <cstdlib>

Environment::Lookup Environment::process() {
    return [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return std::string(value ? value : "");
    };
}
