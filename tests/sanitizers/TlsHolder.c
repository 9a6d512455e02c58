/* A library whose thread-local storage holds the only pointer to a heap block, as the GL driver's
 * LLVM does on the main thread. Loaded with dlopen, so the storage is a dynamic TLS block. */
#include <stdlib.h>

static __thread void* held;

void holdInThreadLocal(size_t bytes) {
    held = malloc(bytes);
}
