// The browser's keeper of the writable folder: each complete write and removal the game tells goes to the
// page (library.js), which copies exactly that file into the browser's storage; the page answers whether a
// write was kept through mv_file_kept.
#pragma once

#include "engine/io/FileKeeper.h"

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class WebFileKeeper : public engine::FileKeeper {
public:
    void written(const std::string& path) override;
    void removed(const std::string& path) override;
    void whenKept(const std::string& path, std::function<void(bool kept)> done) override;
    // The page's answer to the whenKept call that got `ticket`.
    void answer(uint32_t ticket, bool kept);

private:
    uint32_t _nextTicket = 1;
    std::map<uint32_t, std::function<void(bool)>> _waiting;
};

} // namespace platform
