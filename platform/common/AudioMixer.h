// Sums the effects that play and the music stream into 16-bit stereo, saturating, as the audio device asks
// for it. Not thread-safe: the owner serialises every call (the SDL backend holds the device's lock).
#pragma once

#include "platform/common/PcmStream.h"

#include <memory>
#include <vector>

namespace platform {

class AudioMixer {
public:
    // A whole decoded effect at PcmStream::kRate, interleaved; mono plays on both channels.
    struct Sound {
        std::vector<int16_t> samples;
        int channels = PcmStream::kChannels;
        size_t frames() const { return samples.size() / size_t(channels); }
    };
    using Samples = std::shared_ptr<const Sound>;
    // More effects at once than any play needs; a leak of looping effects stops here.
    static constexpr size_t kMaxVoices = 256;

    // False when kMaxVoices effects already play.
    bool play(unsigned handle, Samples samples, bool loop);
    void stop(unsigned handle);
    void stopAll();
    // Pausing holds the effects that play now; effects started later play.
    void pauseAll();
    void resumeAll();
    size_t voices() const { return _voices.size(); }

    // Plays `music` from where it stands (the owner keeps it alive while set); nullptr stops the music.
    void setMusic(PcmStream* music, bool loop);
    void pauseMusic() { _musicPaused = true; }
    void resumeMusic() { _musicPaused = false; }
    // Set, not paused, and not past the end of a music that does not loop.
    bool isMusicPlaying() const { return _music && !_musicPaused; }

    void mix(int16_t* out, size_t frames);

private:
    struct Voice {
        unsigned handle;
        Samples samples;
        size_t position; // in frames
        bool loop;
        bool paused;
    };
    void addVoice(Voice& voice, size_t frames);
    void addMusic(size_t frames);

    std::vector<Voice> _voices;
    PcmStream* _music = nullptr;
    bool _musicLoop = false;
    bool _musicPaused = false;
    std::vector<int32_t> _sum;
    std::vector<int16_t> _musicBuffer;
};

} // namespace platform
