/*
 * Each request is passed to the page's audio functions, which are given the path and do the
 * playing. Two flags kept here record whether music was started and paused, so isMusicPlaying()
 * answers without asking the page.
 */
#include "platform/web/WebAudioBackend.h"

#include "platform/web/WebPage.h"

namespace platform {

void WebAudioBackend::preloadMusic(const std::string& fullPath) {
    mv_audio_preload(fullPath.c_str());
}

void WebAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    mv_audio_play_music(fullPath.c_str(), loop);
    _musicStarted = true;
    _musicPaused = false;
}

// The release request is ignored; stopping is the same either way.
void WebAudioBackend::stopMusic(bool) {
    mv_audio_stop_music();
    _musicStarted = false;
    _musicPaused = false;
}

void WebAudioBackend::pauseMusic() {
    // Without started music a pause is dropped, so it cannot leave a paused flag behind.
    if (!_musicStarted) return;
    mv_audio_pause_music(true);
    _musicPaused = true;
}

void WebAudioBackend::resumeMusic() {
    if (!_musicStarted) return;
    mv_audio_pause_music(false);
    _musicPaused = false;
}

bool WebAudioBackend::isMusicPlaying() const {
    return _musicStarted && !_musicPaused;
}

bool WebAudioBackend::playEffect(unsigned handle, const std::string& fullPath, bool loop) {
    mv_audio_play_effect(fullPath.c_str(), loop, handle);
    // Reports success at once; the page's call gives no result that is checked here.
    return true;
}

void WebAudioBackend::stopEffect(unsigned handle) {
    mv_audio_stop_effect(handle);
}

void WebAudioBackend::stopAllEffects() {
    mv_audio_stop_effect(0);
}

void WebAudioBackend::pauseAllEffects() {
    mv_audio_pause_effects(true);
}

void WebAudioBackend::resumeAllEffects() {
    mv_audio_pause_effects(false);
}

} // namespace platform
