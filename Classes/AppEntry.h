// The game's entry points for the platform backends (desktop, headless, Android): surface creation with its
// size in pixels, and the background and foreground events.
#pragma once

#include <string>

// First creation sets up the view and runs the game's delegate (created once per process); a later call
// means the rendering context was re-created and reloads what depends on it.
void onSurfaceCreated(int width, int height);
// Before the surface exists (while a window opens): starts what the first scene needs that takes time.
void prepareFirstScene();
void onEnterBackground();
void onEnterForeground();
// The language table's words for `key` in the game's language, lines split by "\n": for a backend's own
// messages (the browser page's), so that the game's table stays their one source. "" for an unknown key.
std::string gameText(const std::string& key);
// The two-letter code of the language the game speaks ("en" where it has no words in the one asked for).
std::string gameLanguage();
