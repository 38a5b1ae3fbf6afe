// Counts the calls of the C library's memcpy and memset made while counting
// is on.  The test program defines both functions (forwarding to the real
// ones) and exports them, so the module's calls through its PLT bind here.
#ifndef KX_TESTS_LIBC_CALL_COUNTER_H
#define KX_TESTS_LIBC_CALL_COUNTER_H

struct LibcCallCounts {
    unsigned long memcpyCalls;
    unsigned long memsetCalls;
};

void StartCountingLibcCalls();
LibcCallCounts StopCountingLibcCalls();

#endif
