// The engine's audio interface on SDL_mixer: one music stream (MP3, optionally looping) and effects on mixer
// channels. Decoded data is cached by path for the life of the backend. Main thread only.
#pragma once

#include "engine/audio/AudioEngine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace platform {

class SdlAudioBackend : public engine::AudioBackend {
public:
    // Opens the audio device; nullptr (with one log line) when there is none.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    void preloadMusic(const std::string& fullPath) override;
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    // Handles start at 1 and are never reused; 0 means nothing plays.
    unsigned playEffect(const std::string& fullPath, bool loop) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    SdlAudioBackend() = default;
    _Mix_Music* music(const std::string& fullPath);
    Mix_Chunk* chunk(const std::string& fullPath);
    int playOnFreeChannel(Mix_Chunk* chunk, bool loop);

    std::map<std::string, _Mix_Music*> _music;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::string _currentMusic;
    // The handle last started on each channel; a finished or reused channel no longer matches old handles.
    std::vector<unsigned> _channelHandles;
    unsigned _nextHandle = 1;
};

} // namespace platform
