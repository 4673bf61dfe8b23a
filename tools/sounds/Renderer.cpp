/*
 * Builds the finished wave in one buffer that each stage changes in place. The notes are added
 * into a zeroed buffer, then the optional low-pass and reverb run over it channel by channel
 * through a shared filter loop. Fades follow for sounds that do not loop, and the level is set
 * last because the earlier stages change it. Only the mixing stage can fail, and it ends the
 * render at once.
 */
#include "tools/sounds/Renderer.h"

#include "tools/sounds/Instruments.h"
#include "tools/sounds/LoudnessMeter.h"
#include "tools/sounds/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

bool mixNotes(const Score& score, Wave& wave) {
    const size_t frames = wave.frames();
    std::vector<float> voice;
    for (size_t k = 0; k < score.notes.size(); ++k) {
        const Note& note = score.notes[k];
        // The seed depends only on the note's position in the list, so a score renders the same
        // way each time, while reordering its notes changes their noise.
        if (!Instruments::render(note, score.rate, uint32_t(k * 2654435761u + 1), voice)) {
            std::fprintf(stderr, "mv_synth: unknown instrument %s\n", note.instrument.c_str());
            return false;
        }
        // Equal-power panning; a mono score ignores pan.
        const double angle = (std::clamp(note.pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
        // In stereo, pan 0 gives an angle of pi/4 and a gain of 1 on both sides; pan -1 gives
        // about 1.414 left and 0 right.
        const float gains[2] = {score.channels == 2 ? float(std::cos(angle) * std::numbers::sqrt2) : 1.0f,
                                float(std::sin(angle) * std::numbers::sqrt2)};
        const auto first = size_t(std::llround(note.start * score.rate));
        for (size_t i = 0; i < voice.size(); ++i) {
            size_t frame = first + i;
            // A tail running past the end of a loop is added to its start, more than once round if
            // it is long enough; otherwise it is cut off.
            if (score.loop)
                frame %= frames;
            else if (frame >= frames)
                break;
            for (int c = 0; c < score.channels; ++c)
                wave.samples[frame * score.channels + c] += voice[i] * gains[c];
        }
    }
    return true;
}

// Runs a stateful filter over each channel. A loop is run through twice and the second pass kept, so the
// filter's state at the start equals its state at the end and the seam stays seamless.
template <class MakeFilter> void filterChannels(const Score& score, Wave& wave, MakeFilter make) {
    const size_t frames = wave.frames();
    for (int c = 0; c < score.channels; ++c) {
        auto filter = make(c);
        if (score.loop)
            for (size_t i = 0; i < frames; ++i) filter(wave.at(i, c));
        for (size_t i = 0; i < frames; ++i) {
            float& s = wave.samples[i * score.channels + c];
            s = filter(s);
        }
    }
}

void applyLowpass(const Score& score, Wave& wave) {
    // One-pole smoothing factor: 1000 Hz at 44100 Hz gives about 0.133, the share of the remaining
    // distance that y moves towards x per sample.
    const float a = float(1.0 - std::exp(-2.0 * std::numbers::pi * score.lowpass / score.rate));
    filterChannels(score, wave,
                   [a](int) { return [a, y = 0.0f](float x) mutable { return y += a * (x - y); }; });
}

void applyReverb(const Score& score, Wave& wave) {
    const float wet = float(score.reverb);
    filterChannels(score, wave, [&](int c) {
        // The filter owns its reverb, so each channel has separate delay lines, and the dry signal
        // stays at full level.
        return [wet, reverb = Reverb(score.rate, score.roomSize, 23 * c)](float x) mutable {
            return x + wet * reverb.process(x);
        };
    });
}

void applyFades(const Score& score, Wave& wave) {
    const size_t frames = wave.frames();
    const auto in = std::min(frames, size_t(score.fadeIn * score.rate));
    const auto out = std::min(frames, size_t(score.fadeOut * score.rate));
    for (size_t i = 0; i < frames; ++i) {
        double g = 1;
        if (i < in) g *= double(i) / double(in);
        // The last frame gets a gain of exactly 0. With 100 frames and a 10-frame fade, frame 90
        // gets 9/10 and frame 99 gets 0. Capping out at frames keeps the subtraction from wrapping
        // below zero.
        if (i >= frames - out) g *= double(frames - 1 - i) / double(out);
        for (int c = 0; c < score.channels; ++c) wave.samples[i * score.channels + c] *= float(g);
    }
}

void normalize(const Score& score, Wave& wave) {
    if (score.normalize == "none") return;
    const double level =
        score.normalize == "lufs" ? LoudnessMeter::integrated(wave) : Wave::toDb(wave.peak());
    // A LUFS reading of minus infinity, from silence or a sound under one block long, leaves the
    // samples as they are.
    if (!std::isfinite(level)) return;
    // A peak of 0.5 is about -6.02 dB, so a target of -1 gives a gain of about 1.78 and a new peak
    // of 0.89.
    const float gain = float(std::pow(10.0, (score.target - level) / 20.0));
    for (float& s : wave.samples) s *= gain;
    if (wave.peak() > 0.98)
        std::fprintf(stderr, "mv_synth: warning: peak %.2f dBFS after normalising\n",
                     Wave::toDb(wave.peak()));
}

} // namespace

bool Renderer::render(const Score& score, Wave& wave) {
    wave.rate = score.rate;
    wave.channels = score.channels;
    wave.samples.assign(size_t(std::llround(score.length * score.rate)) * score.channels, 0.0f);
    if (!mixNotes(score, wave)) return false;
    if (score.lowpass > 0) applyLowpass(score, wave);
    if (score.reverb > 0) applyReverb(score, wave);
    // Fading after the reverb brings its tail down to zero too.
    if (!score.loop) applyFades(score, wave);
    normalize(score, wave);
    return true;
}
