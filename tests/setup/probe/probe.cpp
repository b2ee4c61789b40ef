// A small program for the setup program's end-to-end test: it stands in for
// an installed application. Each start appends to the file that PROBE_LOG
// names one line holding the number of its arguments, then one line per
// argument.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("PROBE_LOG");
    if (!log || !*log) return 1;
    std::FILE* out = std::fopen(log, "ab");
    if (!out) return 1;
    std::fprintf(out, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return 0;
}
