#pragma once
// A listening TCP socket on 127.0.0.1 at an ephemeral port, for the test peers. Returns the
// descriptor (port in *port), or -1.
#include <cstdint>

int ListenOnLoopback(int backlog, uint16_t* port);
