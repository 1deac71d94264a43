// A plug-in library that lacks the Convert export: it exports another function only.
extern "C" __attribute__((visibility("default"))) int Konvert() {
    return 0;
}
