#include "platform/sdl/SdlAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("audio: no audio device (%s); the game runs silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("audio: no audio device (%s); the game runs silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->_channelHandles.assign(size_t(Mix_AllocateChannels(kInitialChannels)), 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    for (auto& [path, music] : _music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioBackend::music(const std::string& fullPath) {
    if (auto it = _music.find(fullPath); it != _music.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        engine::log("audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    return _music[fullPath] = music;
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& fullPath) {
    if (auto it = _chunks.find(fullPath); it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        engine::log("audio: cannot load effect %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    return _chunks[fullPath] = chunk;
}

void SdlAudioBackend::preloadMusic(const std::string& fullPath) {
    music(fullPath);
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    Mix_Music* m = music(fullPath);
    if (!m) return;
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        engine::log("audio: cannot play music %s: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    _currentMusic = fullPath;
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (!releaseData || _currentMusic.empty()) return;
    if (auto it = _music.find(_currentMusic); it != _music.end()) {
        Mix_FreeMusic(it->second);
        _music.erase(it);
    }
    _currentMusic.clear();
}

void SdlAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

int SdlAudioBackend::playOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && int(_channelHandles.size()) < kMaxChannels) {
        _channelHandles.resize(size_t(Mix_AllocateChannels(int(_channelHandles.size()) * 2)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return channel;
}

unsigned SdlAudioBackend::playEffect(const std::string& fullPath, bool loop) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return 0;
    int channel = playOnFreeChannel(c, loop);
    if (channel < 0 || size_t(channel) >= _channelHandles.size()) {
        engine::log("audio: no free channel for %s", fullPath.c_str());
        return 0;
    }
    unsigned handle = _nextHandle++;
    _channelHandles[size_t(channel)] = handle;
    return handle;
}

void SdlAudioBackend::stopEffect(unsigned handle) {
    if (handle == 0) return;
    for (size_t channel = 0; channel < _channelHandles.size(); ++channel)
        if (_channelHandles[channel] == handle) {
            _channelHandles[channel] = 0;
            Mix_HaltChannel(int(channel));
        }
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(_channelHandles.begin(), _channelHandles.end(), 0u);
}

void SdlAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

} // namespace platform
