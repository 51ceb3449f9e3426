// Pooled storage of the object model's small allocations: every value and
// composite object, and the field arrays of composites. Reading a tree makes
// one of each per value and freeing it gives them all back; the pool keeps
// the blocks of each size on a list of the thread that freed them, so the
// next read takes them back without the general allocator's searches and
// without the page faults of memory handed back to the system and taken
// again. Blocks stay in the pool for the life of the process (a list of a
// thread that ends goes to a shared list). Sizes above MaksRozmiarPuli go
// to the general allocator. Builds with a sanitizer use the general
// allocator for everything, so that it sees every model object.
#pragma once

#include <cstddef>
#include <new>

namespace qv::pula {

constexpr std::size_t MaksRozmiarPuli = 256;
// A block of at least p_Rozmiar bytes, aligned for any model object.
void* Daj(std::size_t p_Rozmiar);
// Gives back a block that Daj made with the same size.
void Oddaj(void* p_Blok, std::size_t p_Rozmiar) noexcept;

// An allocator over the pool for containers inside model objects.
template <class T>
struct Alokator {
    using value_type = T;
    Alokator() = default;
    template <class U>
    Alokator(const Alokator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(Daj(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Oddaj(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Alokator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace qv::pula
