// A sound to render: global settings and a list of timed notes, read from a small line-based text format
// (see tools/sounds/README.md).
#pragma once

#include <istream>
#include <string>
#include <vector>

struct Note {
    std::string instrument;
    double start = 0;    // seconds
    double duration = 0; // seconds until release; instruments may ring on after it
    double freq = 440;   // Hz
    double velocity = 1; // linear gain
    double pan = 0;      // -1 left .. 1 right
    double param = 1;    // instrument-specific (glide ratio, brightness, ...)
};

struct Score {
    int rate = 44100;
    int channels = 1;
    double length = 0; // seconds
    bool loop = false; // notes and reverb tails wrap around the end
    double reverb = 0; // wet level
    double roomSize = 0.75;
    double lowpass = 0;             // Hz of a gentle master low-pass, 0 for none
    std::string normalize = "peak"; // "peak" (dBFS), "lufs" or "none"
    double target = -1;
    double fadeIn = 0, fadeOut = 0; // seconds, for sounds that do not loop
    std::vector<Note> notes;

    // Returns false and logs the offending line on a syntax error.
    static bool parse(std::istream& in, Score& out);
};
