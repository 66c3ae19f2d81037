// Root's permission override put down and up again through capget/capset.
#include "withoutpermissionoverride.h"

#include <QtGlobal>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

void WithoutPermissionOverride::Set(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        __user_cap_data_struct &word = data[capability / 32];
        const quint32 bit = 1u << (capability % 32);
        // Only the effective set changes. The permitted set keeps the bit, which is what lets a
        // later call raise it again, and masking with it stops capset refusing the whole change
        // when a capability was never permitted.
        word.effective = on ? word.effective | (word.permitted & bit) : word.effective & ~bit;
    }
    syscall(SYS_capset, &header, data);
}
