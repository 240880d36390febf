#pragma once
// A program that records what it was given: its arguments, its open descriptors (what each one
// is), its session and its own process id, in $REC; "done" appears last.
inline constexpr char kRecorderScript[] =
    "#!/bin/sh\n"
    "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$REC/argv\"\n"
    "ls -l /proc/$$/fd > \"$REC/fds\"\n"
    "cut -d' ' -f6 /proc/$$/stat > \"$REC/sid\"\n"
    "echo $$ > \"$REC/pid\"\n"
    "touch \"$REC/done\"\n";
