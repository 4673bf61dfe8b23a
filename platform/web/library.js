// The backend's calls into the page (see WebPage.h); page.js installs Module.page before the game starts.
mergeInto(LibraryManager.library, {
  mv_present: function (pixels, width, height, stride, damageX, damageY, damageWidth, damageHeight, x, y,
                       areaWidth, areaHeight) {
    Module.page.present(HEAPU8.subarray(pixels, pixels + stride * height), width, height,
                        [damageX, damageY, damageWidth, damageHeight], [x, y, areaWidth, areaHeight]);
  },
  mv_scene_changed: function (id, model) {
    Module.page.sceneChanged(UTF8ToString(id), model);
  },
  mv_audio_preload: function (path) {
    Module.page.audio.preload(UTF8ToString(path));
  },
  mv_audio_play_music: function (path, loop) {
    Module.page.audio.playMusic(UTF8ToString(path), !!loop);
  },
  mv_audio_stop_music: function () {
    Module.page.audio.stopMusic();
  },
  mv_audio_pause_music: function (paused) {
    Module.page.audio.pauseMusic(!!paused);
  },
  mv_audio_play_effect: function (path, loop, handle) {
    Module.page.audio.playEffect(UTF8ToString(path), !!loop, handle);
  },
  mv_audio_stop_effect: function (handle) {
    Module.page.audio.stopEffect(handle);
  },
  mv_audio_pause_effects: function (paused) {
    Module.page.audio.pauseEffects(!!paused);
  },
  mv_open_url: function (url) {
    Module.page.openUrl(UTF8ToString(url));
  },
  mv_photo_saved: function (path) {
    Module.page.photoSaved(UTF8ToString(path));
  },
  mv_file_written: function (path) {
    Module.page.storage.written(UTF8ToString(path));
  },
  mv_file_removed: function (path) {
    Module.page.storage.removed(UTF8ToString(path));
  },
  mv_when_kept: function (path, ticket) {
    Module.page.storage.whenKept(UTF8ToString(path)).then((kept) => Module._mv_file_kept(ticket, kept ? 1 : 0));
  },
  mv_leave: function () {
    Module.page.leave();
  },
});
