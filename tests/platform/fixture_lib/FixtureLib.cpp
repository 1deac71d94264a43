// A tiny plug-in for the dynamic-library tests: one exported function, everything else hidden.

namespace {

// Starts at 0 with every fresh load, so a test can tell a real reload from a library that stayed mapped.
int calls = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) int QvFixtureNext() {
    return ++calls;
}

// Hidden by the project's visibility preset: must not be found by name.
extern "C" int QvFixtureHidden() {
    return -1;
}
