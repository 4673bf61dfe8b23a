// One parsed line of a play script. Coordinates are world coordinates (design units of the visible area,
// y up); times are virtual seconds.
#pragma once

#include <string>

struct ScriptCommand {
    enum class Kind {
        Size,
        Scale,
        Lang,
        Wait,
        Tap,
        Press,
        Move,
        Release,
        Drag,
        Back,
        Shot,
        ExpectScene,
        ExpectSound
    };

    Kind kind = Kind::Wait;
    // 1-based line in the script file.
    int line = 0;
    int finger = 0;
    float x = 0, y = 0;
    // End point of a drag.
    float x2 = 0, y2 = 0;
    // wait and drag.
    double seconds = 0;
    // size.
    int width = 0, height = 0;
    // scale, and shot --scale (then `scaled`): frame pixels per design unit.
    float scale = 1;
    bool scaled = false;
    // lang code, shot file, expected scene name or sound path.
    std::string text;
};
