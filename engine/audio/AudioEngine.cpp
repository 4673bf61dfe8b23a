// Records every request, keeps the state it leaves, and hands it to the backend with the path resolved
// through FileUtils.
#include "engine/audio/AudioEngine.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
std::string resolve(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}

// Game time, which moves only while the director's loop runs, so effects do not age while the loop
// stands still.
double now() {
    return Director::getInstance()->getTotalTime();
}
} // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // A null backend puts the engine back to keeping requests for the next one.
    _backend = std::move(backend);
    if (_backend) startOnBackend();
}

// Needs a backend in place. It replays the kept state, not the list of requests, so music started
// and stopped meanwhile is not heard.
void AudioEngine::startOnBackend() {
    if (_musicStarted) {
        _backend->playMusic(resolve(_music), _musicLoop);
        // The backend has no call to start music paused, so it is started first and paused right
        // after.
        if (_musicPaused) _backend->pauseMusic();
    }
    forgetStaleEffects();
    if (_staleEffects)
        log("audio: %zu effects asked for before the sound started are left out", _staleEffects);
    _staleEffects = 0;
    // Loops and fresh one-shots in the order they were asked for: handles grow with time.
    std::map<unsigned, std::pair<std::string, bool>> toStart;
    // A loop with handle 2 and one-shots with 1 and 3 start as 1, 2, 3.
    for (const auto& [handle, path] : _loops) toStart[handle] = {path, true};
    for (const auto& [handle, effect] : _pendingEffects) toStart[handle] = {effect.path, false};
    _pendingEffects.clear();
    // A loop the backend refuses is forgotten, so a later backend is not asked for it. For a
    // one-shot the erase finds nothing.
    for (const auto& [handle, effect] : toStart)
        if (!_backend->playEffect(handle, resolve(effect.first), effect.second)) _loops.erase(handle);
    // Comes last so that it also holds the effects just started.
    if (_effectsPaused) _backend->pauseAllEffects();
}

void AudioEngine::forgetStaleEffects() {
    // At time 10 the limit is 9.75: an effect from 9.7 goes, one from exactly 9.75 stays.
    const double oldest = now() - kFreshEffectSeconds;
    _staleEffects +=
        std::erase_if(_pendingEffects, [oldest](const auto& entry) { return entry.second.time < oldest; });
}

// Leaves _lastEffect alone, so a handle given out before the reset cannot name a newer effect.
void AudioEngine::reset() {
    _requests.clear();
    _music.clear();
    _musicLoop = _musicStarted = _musicPaused = _effectsPaused = false;
    _loops.clear();
    _pendingEffects.clear();
    _staleEffects = 0;
}

void AudioEngine::record(const std::string& kind, const std::string& path, bool loop) {
    _requests.push_back({now(), kind, path, loop});
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preload-music", path);
    if (_backend) _backend->preloadMusic(resolve(path));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("music", path, loop);
    _music = path;
    _musicLoop = loop;
    _musicStarted = true;
    _musicPaused = false;
    if (_backend) _backend->playMusic(resolve(path), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stop-music", "");
    // The path in _music stays but counts for nothing while _musicStarted is false.
    _musicStarted = _musicPaused = false;
    if (_backend) _backend->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    record("pause-music", "");
    // A pause with no music started is not remembered.
    if (_musicStarted) _musicPaused = true;
    if (_backend) _backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resume-music", "");
    _musicPaused = false;
    if (_backend) _backend->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Without a backend the answer is what the requests so far would have led to.
    return _backend ? _backend->isMusicPlaying() : _musicStarted && !_musicPaused;
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    record("effect", path, loop);
    const unsigned handle = ++_lastEffect;
    // A refused effect uses up its handle and leaves before a loop is remembered.
    if (_backend && !_backend->playEffect(handle, resolve(path), loop)) return 0;
    // Loops are kept with or without a backend, so that a replacement can start them again;
    // one-shots are kept only while there is none.
    if (loop) {
        _loops[handle] = path;
    } else if (!_backend) {
        // Dropping old entries on each new request keeps the map small however long the backend
        // takes to arrive.
        forgetStaleEffects();
        _pendingEffects[handle] = {path, now()};
    }
    return handle;
}

void AudioEngine::stopEffect(unsigned handle) {
    record("stop-effect", std::to_string(handle));
    // Handles are unique across both maps, so at most one of these erases finds an entry; an
    // unknown handle changes neither.
    _loops.erase(handle);
    _pendingEffects.erase(handle);
    if (_backend) _backend->stopEffect(handle);
}

void AudioEngine::stopAllEffects() {
    record("stop-all-effects", "");
    _loops.clear();
    _pendingEffects.clear();
    if (_backend) _backend->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    record("pause-all-effects", "");
    _effectsPaused = true;
    if (_backend) _backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resume-all-effects", "");
    _effectsPaused = false;
    if (_backend) _backend->resumeAllEffects();
}

} // namespace engine
