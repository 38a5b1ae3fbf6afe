/*
 * Maps whole pages plus one more, removes all access to the last and hands out the bytes directly
 * below it. With 4096-byte pages, size 96 puts data_ at offset 4000.
 */
#include "guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

GuardedBuffer::GuardedBuffer(std::size_t size) : size_(size)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usablePages = (size + page - 1) / page;
    mappingSize_ = (usablePages + 1) * page;
    void *map = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        std::abort();
    }
    mapping_ = static_cast<unsigned char *>(map);
    unsigned char *guard = mapping_ + usablePages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        std::abort();
    }
    data_ = guard - size;
}

GuardedBuffer::~GuardedBuffer()
{
    munmap(mapping_, mappingSize_);
}
