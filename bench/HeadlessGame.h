// The game on fresh folders under the temporary folder: the data folder and the photos' storage are set up at
// once, and start() runs the game headless (at 720 x 1280 unless told), so photos or data can be put in place
// before.
#pragma once

#include "Classes/AppEntry.h"
#include "Classes/Global.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/headless/HeadlessApp.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& name)
        : _folder(std::filesystem::temp_directory_path() /
                  ("mirthvale-" + name + "-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_folder / "data");
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        engine::FileUtils::getInstance().setWritablePath((_folder / "data").string() + "/");
        platform::DesktopPlatform::setExternalStoragePath(_folder.string());
        platform::DesktopPlatform::setOpenerProgram("true");
    }
    ~HeadlessGame() {
        _app.reset();
        engine::Director::reset();
        categories.clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void start(int width = 720, int height = 1280) {
        _app = std::make_unique<platform::HeadlessApp>(width, height);
        onSurfaceCreated(width, height);
        _app->step();
    }
    const std::filesystem::path& folder() const { return _folder; }
    platform::HeadlessApp& app() const { return *_app; }

private:
    std::filesystem::path _folder;
    std::unique_ptr<platform::HeadlessApp> _app;
};
