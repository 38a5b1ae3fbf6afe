// Counts the calls of read, lseek and lseek64 that reach the test program's
// own definitions of them while counting is on.  The program exports its
// definitions (forwarding to the C library's), so the module's calls through
// its PLT would bind here; the C library's calls inside its own stdio do
// not leave it and are not counted.
#ifndef KX_TESTS_SYSTEM_CALL_COUNTER_H
#define KX_TESTS_SYSTEM_CALL_COUNTER_H

struct SystemCallCounts {
    unsigned long reads;
    unsigned long seeks;
};

void StartCountingSystemCalls();
SystemCallCounts StopCountingSystemCalls();

#endif
