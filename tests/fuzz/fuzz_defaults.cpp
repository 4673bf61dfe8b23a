// Linked into every libFuzzer executable: inputs up to 1 MB unless the command line says otherwise, so the
// fuzzers reach deep nesting and large declared sizes that libFuzzer's usual cap (the largest seed, at
// least 4096 bytes) never tries.
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=1048576";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
    return 0;
}
