/*
 * Each mix clears a 32-bit accumulator, lets the unpaused voices and then the music add their
 * frames to it, and clamps to 16 bits only at the end. Voices keep their own read position between
 * calls, so requests may differ in length. The music is a borrowed stream, let go here once it
 * runs out.
 */
#include "platform/common/AudioMixer.h"

#include <algorithm>
#include <limits>

namespace platform {

bool AudioMixer::play(unsigned handle, Samples samples, bool loop) {
    // An empty sound is refused too: a looping voice of zero frames would keep addVoice wrapping
    // without end.
    if (_voices.size() >= kMaxVoices || !samples || samples->frames() == 0) return false;
    _voices.push_back({handle, std::move(samples), 0, loop, false});
    return true;
}

void AudioMixer::stop(unsigned handle) {
    _voices.erase(
        std::remove_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.handle == handle; }),
        _voices.end());
}

void AudioMixer::stopAll() {
    _voices.clear();
}

void AudioMixer::pauseAll() {
    for (Voice& voice : _voices) voice.paused = true;
}

void AudioMixer::resumeAll() {
    for (Voice& voice : _voices) voice.paused = false;
}

void AudioMixer::setMusic(PcmStream* music, bool loop) {
    _music = music;
    _musicLoop = loop;
    _musicPaused = false;
}

void AudioMixer::addVoice(Voice& voice, size_t frames) {
    const Sound& sound = *voice.samples;
    const size_t length = sound.frames();
    const bool mono = sound.channels == 1;
    for (size_t i = 0; i < frames;) {
        // Checked before copying, so a loop wraps only when more frames are wanted. With 100
        // frames, position 90 and 30 requested, a loop adds 10 frames, wraps and adds 20.
        if (voice.position == length) {
            if (!voice.loop) return;
            voice.position = 0;
        }
        size_t n = std::min(frames - i, length - voice.position);
        const int16_t* source = sound.samples.data() + voice.position * size_t(sound.channels);
        int32_t* sum = _sum.data() + i * PcmStream::kChannels;
        for (size_t k = 0; k < n; ++k) {
            sum[2 * k] += source[mono ? k : 2 * k];
            sum[2 * k + 1] += source[mono ? k : 2 * k + 1];
        }
        i += n;
        voice.position += n;
    }
}

void AudioMixer::addMusic(size_t frames) {
    _musicBuffer.resize(frames * PcmStream::kChannels);
    size_t filled = 0;
    // The first pass may read nothing, as the previous mix can have ended exactly on the stream's
    // end; only after a rewind does an empty read count as broken.
    for (bool rewound = false; filled < frames; rewound = true) {
        size_t got = _music->read(_musicBuffer.data() + filled * PcmStream::kChannels, frames - filled);
        filled += got;
        if (filled == frames) break;
        // A loop that gives nothing right after going back is broken, not endless.
        if (!_musicLoop || (rewound && got == 0) || !_music->rewind()) {
            _music = nullptr;
            break;
        }
    }
    for (size_t i = 0; i < filled * PcmStream::kChannels; ++i) _sum[i] += _musicBuffer[i];
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    const size_t samples = frames * PcmStream::kChannels;
    _sum.assign(samples, 0);
    for (Voice& voice : _voices)
        if (!voice.paused) addVoice(voice, frames);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [](const Voice& v) { return !v.loop && v.position == v.samples->frames(); }),
                  _voices.end());
    if (_music && !_musicPaused) addMusic(frames);
    constexpr int32_t lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
    // 30000 + 10000 comes out as 32767 instead of wrapping to a negative sample.
    for (size_t i = 0; i < samples; ++i) out[i] = int16_t(std::clamp(_sum[i], lo, hi));
}

} // namespace platform
