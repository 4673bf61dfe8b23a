// The engine's audio interface on SDL's audio device: the device's callback mixes the effects and one music
// stream (AudioMixer); MP3 files are decoded by Mp3Decoder, effects whole when first played, music as it
// plays. Decoded effects and opened music are kept by path for the life of the backend. Main thread only.
#pragma once

#include "engine/audio/AudioEngine.h"
#include "platform/common/AudioMixer.h"
#include "platform/common/Mp3Decoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
    bool playEffect(unsigned handle, const std::string& fullPath, bool loop) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    class DeviceLock;
    SdlAudioBackend() = default;
    static void fill(void* backend, uint8_t* stream, int bytes);
    Mp3Decoder* music(const std::string& fullPath);
    AudioMixer::Samples effect(const std::string& fullPath);

    uint32_t _device = 0;
    AudioMixer _mixer;
    std::map<std::string, std::unique_ptr<Mp3Decoder>> _music;
    std::map<std::string, AudioMixer::Samples> _effects;
    std::string _currentMusic;
};

} // namespace platform
