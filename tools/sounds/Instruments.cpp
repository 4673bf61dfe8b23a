/*
 * Synthesizes one note into a single channel of float samples. The entry point looks the
 * instrument up by name, seeds a noise source, runs the voice and fades the end of its buffer.
 * Voices share the envelopes, the band-pass filter and two builders, one for struck partials and
 * one for noise bursts. A note's start and pan are not used here, and a voice may return more or
 * less sound than the note's duration.
 */
#include "tools/sounds/Instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

class Noise {
public:
    // Xorshift never leaves a state of zero, so a zero seed is replaced by a fixed nonzero one.
    explicit Noise(uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // Dividing by 2^31 and subtracting 1 maps the 32-bit state to about -1 to 1.
        return float(_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _state;
};

// Band-pass biquad whose centre may move while it runs (swept noise).
class BandPass {
public:
    BandPass(double rate, double q) : _rate(rate), _q(q) {}
    // Must run before the first step, since the coefficients start at zero and would give silence.
    // The centre is held to 0.45 of the rate, 19845 Hz at 44100, to stay below Nyquist. The sample
    // history is left alone, so a sweep can retune without restarting the filter.
    void tune(double centre) {
        const double w = twoPi * std::min(centre, _rate * 0.45) / _rate;
        const double alpha = std::sin(w) / (2 * _q);
        const double a0 = 1 + alpha;
        _b0 = alpha / a0;
        _a1 = -2 * std::cos(w) / a0;
        _a2 = (1 - alpha) / a0;
    }
    float step(float x) {
        // This band-pass has no x1 term and its x2 coefficient is minus b0, so one feed-forward
        // coefficient is enough.
        const double y = _b0 * x - _b0 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return float(y);
    }

private:
    double _rate, _q;
    double _b0 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Ratio multiplies the note's frequency; amplitude is relative to the other partials.
struct Partial {
    double ratio, amplitude, decay; // decay as a time constant in seconds
};

// Rises from 0 to 1 as a squared sine, with no corner at either end; halfway through it gives 0.5.
double attack(double t, double time) {
    if (t >= time) return 1;
    const double s = std::sin(0.5 * std::numbers::pi * t / time);
    return s * s;
}

// Holds 1 until start, then falls by a factor of e every tau seconds.
double release(double t, double start, double tau) {
    return t < start ? 1 : std::exp(-(t - start) / tau);
}

std::vector<float> buffer(double seconds, int rate) {
    return std::vector<float>(size_t(seconds * rate), 0.0f);
}

// Struck bars and bells: decaying partials over a short attack.
std::vector<float> struck(const Note& n, int rate, const std::vector<Partial>& partials, double attackTime,
                          double releaseTau, double tail) {
    // The tail leaves room after the note's duration for the release to die away.
    auto out = buffer(n.duration + tail, rate);
    for (const Partial& p : partials) {
        const double f = n.freq * p.ratio;
        // Partials near or above Nyquist would alias, so they are dropped: a bell at 2600 Hz loses
        // its 8.93 partial at a rate of 44100.
        if (f >= rate * 0.45) continue;
        // Param scales the overtones but not the fundamental, so it changes brightness more than
        // loudness. The test is for a ratio of exactly 1.
        const double amp = p.amplitude * (p.ratio == 1 ? 1 : n.param);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / rate;
            out[i] += float(amp * std::sin(twoPi * f * t) * std::exp(-t / p.decay));
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] *= float(n.velocity * attack(t, attackTime) * release(t, n.duration, releaseTau));
    }
    return out;
}

// Higher notes ring shorter, as on a real bar.
double ringScale(double freq, double reference) {
    // With a reference of 660, a 165 Hz note has its ratio of 4 capped at 2 and rings 1.41 times
    // as long; a 2640 Hz note has 0.25 raised to 0.35 and rings 0.59 times as long.
    return std::sqrt(std::clamp(reference / freq, 0.35, 2.0));
}

std::vector<float> bell(const Note& n, int rate, Noise&) {
    const double s = ringScale(n.freq, 660);
    return struck(n, rate,
                  {{1, 1, 1.0 * s}, {2.76, 0.26, 0.35 * s}, {5.40, 0.09, 0.14 * s}, {8.93, 0.03, 0.07 * s}},
                  0.002, 0.25, 1.2);
}

std::vector<float> marimba(const Note& n, int rate, Noise& noise) {
    const double s = ringScale(n.freq, 330);
    auto out = struck(n, rate, {{1, 1, 0.45 * s}, {3.93, 0.28, 0.07 * s}, {9.2, 0.05, 0.025 * s}}, 0.0015,
                      0.12, 0.7);
    // The mallet's soft knock.
    float low = 0;
    // Covers the first 6 ms, or the whole buffer if that is shorter; low-passed noise fades out
    // linearly over it.
    for (size_t i = 0; i < std::min<size_t>(out.size(), size_t(0.006 * rate)); ++i) {
        low += 0.3f * (noise.next() - low);
        out[i] += float(0.08 * n.velocity * low * (1.0 - double(i) / (0.006 * rate)));
    }
    return out;
}

std::vector<float> sparkle(const Note& n, int rate, Noise&) {
    // The 1.0031 partial beats slowly against the fundamental, about 6 times a second at 2000 Hz.
    // As its ratio is not 1, param scales it too.
    auto out = struck(n, rate, {{1, 1, 0.16}, {1.0031, 0.5, 0.22}, {2.76, 0.2, 0.06}, {5.40, 0.06, 0.03}},
                      0.001, 0.06, 0.35);
    return out;
}

std::vector<float> flute(const Note& n, int rate, Noise& noise) {
    auto out = buffer(n.duration + 0.35, rate);
    const double harmonics[] = {1, 0.22, 0.07, 0.025};
    double phase = 0;
    float breath = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The vibrato swings the pitch by 0.45% and comes in gradually between 0.12 s and 0.37 s.
        const double vibrato =
            1 + 0.0045 * std::sin(twoPi * 5.2 * t) * std::clamp((t - 0.12) / 0.25, 0.0, 1.0);
        // Phase is summed sample by sample, so the changing pitch bends the wave without jumps.
        phase += twoPi * n.freq * vibrato / rate;
        double v = 0;
        for (int h = 0; h < 4; ++h) v += harmonics[h] * (h ? n.param : 1.0) * std::sin((h + 1) * phase);
        breath += 0.05f * (noise.next() - breath);
        v += 0.15 * breath;
        out[i] = float(n.velocity * v * attack(t, 0.06) * release(t, n.duration, 0.09));
    }
    return out;
}

std::vector<float> pad(const Note& n, int rate, Noise&) {
    auto out = buffer(n.duration + 1.2, rate);
    // Two copies slightly apart beat against each other: at 440 Hz they sit near 439 and 441,
    // about two beats a second.
    const double detune[] = {0.9977, 1.0023};
    for (double d : detune)
        for (int h = 1; h <= 6; ++h) {
            const double f = n.freq * d * h;
            // Harmonics only rise from here, so the rest of this copy can be skipped.
            if (f >= rate * 0.45) break;
            const double amp = 0.5 / (h * h);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += float(amp * std::sin(twoPi * f * double(i) / rate + h * d));
        }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] *= float(n.velocity * attack(t, 0.35) * release(t, n.duration, 0.35));
    }
    return out;
}

