// Records every request, then hands it to the backend with the path resolved through FileUtils.
#include "engine/audio/AudioEngine.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
std::string resolve(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}
} // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = std::move(backend);
}

void AudioEngine::reset() {
    _requests.clear();
    _musicStarted = _musicPaused = false;
    _lastEffect = 0;
}

void AudioEngine::record(const std::string& kind, const std::string& path, bool loop) {
    _requests.push_back({Director::getInstance()->getTotalTime(), kind, path, loop});
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preload-music", path);
    if (_backend) _backend->preloadMusic(resolve(path));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("music", path, loop);
    _musicStarted = true;
    _musicPaused = false;
    if (_backend) _backend->playMusic(resolve(path), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stop-music", "");
    _musicStarted = _musicPaused = false;
    if (_backend) _backend->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    record("pause-music", "");
    if (_musicStarted) _musicPaused = true;
    if (_backend) _backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resume-music", "");
    _musicPaused = false;
    if (_backend) _backend->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _backend ? _backend->isMusicPlaying() : _musicStarted && !_musicPaused;
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    record("effect", path, loop);
    return _backend ? _backend->playEffect(resolve(path), loop) : ++_lastEffect;
}

void AudioEngine::stopEffect(unsigned handle) {
    record("stop-effect", std::to_string(handle));
    if (_backend) _backend->stopEffect(handle);
}

void AudioEngine::stopAllEffects() {
    record("stop-all-effects", "");
    if (_backend) _backend->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    record("pause-all-effects", "");
    if (_backend) _backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resume-all-effects", "");
    if (_backend) _backend->resumeAllEffects();
}

} // namespace engine
