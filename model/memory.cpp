#include "model/memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
long fail_at = 0;          // request number that fails, 0 = none
long requests = 0;         // requests since the last setfailat_p
long live = 0;             // blocks held
std::size_t held = 0;      // bytes held
std::size_t peak = 0;      // most bytes held since the last resetpeak_p

// Each block carries its size in front of it, so that the bytes held can be counted.
// The header keeps the block at the alignment of the underlying allocation.
constexpr std::size_t header = 16;
}  // namespace

void* getmem_p(std::size_t count, std::size_t size)
{
    ++requests;
    if (fail_at > 0 && requests == fail_at) return nullptr;
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    std::size_t bytes = count * size;
    if (bytes > static_cast<std::size_t>(PTRDIFF_MAX) - header) return nullptr;
    auto* raw = static_cast<unsigned char*>(std::calloc(bytes + header, 1));
    if (raw == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(raw) = bytes;
    ++live;
    held += bytes;
    if (held > peak) peak = held;
    return raw + header;
}

void freemem_p(void* block)
{
    if (block == nullptr) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - header;
    held -= *reinterpret_cast<std::size_t*>(raw);
    --live;
    std::free(raw);
}

std::size_t memlimit_p()
{
    std::uint64_t limit = UINT64_MAX;
#if defined(_WIN32)
    MEMORYSTATUSEX st;
    st.dwLength = sizeof st;
    if (GlobalMemoryStatusEx(&st)) {
        limit = st.ullTotalPhys;
        if (st.ullTotalVirtual < limit) limit = st.ullTotalVirtual;  // the process's share
    }
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pagesize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pagesize > 0)
        limit = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pagesize);
    struct rlimit as;
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(as.rlim_cur) < limit)
        limit = static_cast<std::uint64_t>(as.rlim_cur);
#endif
    return limit < SIZE_MAX ? static_cast<std::size_t>(limit) : SIZE_MAX;
}

int prefault_p(void* start, std::size_t bytes)
{
#if defined(__linux__)
    // Linux 5.14 and later; older kernels refuse the unknown advice.
    constexpr int populate_write = 23;  // MADV_POPULATE_WRITE
    const long pagesize = sysconf(_SC_PAGESIZE);
    if (pagesize <= 0) return 0;
    const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(start);
    if (bytes > UINTPTR_MAX - lo) return 0;
    const std::uintptr_t mask = static_cast<std::uintptr_t>(pagesize - 1);
    const std::uintptr_t first = (lo + mask) & ~mask;
    const std::uintptr_t end = (lo + bytes) & ~mask;
    if (first < lo || end <= first) return 0;
    return madvise(reinterpret_cast<void*>(first), end - first, populate_write) == 0 ? 1 : 0;
#else
    (void)start;
    (void)bytes;
    return 0;
#endif
}

void setfailat_p(long k)
{
    fail_at = k > 0 ? k : 0;
    requests = 0;
}

long requests_p() { return requests; }

long liveblocks_p() { return live; }

std::size_t heldbytes_p() { return held; }

std::size_t peakbytes_p() { return peak; }

void resetpeak_p() { peak = held; }
