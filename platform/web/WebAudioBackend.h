// The engine's audio interface on the page's Web Audio: JavaScript decodes the files (read from the virtual
// file system) and plays them. One music track, effects by handle. The page holds the sound back until
// the first touch, as browsers require, and pauses everything while the page is hidden.
#pragma once

#include "engine/audio/AudioEngine.h"

namespace platform {

class WebAudioBackend : public engine::AudioBackend {
public:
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
    // Music that is playing or paused, as the game sees it (decoding is the page's business).
    bool _musicStarted = false;
    bool _musicPaused = false;
};

} // namespace platform
