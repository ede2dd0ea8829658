// Linked into every program of the sanitizer build, beside the leak
// checker's suppressions generated from cmake/lsan.supp.
//
// The leak checker names a block by the libraries of its allocation stack
// as they are mapped when it runs, at the very end of the process. Mesa
// unloads its driver when the X display closes, before that check, so the
// driver's own blocks would come up under no library at all and no
// suppression could match them. Libraries therefore stay mapped once
// loaded: a second load of the same library finds it still there, so
// nothing grows, and the process's end unmaps them all.

extern "C" int dlclose(void* handle) noexcept;

extern "C" __attribute__((visibility("default"))) int dlclose(void* handle) noexcept {
    (void)handle;
    return 0;
}
