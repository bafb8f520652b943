#pragma once
// Counts every heap allocation of the process: malloc, calloc, realloc and aligned allocations,
// from any thread and any library (the GL driver's included), and so every operator new too.
// Sanitizer builds keep their own allocator and count nothing (Counting() is false there).

#include <cstdint>

namespace tk_bench {

std::uint64_t MallocCalls();
bool Counting();

// Allocations made while it lives.
class MallocScope {
public:
    MallocScope() : _start(MallocCalls()) {}
    std::uint64_t Count() const { return MallocCalls() - _start; }

private:
    std::uint64_t _start;
};

}  // namespace tk_bench
