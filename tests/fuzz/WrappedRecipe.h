// A recipe file around a fuzzed body: the header the reader expects and the body packed with zstd, so the
// fuzzers reach the checks behind the unpacking.
#pragma once

#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> wrapped(const uint8_t* body, size_t size) {
    std::vector<uint8_t> file = {'M', 'V', 'R', 'E', 'C', 'I', 'P', 'E', 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(size >> (8 * i)));
    const size_t header = file.size();
    file.resize(header + ZSTD_compressBound(size));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    file.resize(header + ZSTD_compress2(context, file.data() + header, file.size() - header, body, size));
    ZSTD_freeCCtx(context);
    return file;
}