std::vector<float> bass(const Note& n, int rate, Noise&) {
    auto out = buffer(n.duration + 0.25, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double p = twoPi * n.freq * t;
        const double body = std::sin(p) + 0.3 * n.param * std::sin(2 * p) + 0.08 * n.param * std::sin(3 * p);
        // Falls from full level towards 0.55, giving the note a stronger start.
        const double level = 0.55 + 0.45 * std::exp(-t / 0.18);
        out[i] = float(n.velocity * body * level * attack(t, 0.006) * release(t, n.duration, 0.06));
    }
    return out;
}

// Plucked string (Karplus-Strong): a noise burst circulating through a damped delay line.
std::vector<float> pluck(const Note& n, int rate, Noise& noise) {
    auto out = buffer(n.duration + 0.3, rate);
    // The delay line holds one cycle: 110 Hz at 44100 gives 401 samples. Rounding to whole samples
    // shifts high notes slightly off pitch.
    const size_t period = std::max<size_t>(2, size_t(std::lround(rate / n.freq)));
    float low = 0;
    const float brightness = float(std::clamp(0.5 * n.param, 0.05, 1.0));
    for (size_t i = 0; i < std::min(period, out.size()); ++i) {
        // A higher param lets more treble into the burst; 1 gives a coefficient of 0.5.
        low += brightness * (noise.next() - low);
        out[i] = low;
    }
    // Each sample averages two neighbours from one period back, which damps high frequencies
    // first. The very first has no earlier neighbour and uses the same sample twice.
    for (size_t i = period; i < out.size(); ++i)
        out[i] = 0.996f * 0.5f * (out[i - period] + out[i - period - (i > period ? 1 : 0)]);
    // The envelope needs its own pass: applied inside the loop above, it would feed back into the
    // string and compound every period.
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] *= float(n.velocity * 1.6 * attack(t, 0.003) * release(t, n.duration, 0.07));
    }
    return out;
}

