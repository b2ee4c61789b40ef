#pragma once
// An allocator that hands out objects of one size from large blocks, so objects
// made one after another lie one after another in memory (walking many of them
// in handle order then reads memory in order). Freed objects are reused.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

namespace platform::detail {

template <std::size_t Size, std::size_t Align>
class Slab {
public:
    static Slab& instance() {
        static Slab* s = new Slab;  // never destroyed: objects may outlive static destruction
        return *s;
    }
    void* take() {
        std::lock_guard lock(mutex_);
        if (free_) {
            Node* n = free_;
            free_ = n->next;
            return n;
        }
        if (next_ == end_) {
            constexpr std::size_t kCount = 4096;
            next_ = static_cast<char*>(::operator new(kStride * kCount, std::align_val_t{kAlign}));
            end_ = next_ + kStride * kCount;
        }
        void* p = next_;
        next_ += kStride;
        return p;
    }
    void give(void* p) {
        std::lock_guard lock(mutex_);
        Node* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kAlign = Align < alignof(Node) ? alignof(Node) : Align;
    static constexpr std::size_t kStride = ((Size < sizeof(Node) ? sizeof(Node) : Size) + kAlign - 1) / kAlign * kAlign;
    std::mutex mutex_;
    Node* free_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

template <class T>
struct SlabAllocator {
    using value_type = T;
    SlabAllocator() = default;
    template <class U>
    SlabAllocator(const SlabAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(Slab<sizeof(T), alignof(T)>::instance().take());
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) return std::allocator<T>().deallocate(p, n);
        Slab<sizeof(T), alignof(T)>::instance().give(p);
    }
    template <class U>
    bool operator==(const SlabAllocator<U>&) const { return true; }
};

}  // namespace platform::detail
