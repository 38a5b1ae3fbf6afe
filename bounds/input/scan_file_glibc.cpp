// The scan stream's access to a glibc FILE.
#include "c_library.h"
#if KX_LIBC_GLIBC

#include "scan_file_access.h"

// ungetc's own first step when the byte is the one before the read
// pointer, taken inline: the file is locked already, so the call and its
// second lock buy nothing.
bool SecFileUngetByte(FILE *file, int c)
{
    if (file->_IO_read_ptr > file->_IO_read_base && static_cast<unsigned char>(file->_IO_read_ptr[-1]) == c) {
        --file->_IO_read_ptr;
        file->_flags &= ~_IO_EOF_SEEN;
        return true;
    }
    return ungetc(c, file) != EOF;
}

#endif
