// Where a backend keeps the writable folder beyond the process (the browser keeps it in its own storage,
// since its file system lives in memory). FileUtils hands it each change once the change is complete: a
// file written whole (or a database committed) and a file removed, so it copies exactly what the game wrote.
#pragma once

#include <functional>
#include <string>

namespace engine {

class FileKeeper {
public:
    virtual ~FileKeeper() = default;
    virtual void written(const std::string& path) = 0;
    virtual void removed(const std::string& path) = 0;
    // `done(kept)` once the latest write of `path` is kept (true) or was refused (false); it may run later,
    // on the game thread, or before this returns.
    virtual void whenKept(const std::string& path, std::function<void(bool kept)> done) = 0;
};

} // namespace engine
