// libFuzzer entry: every input is decoded into one call of the module (callcodec.h)
// and made through mexFunction with all its promises checked (fuzzcall.h).
#include <cstdint>
#include <cstdio>

#include "fuzzcall.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The progress lines of the analyses would drown the fuzzer's own report.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    callcodec::Call call;
    callcodec::decode(data, size, call);
    runchecked(call);
    return 0;
}
