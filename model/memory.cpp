#include "model/memory.h"

#include <cstdint>
#include <cstdlib>

namespace {
long fail_at = 0;     // request number that fails, 0 = none
long requests = 0;    // requests since the last setfailat_p
long live = 0;        // blocks held
}  // namespace

void* getmem_p(std::size_t count, std::size_t size)
{
    ++requests;
    if (fail_at > 0 && requests == fail_at) return nullptr;
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    std::size_t bytes = count * size;
    if (bytes > static_cast<std::size_t>(PTRDIFF_MAX)) return nullptr;
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block != nullptr) ++live;
    return block;
}

void freemem_p(void* block)
{
    if (block == nullptr) return;
    std::free(block);
    --live;
}

void setfailat_p(long k)
{
    fail_at = k > 0 ? k : 0;
    requests = 0;
}

long requests_p() { return requests; }

long liveblocks_p() { return live; }