std::vector<float> kick(const Note& n, int rate, Noise&) {
    auto out = buffer(0.35, rate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The pitch starts at 3.2 times the note's frequency and drops to it with a 25 ms time
        // constant, so 50 Hz begins at 160.
        phase += twoPi * (n.freq + 2.2 * n.freq * std::exp(-t / 0.025)) / rate;
        out[i] = float(n.velocity * std::sin(phase) * std::exp(-t / 0.11) * attack(t, 0.002));
    }
    return out;
}

// Band-passed noise carries little energy; this brings drum voices to the level of the pitched ones.
constexpr double drumNoiseGain = 8.0;

// Noise bursts: filtered noise under a percussive envelope.
std::vector<float> noiseHit(const Note& n, int rate, Noise& noise, double seconds, double centre, double q,
                            double decay) {
    // The length comes from the caller, so the note's duration has no effect on these voices.
    auto out = buffer(seconds, rate);
    BandPass filter(rate, q);
    filter.tune(centre);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] = float(n.velocity * filter.step(noise.next()) * std::exp(-t / decay) * attack(t, 0.001));
    }
    return out;
}

std::vector<float> snare(const Note& n, int rate, Noise& noise) {
    // The noise is centred nine times above the drum's tone, so a 200 Hz note gets noise around
    // 1800 Hz.
    auto out = noiseHit(n, rate, noise, 0.3, n.freq * 9, 0.6, 0.07);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] = float(drumNoiseGain * out[i] +
                       0.35 * n.velocity * std::sin(twoPi * n.freq * t) * std::exp(-t / 0.04));
    }
    return out;
}

std::vector<float> hat(const Note& n, int rate, Noise& noise) {
    auto out = noiseHit(n, rate, noise, 0.12, n.freq, 0.9, 0.025 * n.param);
    for (float& v : out) v *= float(drumNoiseGain);
    return out;
}

std::vector<float> shaker(const Note& n, int rate, Noise& noise) {
    auto out = noiseHit(n, rate, noise, 0.15, n.freq, 0.8, 0.035);
    // The slower 18 ms rise on top of the burst's own 1 ms attack softens the start.
    for (size_t i = 0; i < out.size(); ++i) out[i] *= float(drumNoiseGain * attack(double(i) / rate, 0.018));
    return out;
}

std::vector<float> clap(const Note& n, int rate, Noise& noise) {
    auto out = buffer(0.3, rate);
    BandPass filter(rate, 1.1);
    filter.tune(n.freq);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // Three 10 ms swings between 1 and 0.2 suggest several hands. The cosine is back at its
        // peak at 0.03 s, so the switch to a steady 1 makes no step.
        const double flutter = t < 0.03 ? 0.6 + 0.4 * std::cos(twoPi * t / 0.01) : 1.0;
        out[i] = float(drumNoiseGain * n.velocity * filter.step(noise.next()) * flutter *
                       std::exp(-t / 0.06) * attack(t, 0.001));
    }
    return out;
}

