// Parses the text of a play script (format in the README). The first malformed line stops the parse.
#pragma once

#include "platform/script/ScriptCommand.h"

#include <string>
#include <vector>

class ScriptParser {
public:
    struct Result {
        std::vector<ScriptCommand> commands;
        // 0 when the script is well formed; otherwise the line of the first error and what is wrong.
        int errorLine = 0;
        std::string error;
        bool ok() const { return errorLine == 0; }
    };

    static Result parse(const std::string& text);
};
