// find_in_files FOLDER TEXT [c]: Find in Files of a plain TEXT in every file of FOLDER and its subfolders, through the
// real search, each result line and the summary written to standard output; c: case sensitive. search_bench's side
// beside grep: it starts in a small part of qvcheck's time, so that the start subtracted from its runs is small
// beside the search it leaves.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "FindInFilesRun.h"

namespace {

struct TWriteSink : TFindInFilesSink {
    void Lines(const std::vector<TFindHit>& lines) override {
        for (const TFindHit& hit : lines) {
            std::fwrite(hit.Text.data(), 1, hit.Text.size(), stdout);
            std::fputc('\n', stdout);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: find_in_files FOLDER TEXT [c]\n");
        return 64;
    }
    TFindInFilesRequest request;
    request.Folder = argv[1];
    request.SearchText = argv[2];
    request.FileTypes = "*.*";
    request.Scope = 2;
    request.SubFolders = true;
    request.CaseSensitive = argc > 3 && std::strchr(argv[3], 'c') != nullptr;
    TFindInFilesRun run(request);
    TWriteSink sink;
    const std::atomic<bool> stop{false};
    run.Execute(sink, stop);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
