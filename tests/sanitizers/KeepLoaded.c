/* Preloaded into sanitized test runs only. GLFW unloads the GL driver at termination, before
 * LeakSanitizer looks at the heap, so anything the driver still held shows up as a leak from an
 * "unknown module" that no suppression can name. With dlclose a no-op the driver stays mapped:
 * its own allocations stay reachable through its globals, and a leak of ours still shows. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
