// The allocator and the exported fill and copy, as the library calls them,
// made to fail on an input's demand.  A target linked with
// kx_fuzz_failing_calls() has every reference of its objects to malloc,
// memset_s and memcpy_s routed here (the linker's --wrap), so the paths
// that handle those failures are reached.
#ifndef KX_FUZZ_FAILING_CALLS_H
#define KX_FUZZ_FAILING_CALLS_H

namespace kxfuzz {

// From now on the call numbered `index` (0: the next) of the three fails:
// malloc returns null, memset_s and memcpy_s return RC_RANGE and write
// nothing.  A negative index, the default, lets every call through.
void FailCall(int index);

} // namespace kxfuzz

#endif