// A tone gliding exponentially from freq to freq * param over the note.
std::vector<float> blip(const Note& n, int rate, Noise&) {
    auto out = buffer(n.duration + 0.06, rate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // With param 2, a 440 Hz note passes 622 Hz halfway and reaches 880 at its end. The cap
        // holds that pitch through the 0.06 s tail.
        phase += twoPi * n.freq * std::pow(n.param, std::min(t / n.duration, 1.0)) / rate;
        const double v = std::sin(phase) + 0.18 * std::sin(2 * phase);
        out[i] = float(n.velocity * v * attack(t, 0.004) * std::exp(-t / (0.45 * n.duration)) *
                       release(t, n.duration, 0.015));
    }
    return out;
}

// A soft wooden knock.
std::vector<float> tock(const Note& n, int rate, Noise& noise) {
    auto out = buffer(0.12, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] = float(n.velocity *
                       (std::sin(twoPi * n.freq * t) +
                        0.25 * std::sin(twoPi * 2.7 * n.freq * t) * std::exp(-t / 0.006)) *
                       std::exp(-t / (0.022 * n.param)) * attack(t, 0.0008));
    }
    // The knock lasts 10 ms against the 120 ms buffer, so adding it by index stays in range.
    auto knock = noiseHit(n, rate, noise, 0.01, n.freq * 4, 0.7, 0.0015);
    for (size_t i = 0; i < knock.size(); ++i) out[i] += 0.3f * knock[i];
    return out;
}

// Noise through a band-pass sweeping from freq to freq * param: whooshes and paper.
std::vector<float> swish(const Note& n, int rate, Noise& noise) {
    auto out = buffer(n.duration, rate);
    BandPass filter(rate, 1.4);
    float grain = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // Retuning every 32 samples saves trigonometry and is fine enough for a sweep. Sample 0 is
        // included, so the filter is tuned before its first step.
        if (i % 32 == 0) filter.tune(n.freq * std::pow(n.param, t / n.duration));
        // Follows the average size of the noise to give an uneven, grainy level. It takes its own
        // draw, so each sample uses two noise values.
        grain += 0.02f * (std::fabs(noise.next()) - grain);
        // The squared half sine is zero at both ends of the note, so no separate attack or release
        // is needed.
        const double shape = std::sin(std::numbers::pi * t / n.duration);
        out[i] = float(n.velocity * filter.step(noise.next()) * shape * shape * (0.5 + 1.0 * grain));
    }
    return out;
}

// One blade of a camera shutter: a sharp band-limited click with a short metallic ring.
std::vector<float> shutter(const Note& n, int rate, Noise& noise) {
    auto out = noiseHit(n, rate, noise, 0.09, n.freq, 1.2, 0.009);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] += float(0.25 * n.velocity * std::sin(twoPi * n.freq * 0.37 * t) * std::exp(-t / 0.018));
    }
    return out;
}

using Voice = std::function<std::vector<float>(const Note&, int, Noise&)>;

// Built on the first call and kept. A voice must be listed here under its score name to be
// playable.
const std::map<std::string, Voice>& voices() {
    static const std::map<std::string, Voice> table = {
        {"bell", bell},   {"marimba", marimba}, {"sparkle", sparkle}, {"flute", flute},
        {"pad", pad},     {"bass", bass},       {"pluck", pluck},     {"kick", kick},
        {"snare", snare}, {"hat", hat},         {"shaker", shaker},   {"clap", clap},
        {"blip", blip},   {"tock", tock},       {"swish", swish},     {"shutter", shutter},
    };
    return table;
}

// A voice cut off by its buffer end must not click.
void fadeTail(std::vector<float>& out, int rate) {
    // Covers the last 4 ms, 176 samples at 44100, or the whole buffer if shorter. The final sample
    // is multiplied by 0, and an empty buffer skips the loop.
    const size_t fade = std::min(out.size(), size_t(0.004 * rate));
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
}

} // namespace

// Replaces the contents of out, or returns false and leaves it untouched when the instrument is
// unknown. The noise starts afresh from the seed on each call, so the same note, rate and seed
// give the same samples.
bool Instruments::render(const Note& note, int rate, uint32_t seed, std::vector<float>& out) {
    const auto it = voices().find(note.instrument);
    if (it == voices().end()) return false;
    Noise noise(seed);
    out = it->second(note, rate, noise);
    fadeTail(out, rate);
    return true;
}
