// Linked into the JVM test programs of a ThreadSanitizer build. The embedded VM's own code is not
// instrumented: its locks, safepoints and memory barriers are invisible to the sanitizer, so what
// the VM does among its threads reads as races. Reports with a frame inside the VM are suppressed;
// everything our code does across threads stays checked (its own locks and atomics are seen).
extern "C" const char* __tsan_default_suppressions() { return "race:libjvm.so\n"; }
