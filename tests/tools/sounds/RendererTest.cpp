/*
 * Renders short scores written as text and checks the resulting samples. The helpers chain parsing
 * and rendering, so a test reads as score text in and wave out. The tests then look at looping,
 * level setting, fades, repeatability, the sound of the instruments and the refusal of an unknown
 * one.
 */
#include "tools/sounds/Renderer.h"
#include "tools/sounds/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

Score score(const std::string& text) {
    std::istringstream in(text);
    Score s;
    EXPECT_TRUE(Score::parse(in, s)) << text;
    return s;
}

Wave render(const std::string& text) {
    Wave wave;
    EXPECT_TRUE(Renderer::render(score(text), wave));
    return wave;
}

// Takes first and count in frames and multiplies by the channel count to index the interleaved
// samples, so the result covers all channels together.
double rms(const Wave& wave, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first * wave.channels; i < (first + count) * wave.channels; ++i)
        sum += double(wave.samples[i]) * wave.samples[i];
    return std::sqrt(sum / double(count * wave.channels));
}

// A pad note that starts near the end of the cycle and rings on past it.
const std::string lateNote =
    "rate 8000\nchannels 2\nlength 1\nreverb 0.3 0.7\nlowpass 3000\nnormalize none 0\n"
    "note pad 0.8 0.4 330 0.5 0.3\n";

TEST(Renderer, LoopWrapsWhatRingsPastTheEndRoundToTheStart) {
    // The note starts at 0.8 s and lasts 0.4 s in a 1 s score, so it runs past the end. The window
    // of 400 frames is the first 50 ms at 8000 Hz, which must be silent unless the tail wraps.
    const Wave once = render(lateNote + "loop 0\n");
    const Wave looped = render(lateNote + "loop 1\n");
    EXPECT_EQ(rms(once, 0, 400), 0.0);
    EXPECT_GT(rms(looped, 0, 400), 0.01);

    // Across the seam the signal steps no further than it does between neighbouring samples nearby.
    const size_t last = looped.frames() - 1;
    double step = 0;
    for (size_t i = last - 40; i < last; ++i)
        step = std::max(step, double(std::fabs(looped.at(i + 1, 0) - looped.at(i, 0))));
    EXPECT_LE(std::fabs(looped.at(0, 0) - looped.at(last, 0)), 2 * step);
}

TEST(Renderer, SetsTheRequestedLevel) {
    const std::string notes = "rate 44100\nchannels 2\nlength 2\nloop 1\nnote bell 0 0.5 660 0.3 0\n"
                              "note marimba 0.5 0.5 440 0.4 0.5\nnote pluck 1 0.5 110 0.8 0\n";
    EXPECT_NEAR(Wave::toDb(render(notes + "normalize peak -1\n").peak()), -1.0, 0.01);
    EXPECT_NEAR(LoudnessMeter::integrated(render(notes + "normalize lufs -18\n")), -18.0, 0.01);
}

TEST(Renderer, FadesOneShotSoundsToSilenceAtBothEnds) {
    const Wave wave = render("rate 44100\nlength 0.3\nfade 0.01 0.05\nnote flute 0 1 600 1 0\n");
    EXPECT_EQ(wave.samples.front(), 0.0f);
    EXPECT_EQ(wave.samples.back(), 0.0f);
    // Frames 4000 to 7999 lie between the 0.01 s fade in and the 0.05 s fade out, which would
    // start near frame 11025.
    EXPECT_GT(rms(wave, 4000, 4000), 0.1);
}

TEST(Renderer, RendersTheSameScoreIdentically) {
    const std::string text =
        "rate 22050\nlength 0.5\nnote hat 0 0.1 8000 1 0\nnote swish 0.1 0.3 1500 1 0 2\n"
        "note pluck 0.2 0.2 220 1 0\nnote shutter 0.3 0.05 2600 1 0\n";
    // The instruments in this score all draw on noise, so a seed that changed between runs would
    // show up here.
    EXPECT_EQ(render(text).samples, render(text).samples);
}

TEST(Renderer, EveryInstrumentSoundsAndDiesAway) {
    const char* instruments[] = {"bell",  "marimba", "sparkle", "flute", "pad",  "bass", "pluck", "kick",
                                 "snare", "hat",     "shaker",  "clap",  "blip", "tock", "swish", "shutter"};
    for (const char* name : instruments) {
        SCOPED_TRACE(name);
        // Normalizing is off, so the fixed limits below apply to the level the instrument itself
        // produces.
        const Wave wave = render("rate 44100\nlength 3\nnormalize none 0\nnote " + std::string(name) +
                                 " 0.01 0.3 440 0.5 0 1.5\n");
        ASSERT_TRUE(
            std::all_of(wave.samples.begin(), wave.samples.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_GT(wave.peak(), 0.01);
        EXPECT_LT(rms(wave, wave.frames() - 4410, 4410), 1e-4) << "still sounding 3 s after a 0.3 s note";
    }
}

TEST(Renderer, RefusesAnUnknownInstrument) {
    Wave wave;
    EXPECT_FALSE(Renderer::render(score("length 1\nnote kazoo 0 1 440 1 0\n"), wave));
}

} // namespace
