/*
 * Decides from a file's metadata and its first 20 bytes whether it is a shared library for this
 * program's own platform, without mapping or running it. The checks go from cheap to specific:
 * file kind, readability, ELF magic, header validity, target, then ELF type. The first that fails
 * writes its phrase into the caller's buffer and ends the check, so later steps can rely on what
 * earlier ones established. On success the buffer is left untouched.
 */
#include "module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The linker places this program's own ELF header here: it names the
// machine, word size and byte order that the loader running us accepts,
// also under an emulator.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

struct MachineName {
    unsigned code;
    const char *name;
};

constexpr MachineName kMachineNames[] = {
    {EM_X86_64, "x86-64"},   {EM_AARCH64, "AArch64"},     {EM_386, "x86"},
    {EM_ARM, "Arm"},         {EM_RISCV, "RISC-V"},        {EM_PPC64, "PowerPC64"},
    {EM_PPC, "PowerPC"},     {EM_S390, "S/390"},          {EM_MIPS, "MIPS"},
    {EM_SPARCV9, "SPARC V9"}, {EM_LOONGARCH, "LoongArch"},
};

// What a loader must match: word size (ELF class), byte order and machine.
struct Target {
    unsigned char elfClass;
    unsigned char byteOrder;
    unsigned machine;
};

// All three fields count because one machine code can cover several incompatible formats: EM_MIPS
// exists in both byte orders, and EM_X86_64 also occurs with 32-bit class files.
bool operator==(const Target &a, const Target &b)
{
    return a.elfClass == b.elfClass && a.byteOrder == b.byteOrder && a.machine == b.machine;
}

Target own_target()
{
    return {__ehdr_start.e_ident[EI_CLASS], __ehdr_start.e_ident[EI_DATA], __ehdr_start.e_machine};
}

// Names a target, with its word size and byte order only where they differ
// from `other`'s, so that the message shows exactly what does not match.
void describe_target(const Target &target, const Target &other, char *out, std::size_t outSize)
{
    const char *bits = "";
    if (target.elfClass != other.elfClass) {
        bits = target.elfClass == ELFCLASS64 ? "64-bit " : "32-bit ";
    }
    const char *order = "";
    if (target.byteOrder != other.byteOrder) {
        order = target.byteOrder == ELFDATA2MSB ? "big-endian " : "little-endian ";
    }
    const char *name = nullptr;
    for (const MachineName &entry : kMachineNames) {
        if (entry.code == target.machine) {
            name = entry.name;
        }
    }
    if (name != nullptr) {
        std::snprintf(out, outSize, "%s%s%s", bits, order, name);
    } else {
        // A machine absent from the table still gets a usable message through its number, such as
        // "machine 9999".
        std::snprintf(out, outSize, "%s%smachine %u", bits, order, target.machine);
    }
}

// Combines the bytes by the file's order, not the host's, and needs no alignment. Bytes B7 00 in a
// little-endian file give 0x00B7, which is 183, EM_AARCH64.
unsigned read_half(const unsigned char *bytes, unsigned char byteOrder)
{
    return byteOrder == ELFDATA2MSB ? (bytes[0] << 8u) | bytes[1] : bytes[0] | (bytes[1] << 8u);
}

const char *type_phrase(unsigned type)
{
    switch (type) {
    case ET_EXEC:
        return "is an ELF executable, not a shared library";
    case ET_REL:
        return "is an ELF object file, not a shared library";
    case ET_CORE:
        return "is an ELF core dump, not a shared library";
    default:
        return "is an ELF file of unknown type, not a shared library";
    }
}

} // namespace

bool check_module_file(const char *path, char *why, std::size_t whySize)
{
    struct stat status {};
    if (stat(path, &status) != 0) {
        std::snprintf(why, whySize, "%s", errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        std::snprintf(why, whySize, "is a directory, not a module file");
        return false;
    }
    // This must come before open(), which would block on a FIFO until a writer appeared.
    if (!S_ISREG(status.st_mode)) {
        std::snprintf(why, whySize, "is not a regular file");
        return false;
    }

    // e_type and e_machine follow the identification bytes at the same
    // offsets in both ELF classes.
    unsigned char header[EI_NIDENT + 4] = {};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(why, whySize, "cannot be read: %s", std::strerror(errno));
        return false;
    }
    const ssize_t got = read(fd, header, sizeof(header));
    // Saved first because close() may overwrite errno.
    const int readError = errno;
    close(fd);
    if (got < 0) {
        std::snprintf(why, whySize, "cannot be read: %s", std::strerror(readError));
        return false;
    }
    // An empty file gives got == 0 and ends here; one cut off after the magic, with 4 to 19 bytes,
    // is reported as damaged below.
    if (got < SELFMAG || std::memcmp(header, ELFMAG, SELFMAG) != 0) {
        std::snprintf(why, whySize, "is not an ELF file");
        return false;
    }
    const unsigned char elfClass = header[EI_CLASS];
    const unsigned char byteOrder = header[EI_DATA];
    // The helpers treat any order but ELFDATA2MSB as little-endian and any class but ELFCLASS64 as
    // 32-bit, so other values must be rejected before they are called.
    if (got < static_cast<ssize_t>(sizeof(header)) || (elfClass != ELFCLASS32 && elfClass != ELFCLASS64) ||
        (byteOrder != ELFDATA2LSB && byteOrder != ELFDATA2MSB)) {
        std::snprintf(why, whySize, "is not a valid ELF file (its header is cut short or damaged)");
        return false;
    }

    const Target file{elfClass, byteOrder, read_half(header + EI_NIDENT + 2, byteOrder)};
    const Target host = own_target();
    if (!(file == host)) {
        // The longest fallback text, "64-bit little-endian machine 65535", takes 34 characters
        // plus the terminator.
        char built[64];
        char here[64];
        describe_target(file, host, built, sizeof(built));
        describe_target(host, file, here, sizeof(here));
        std::snprintf(why, whySize, "built for %s, this host is %s", built, here);
        return false;
    }
    // Tested after the target, so an executable for another machine is reported as a mismatch, not
    // by its type.
    const unsigned type = read_half(header + EI_NIDENT, byteOrder);
    if (type != ET_DYN) {
        std::snprintf(why, whySize, "%s", type_phrase(type));
        return false;
    }
    return true;
}
