// Zero-filled allocation for every array of the module.
//
// All blocks are obtained through getmem_p and returned through freemem_p, so that
// tests can make any single request fail (setfailat_p) and can see how many blocks
// and bytes are still held (liveblocks_p, heldbytes_p, peakbytes_p).
#ifndef TELVORA_MODEL_MEMORY_H
#define TELVORA_MODEL_MEMORY_H

#include <cstddef>

// Returns a zero-filled block of count entries of size bytes, or nullptr when the
// block cannot be obtained or when count * size cannot be represented.  A request
// for zero entries is obtained (a valid, releasable pointer).
void* getmem_p(std::size_t count, std::size_t size);

// Bytes a single block may have: the machine's physical memory, lowered to the
// process's address-space limit where one is set.  A block beyond it could only be
// had by paging (or, on a system that overcommits, by risking that the process is
// killed when the block is touched), so the analysis does not ask for one.
std::size_t memlimit_p();

// Faults in, as for a write, the whole pages of [start, start + bytes) that are not yet
// present, in one request to the system (cheaper than a fault per page); their content
// stays as it is.  Returns 1 when the system did so, 0 where it offers no such request.
int prefault_p(void* start, std::size_t bytes);

// Releases a block of getmem_p; nullptr is ignored.
void freemem_p(void* block);

// Test seam: the k-th request from now on (1-based) fails, every other succeeds;
// k <= 0 switches failing off.  Unset in production.
void setfailat_p(long k);

// Number of requests made since the last setfailat_p (or since load).
long requests_p();

// Number of blocks currently held.
long liveblocks_p();

// Bytes currently held, and the most bytes held since the last resetpeak_p.
std::size_t heldbytes_p();
std::size_t peakbytes_p();
void resetpeak_p();

#endif
