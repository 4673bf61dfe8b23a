// Property lists on arbitrary bytes: parsing either fails with a log line or yields a tree that serialises
// and parses again to the same text.
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/Plist.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::Ref* root = engine::Plist::objectFromData(data, size, "fuzz");
    if (root) {
        const std::string text = engine::Plist::toXml(root);
        engine::Ref* again = engine::Plist::objectFromData(reinterpret_cast<const uint8_t*>(text.data()),
                                                           text.size(), "fuzz again");
        if (!again || engine::Plist::toXml(again) != text) std::abort();
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
