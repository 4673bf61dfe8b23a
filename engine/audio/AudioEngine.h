// Music and sound effects. Paths are asset paths, resolved with FileUtils before they reach the backend.
// The platform installs a backend; without one, requests are recorded only.
#pragma once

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
    virtual unsigned playEffect(const std::string& fullPath, bool loop) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

class AudioEngine {
public:
    static AudioEngine& getInstance();
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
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
    std::unique_ptr<AudioBackend> _backend;
    std::vector<Request> _requests;
    // The state kept when no backend is installed.
    bool _musicStarted = false;
    bool _musicPaused = false;
    unsigned _lastEffect = 0;
    void record(const std::string& kind, const std::string& path, bool loop = false);
};

} // namespace engine
