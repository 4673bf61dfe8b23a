// What the page's JavaScript (library.js) does for the backend. Paths are in the virtual file system.
#pragma once

#include <cstdint>

extern "C" {
// Shows a frame of RGBA bytes (top row first) letterboxed at (x, y, areaWidth, areaHeight) output pixels;
// only the damaged rectangle (frame pixels) changed since the last call, and nothing when it is empty.
void mv_present(const uint8_t* pixels, int width, int height, int stride, int damageX, int damageY,
                int damageWidth, int damageHeight, float x, float y, float areaWidth, float areaHeight);
// The running scene changed to the one of that id (protocol.json; "" for a transition), dressing that girl
// (0: none); the page holds touches until the files it and the scenes after it need are in.
void mv_scene_changed(const char* id, int model);

void mv_audio_preload(const char* path);
void mv_audio_play_music(const char* path, bool loop);
void mv_audio_stop_music();
void mv_audio_pause_music(bool paused);
void mv_audio_play_effect(const char* path, bool loop, unsigned handle);
// Handle 0 stops every effect.
void mv_audio_stop_effect(unsigned handle);
void mv_audio_pause_effects(bool paused);

// Opens an address in a new tab.
void mv_open_url(const char* url);
// A photo was written: the parent is offered the file.
void mv_photo_saved(const char* path);

// The file at `path` is complete (written whole, or a database committed): the page keeps a copy of it.
void mv_file_written(const char* path);
// The file at `path` is gone: so is the page's copy.
void mv_file_removed(const char* path);
// The page calls mv_file_kept(ticket, kept) once the latest write of `path` is kept or refused.
void mv_when_kept(const char* path, uint32_t ticket);
// The game asked to quit (and starts over): the page goes back to where it was opened from, if anywhere.
void mv_leave();
}
