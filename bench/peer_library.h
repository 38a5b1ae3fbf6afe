// The peer bounds-checking library, loaded at run time into its own local
// scope: it exports some of the same names as our module, so it is never
// linked into the program, and its entries are taken only from its handle.
#ifndef KX_BENCH_PEER_LIBRARY_H
#define KX_BENCH_PEER_LIBRARY_H

#include <string>
#include <vector>

#include "call_shapes.h"

namespace kxbench {

struct PeerLibrary {
    // Each entry is null when the library is absent or lacks that name.
    BoundedFill memsetS = nullptr;
    BoundedCopy memcpyS = nullptr;
    BoundedConcat strncatS = nullptr;
    CountedTokeniser strtokS = nullptr;
    PlainPrint snprintfS = nullptr;
    // Its scans take no sizes after string destinations: they hand the call
    // on to the C library's.
    StringScan sscanfS = nullptr;
    FileScan fscanfS = nullptr;
    // Why rows are missing, one line each, for the closing table.
    std::vector<std::string> notes;
};

// Loads the peer, if installed, and resolves its plain standard entries.
// The handle stays open for the life of the process.
PeerLibrary loadPeerLibrary();

} // namespace kxbench

#endif
