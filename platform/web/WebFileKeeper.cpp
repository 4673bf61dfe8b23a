/*
 * Passes writes and removals on to the page and matches its later answers to the questions:
 * whenKept() stores the call-back under a ticket, and answer() finds it, removes it and runs it.
 */
#include "platform/web/WebFileKeeper.h"

#include "platform/web/WebPage.h"

#include "engine/base/Log.h"

#include <utility>

namespace platform {

void WebFileKeeper::written(const std::string& path) {
    mv_file_written(path.c_str());
}

void WebFileKeeper::removed(const std::string& path) {
    mv_file_removed(path.c_str());
}

void WebFileKeeper::whenKept(const std::string& path, std::function<void(bool kept)> done) {
    const uint32_t ticket = _nextTicket++;
    // Stored before the page is asked, so even an immediate answer finds its call-back.
    _waiting.emplace(ticket, std::move(done));
    mv_when_kept(path.c_str(), ticket);
}

void WebFileKeeper::answer(uint32_t ticket, bool kept) {
    auto it = _waiting.find(ticket);
    if (it == _waiting.end()) {
        engine::log("page: an answer for a file nobody waits for (%u)", ticket);
        return;
    }
    // Taken out first: the answer may write (and wait for) more files.
    std::function<void(bool)> done = std::move(it->second);
    _waiting.erase(it);
    done(kept);
}

} // namespace platform
