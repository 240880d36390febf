#pragma once
// Whether a thread of this process sits in a blocking system call, read from /proc: a test can
// act on a call that is sure to be waiting in the kernel, with no sleep and no guessed delay.
#include <cstdint>

enum class BlockingCall { Receive, Poll, Accept, Futex };  // Futex: a lock or condition wait

// The calling thread's kernel id.
int32_t CurrentThreadId();
// Waits (bounded) until thread tid is inside the call; false when it never got there.
bool WaitUntilBlockedIn(int32_t tid, BlockingCall call, uint32_t timeoutMs = 5000);
