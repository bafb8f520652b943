/*
 * Counts heap calls by defining the C allocation functions in the program itself: each adds one to
 * a shared atomic tally and passes the work to glibc. MallocCalls() reads the tally, which only
 * rises, so a caller measures a stretch of code by subtracting two readings. Under address or
 * thread sanitizer the replacements are left out, the tally stays at 0 and Counting() returns
 * false.
 */
#include "support/MallocCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TK_BENCH_NO_MALLOC_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TK_BENCH_NO_MALLOC_COUNT 1
#endif
#endif

namespace {
// Relaxed order is enough for this tally, as no other data is published through it.
std::atomic<std::uint64_t> g_calls{0};
}

namespace tk_bench {
std::uint64_t MallocCalls() {
    return g_calls.load(std::memory_order_relaxed);
}
#ifdef TK_BENCH_NO_MALLOC_COUNT
bool Counting() {
    return false;
}
#else
bool Counting() {
    return true;
}
#endif
}  // namespace tk_bench

#ifndef TK_BENCH_NO_MALLOC_COUNT
// glibc's own entry points: the program's definitions below take the place of the C library's for
// every caller in the process, and hand the work to these.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    // Goes straight to glibc, not through memalign above, which would count the call twice.
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, size);
    // Failure is told by the return value alone; the caller's pointer keeps what it held.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
