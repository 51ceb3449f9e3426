/*
 * Lets a test meet the file permissions an ordinary user meets even when the process runs as root:
 * the override capabilities are cleared on a throwaway thread, which runs the call and hands an
 * exception back to the caller.
 */
#include "Capabilities.h"

#include <exception>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qv::test {

void DropFileOverrideOfThisThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    // For example, CAP_FOWNER is 3: word 0, bit 3. The permitted set stays as it was.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) data[cap / 32].effective &= ~(1u << (cap % 32));
    // capset, unlike setuid and its kin, changes the calling thread alone
    syscall(SYS_capset, &header, data);
}

void RunWithoutFileOverride(const std::function<void()>& call)
{
    std::exception_ptr error;
    std::thread([&] {
        DropFileOverrideOfThisThread();
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error) std::rethrow_exception(error);
}

}  // namespace qv::test
