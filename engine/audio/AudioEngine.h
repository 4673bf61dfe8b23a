// Music and sound effects. Paths are asset paths, resolved with FileUtils before they reach the backend.
// The platform installs a backend, possibly after the game has started (the desktop opens its audio device
// after the first frame); until then requests are recorded and the state they leave is kept, and the backend
// starts it when it arrives: the music, looping effects not stopped, and one-shot effects asked for only a
// moment before (older ones would sound late, in a burst).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& fullPath) = 0;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // `handle` is the engine's, new for every effect; false when the effect cannot play.
    virtual bool playEffect(unsigned handle, const std::string& fullPath, bool loop) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

class AudioEngine {
public:
    static AudioEngine& getInstance();
    // Starts on the new backend what the game asked for and has not stopped (see above).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // One-shot effects asked for longer ago than this (director time) when the backend arrives are dropped.
    static constexpr double kFreshEffectSeconds = 0.25;

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // A handle for stopEffect (from 1, never reused); 0 when the backend cannot play the effect.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned handle);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    // Every request as the game made it (path unresolved), with the director's time.
    struct Request {
        double time;
        // "preload-music", "music", "stop-music", "pause-music", "resume-music", "effect", "stop-effect",
        // "stop-all-effects", "pause-all-effects", "resume-all-effects".
        std::string kind;
        std::string path; // for "stop-effect": the handle
        bool loop = false;
    };
    const std::vector<Request>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }
    // Forgets the requests and the state kept without a backend (a fresh engine for tests); the backend
    // stays.
    void reset();

private:
    struct Effect {
        std::string path;
        double time;
    };
    void record(const std::string& kind, const std::string& path, bool loop = false);
    void startOnBackend();
    void forgetStaleEffects();

    std::unique_ptr<AudioBackend> _backend;
    std::vector<Request> _requests;
    // What a backend installed now would have to start.
    std::string _music;
    bool _musicLoop = false;
    bool _musicStarted = false;
    bool _musicPaused = false;
    bool _effectsPaused = false;
    std::map<unsigned, std::string> _loops;
    std::map<unsigned, Effect> _pendingEffects; // one-shots asked for while there is no backend
    size_t _staleEffects = 0;                   // of those, left out since the last backend arrived
    unsigned _lastEffect = 0;
};

} // namespace engine
