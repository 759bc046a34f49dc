#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define DORVANTA_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVANTA_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef DORVANTA_HEAP_FROM_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

// What a test asserts about memory without timing anything: the bytes the allocator has handed out
// and not taken back, over every thread. Unlike the resident size, it does not depend on what the
// allocator keeps of earlier tests in the same program, so a growth measured with it belongs to
// the code under test.
namespace testsupport {

/// Bytes allocated and not yet freed in the whole process.
inline std::size_t heapInUse()
{
#ifdef DORVANTA_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks in the arenas, and blocks mapped on their own
#endif
}

/// The highest heapInUse() seen by sample(), from `base` up.
class HeapPeak {
public:
    HeapPeak() : m_base(heapInUse()), m_peak(m_base) {}
    void sample()
    {
        const std::size_t now = heapInUse();
        if (now > m_peak)
            m_peak = now;
    }
    /// How far the heap rose above its size at construction, in MB.
    double growthMegabytes() const { return double(m_peak - m_base) / (1024.0 * 1024.0); }
    /// What is still held now beyond the size at construction, in MB (negative when less).
    double heldMegabytes() const { return (double(heapInUse()) - double(m_base)) / (1024.0 * 1024.0); }

private:
    std::size_t m_base;
    std::size_t m_peak;
};

} // namespace testsupport
