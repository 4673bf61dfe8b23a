// The one gate to music and effects. Remembers the tune asked for even while sound is off, so switching
// sound on starts the right one; the on/off state persists in the settings key "sound".
#pragma once

#include <cstdint>
#include <string>

class SoundUtil {
public:
    // Created on first use (reading "sound", default true) and never destroyed. Main thread only.
    static SoundUtil* getInstance();

    // Keeps the tune playing when it is already the current one.
    void playBackgroundMusic(const std::string& path);
    void playBackgroundMusic();
    void stopBackgroundMusic();
    // The effect's handle, or -1 when sound is off.
    int32_t playSound(const std::string& path, bool loop = false);
    // Flips and stores the on/off state, starting or stopping the music; returns the new state.
    bool changeMusic();

    bool isEnabled() const { return _enabled; }
    const std::string& getCurrentMusic() const { return _currentMusic; }

private:
    SoundUtil();
    void startCurrentMusic();

    std::string _currentMusic;
    bool _enabled = true;
};
