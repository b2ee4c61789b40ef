#pragma once
// An allocator that hands out objects of one size from large blocks, so objects
// made one after another lie one after another in memory (walking many of them
// in handle order then reads memory in order). Freed objects are reused.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

#include "spin_lock.h"

namespace platform::detail {

template <std::size_t Size, std::size_t Align>
class Slab {
public:
    static Slab& instance() {
        static Slab* s = new Slab;  // never destroyed: objects may outlive static destruction
        return *s;
    }
    void* take() {
        std::lock_guard lock(lock_);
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
        std::lock_guard lock(lock_);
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
    SpinLock lock_;  // the threads recording a document's shapes make them at once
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

// An allocator for objects made and dropped by the thousand (the regions of a
// patterned line): each thread keeps a few freed blocks of each size in a
// list of its own and takes from it first, with no lock. A block freed on
// another thread joins that thread's list; a thread's list is given back to
// the heap when the thread ends.
template <std::size_t Size, std::size_t Align>
class ThreadCache {
public:
    static void* take() {
        if (Node* n = head_) {
            head_ = n->next;
            --count_;
            return n;
        }
        return ::operator new(kStride, std::align_val_t{kAlign});
    }
    static void give(void* p) {
        if (count_ >= kKeep || ended_) return ::operator delete(p, std::align_val_t{kAlign});
        if (!drain_set_) set_drain();
        Node* n = static_cast<Node*>(p);
        n->next = head_;
        head_ = n;
        ++count_;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr int kKeep = 64;
    static constexpr std::size_t kAlign = Align < alignof(Node) ? alignof(Node) : Align;
    static constexpr std::size_t kStride = ((Size < sizeof(Node) ? sizeof(Node) : Size) + kAlign - 1) / kAlign * kAlign;

    // Frees the thread's list as it ends; blocks given later go to the heap.
    struct Drain {
        ~Drain() {
            while (Node* n = head_) {
                head_ = n->next;
                ::operator delete(n, std::align_val_t{kAlign});
            }
            count_ = 0;
            ended_ = true;
        }
    };
    static void set_drain() {
        static thread_local Drain drain;  // made here, run when the thread ends
        drain_set_ = true;
    }

    // The platform library is also loaded later, with the components a setup
    // package registers, into a program that did not link it; so its thread
    // variables stay in the dynamic block (TLS descriptors keep each use cheap).
    static inline thread_local Node* head_ = nullptr;
    static inline thread_local int count_ = 0;
    static inline thread_local bool drain_set_ = false;
    static inline thread_local bool ended_ = false;
};

template <class T>
struct ThreadCacheAllocator {
    using value_type = T;
    ThreadCacheAllocator() = default;
    template <class U>
    ThreadCacheAllocator(const ThreadCacheAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(ThreadCache<sizeof(T), alignof(T)>::take());
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) return std::allocator<T>().deallocate(p, n);
        ThreadCache<sizeof(T), alignof(T)>::give(p);
    }
    template <class U>
    bool operator==(const ThreadCacheAllocator<U>&) const { return true; }
};

}  // namespace platform::detail
