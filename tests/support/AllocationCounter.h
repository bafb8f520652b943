#pragma once
// Counts heap allocations of the whole test program (global operator new is replaced once, in
// AllocationCounter.cpp), so tests can hold hot paths to "allocates nothing".

namespace tk_test {

// Allocations made by this thread since the program started.
long Allocations();

// Allocations made by this thread while it lives.
class AllocationScope {
public:
    AllocationScope() : _start(Allocations()) {}
    long Count() const { return Allocations() - _start; }

private:
    long _start;
};

}  // namespace tk_test
