/*
 * Sound requests from the game become changes to one AudioMixer, which SDL's audio thread drains
 * through fill(). Files are looked up in or loaded into the path-keyed maps first, without the
 * device lock, and the lock is then held just for the mixer call, so decoding a file does not hold
 * up the callback. The mixer is handed a plain pointer to the music decoder, so a decoder has to
 * be detached from the mixer before it is destroyed. Effects are shared pointers and need no such
 * order.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace platform {

namespace {
// About 23 ms at 44.1 kHz: short enough for a tap's sound to follow the finger.
constexpr Uint16 kBufferFrames = 1024;
} // namespace

// The callback runs on SDL's audio thread; everything that touches the mixer from the game holds this.
class SdlAudioBackend::DeviceLock {
public:
    // While the device is locked SDL does not run the callback, so holding one of these for a
    // scope makes a mixer change atomic to the audio thread.
    explicit DeviceLock(SDL_AudioDeviceID device) : _device(device) { SDL_LockAudioDevice(_device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(_device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID _device;
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("audio: no audio device (%s); the game runs silently", SDL_GetError());
        return nullptr;
    }
    // From here on an early return destroys the backend, and its destructor balances the
    // SDL_InitSubSystem above. The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec wanted{};
    wanted.freq = PcmStream::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = PcmStream::kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = fill;
    // The callback gets the object's address, which stays the same when the unique_ptr is moved
    // out to the caller.
    wanted.userdata = backend.get();
    // SDL converts to whatever the hardware wants, so the mixer always works in one format.
    backend->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (backend->_device == 0) {
        engine::log("audio: no audio device (%s); the game runs silently", SDL_GetError());
        return nullptr;
    }
    // SDL opens a device paused; the callback starts running only after this call.
    SDL_PauseAudioDevice(backend->_device, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for the callback, so nothing reads the music or the effects after this.
    if (_device) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The length arrives in bytes and the mixer wants frames: a buffer of 1024 frames is 1024 * 2 *
// kChannels bytes, and the division gives 1024 back.
void SdlAudioBackend::fill(void* backend, uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudioBackend*>(backend);
    self->_mixer.mix(reinterpret_cast<int16_t*>(stream),
                     size_t(bytes) / (sizeof(int16_t) * PcmStream::kChannels));
}

// The map keeps ownership; the returned pointer is good until playMusic() or stopMusic() erases
// the entry. A failed open is not remembered, so the next request tries the file again.
Mp3Decoder* SdlAudioBackend::music(const std::string& fullPath) {
    if (auto it = _music.find(fullPath); it != _music.end()) return it->second.get();
    std::string error;
    std::unique_ptr<Mp3Decoder> music = Mp3Decoder::open(fullPath, error);
    if (!music) {
        engine::log("audio: cannot load music %s: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return (_music[fullPath] = std::move(music)).get();
}

// Decodes the whole file on first use, which makes that call the slow one; later calls share the
// same samples. Failures are not stored.
AudioMixer::Samples SdlAudioBackend::effect(const std::string& fullPath) {
    if (auto it = _effects.find(fullPath); it != _effects.end()) return it->second;
    std::string error;
    int channels = 0;
    auto samples = Mp3Decoder::decodeAll(fullPath, channels, error);
    if (!samples) {
        engine::log("audio: cannot load effect %s: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return _effects[fullPath] =
               std::make_shared<const AudioMixer::Sound>(AudioMixer::Sound{std::move(*samples), channels});
}

void SdlAudioBackend::preloadMusic(const std::string& fullPath) {
    music(fullPath);
}

// When the new file cannot be opened, the tune already playing carries on untouched.
void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    Mp3Decoder* m = music(fullPath);
    if (!m) return;
    // The tune played before is let go (it opens again in a moment when asked for); dropped after unlocking.
    std::unique_ptr<Mp3Decoder> previous;
    // The mixer may still be reading this decoder, so it is moved out of the map and kept alive
    // until setMusic() has replaced it. Being declared before the lock, it is destroyed after the
    // lock is released. Replaying the current path skips this and rewinds the same decoder.
    if (auto it = _music.find(_currentMusic); it != _music.end() && _currentMusic != fullPath) {
        previous = std::move(it->second);
        _music.erase(it);
    }
    _currentMusic = fullPath;
    DeviceLock lock(_device);
    if (!m->rewind()) {
        engine::log("audio: cannot play music %s from its start", fullPath.c_str());
        _mixer.setMusic(nullptr, false);
        return;
    }
    _mixer.setMusic(m, loop);
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    {
        // The inner scope detaches the decoder and unlocks before the erase below frees it.
        DeviceLock lock(_device);
        _mixer.setMusic(nullptr, false);
    }
    if (!releaseData || _currentMusic.empty()) return;
    _music.erase(_currentMusic);
    _currentMusic.clear();
}

void SdlAudioBackend::pauseMusic() {
    DeviceLock lock(_device);
    _mixer.pauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    DeviceLock lock(_device);
    _mixer.resumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    DeviceLock lock(_device);
    return _mixer.isMusicPlaying();
}

bool SdlAudioBackend::playEffect(unsigned handle, const std::string& fullPath, bool loop) {
    AudioMixer::Samples samples = effect(fullPath);
    if (!samples) return false;
    bool playing = false;
    {
        DeviceLock lock(_device);
        // A false result means the mixer did not take the sound; it is logged after the lock is
        // gone, so the log call does not delay the callback.
        playing = _mixer.play(handle, std::move(samples), loop);
    }
    if (!playing) engine::log("audio: no free channel for %s", fullPath.c_str());
    return playing;
}

void SdlAudioBackend::stopEffect(unsigned handle) {
    if (handle == 0) return;
    DeviceLock lock(_device);
    _mixer.stop(handle);
}

void SdlAudioBackend::stopAllEffects() {
    DeviceLock lock(_device);
    _mixer.stopAll();
}

void SdlAudioBackend::pauseAllEffects() {
    DeviceLock lock(_device);
    _mixer.pauseAll();
}

void SdlAudioBackend::resumeAllEffects() {
    DeviceLock lock(_device);
    _mixer.resumeAll();
}

} // namespace platform
