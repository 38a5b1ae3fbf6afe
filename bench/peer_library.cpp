/*
 * Opens the peer library and looks up its entries one by one. A missing library or entry is not an
 * error: the pointer stays null and a note says which rows are skipped. The memory rows test the
 * pointers before use, and main copies the notes into the plan.
 */
#include "peer_library.h"

#include <dlfcn.h>

#include <string>

#include "loaded_function.h"

namespace kxbench {
namespace {

constexpr const char *kPeerFile = "libsafec.so.3";

// Looks `name` up in the peer; when only a checked form with extra arguments
// exists, says so, since the standard defines no prototype for that form.
template <typename Function>
Function resolve(void *handle, const char *name, PeerLibrary &peer)
{
    if (void *address = dlsym(handle, name)) {
        return asFunction<Function>(address);
    }
    // For memset_s the second name tried is "_memset_s_chk". It is looked up only to word the note
    // and is never called.
    const std::string checked = std::string("_") + name + "_chk";
    if (dlsym(handle, checked.c_str()) != nullptr) {
        peer.notes.push_back(std::string(kPeerFile) + " exports no plain " + name + ", only " + checked +
                             ", whose extra arguments the standard does not define: its " + name +
                             " rows are skipped");
    } else {
        peer.notes.push_back(std::string(kPeerFile) + " exports no " + name + ": its " + name + " rows are skipped");
    }
    return nullptr;
}

} // namespace

PeerLibrary loadPeerLibrary()
{
    PeerLibrary peer;
    // RTLD_NOW binds the library's own undefined functions before dlopen returns, so that work
    // cannot fall inside a timed loop.
    void *handle = dlopen(kPeerFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        peer.notes.push_back(std::string(kPeerFile) + " is not installed: the peer rows are skipped");
        return peer;
    }
    // dlsym returns a bare address, so the compiler cannot check the shape named here; it must
    // match the peer's real signature, as with strtok_s, which takes an extra length counter.
    peer.memsetS = resolve<BoundedFill>(handle, "memset_s", peer);
    peer.memcpyS = resolve<BoundedCopy>(handle, "memcpy_s", peer);
    peer.strncatS = resolve<BoundedConcat>(handle, "strncat_s", peer);
    peer.strtokS = resolve<CountedTokeniser>(handle, "strtok_s", peer);
    peer.snprintfS = resolve<PlainPrint>(handle, "snprintf_s", peer);
    peer.sscanfS = resolve<StringScan>(handle, "sscanf_s", peer);
    peer.fscanfS = resolve<FileScan>(handle, "fscanf_s", peer);
    return peer;
}

} // namespace kxbench
