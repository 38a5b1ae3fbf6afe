// Test buffers placed against an inaccessible page, so that a write (or
// read) past the stated size faults at once instead of passing unnoticed.
#ifndef KX_TESTS_GUARDED_BUFFER_H
#define KX_TESTS_GUARDED_BUFFER_H

#include <cstddef>

class GuardedBuffer {
public:
    // `size` usable bytes that end exactly where a PROT_NONE page begins.
    explicit GuardedBuffer(std::size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    unsigned char *data() const { return data_; }
    char *chars() const { return reinterpret_cast<char *>(data_); }
    std::size_t size() const { return size_; }

private:
    unsigned char *mapping_;
    std::size_t mappingSize_;
    unsigned char *data_;
    std::size_t size_;
};

#endif
