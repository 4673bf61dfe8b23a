// While alive, the calling thread loses the capabilities that let root ignore file permissions, so a test
// sees a mode-000 file or a read-only folder the way an ordinary user does. Restored on destruction.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutFileOverride {
public:
    WithoutFileOverride() {
        if (!capabilities(false, _saved)) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        _active = capabilities(true, reduced);
    }
    ~WithoutFileOverride() {
        if (_active) capabilities(true, _saved);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    static bool capabilities(bool set, __user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    __user_cap_data_struct _saved[2] = {};
    bool _active = false;
};
