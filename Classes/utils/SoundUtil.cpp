/*
 * Passes music and effects to the audio engine as long as sound is switched on. _currentMusic and
 * _enabled are the shared state: the first is updated even while sound is off, and changeMusic()
 * uses it to start the tune when sound comes back.
 */
#include "Classes/utils/SoundUtil.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/UserDefault.h"

namespace {

const char* const kSoundKey = "sound";

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

} // namespace

SoundUtil* SoundUtil::getInstance() {
    static SoundUtil* instance = new SoundUtil();
    return instance;
}

SoundUtil::SoundUtil() : _enabled(engine::UserDefault::getInstance().getBoolForKey(kSoundKey, true)) {}

void SoundUtil::startCurrentMusic() {
    audio().preloadBackgroundMusic(_currentMusic);
    audio().playBackgroundMusic(_currentMusic, true);
}

void SoundUtil::playBackgroundMusic(const std::string& path) {
    // Compared before _currentMusic is overwritten; afterwards the paths would always match and a
    // new tune would not start.
    const bool alreadyPlaying = audio().isBackgroundMusicPlaying() && path == _currentMusic;
    _currentMusic = path;
    if (_enabled && !alreadyPlaying) startCurrentMusic();
}

void SoundUtil::playBackgroundMusic() {
    if (_enabled) startCurrentMusic();
}

void SoundUtil::stopBackgroundMusic() {
    audio().stopBackgroundMusic(true);
}

int32_t SoundUtil::playSound(const std::string& path, bool loop) {
    return _enabled ? static_cast<int32_t>(audio().playEffect(path, loop)) : -1;
}

bool SoundUtil::changeMusic() {
    _enabled = !_enabled;
    // Stored at once, so the next start of the game reads the same state.
    engine::UserDefault::getInstance().setBoolForKey(kSoundKey, _enabled);
    if (_enabled) {
        // _enabled is already true here, which this call needs to start anything.
        playBackgroundMusic();
    } else {
        stopBackgroundMusic();
    }
    return _enabled;
}
