// The look reader on arbitrary text: it never crashes, and whatever it accepts is written back to exactly the
// text it was given (the reader takes only what the writer writes) and read again as the same look.
#include "Classes/data/Look.h"
#include "engine/base/Log.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Refusals log a line each; the fuzzer need not print them.
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Look> look = Look::fromText(text, "fuzz input");
    if (!look) return 0;
    if (look->toText() != text) std::abort();
    const std::optional<Look> again = Look::fromText(look->toText(), "fuzz output");
    if (!again || *again != *look) std::abort();
    return 0;
}
