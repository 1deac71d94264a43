#pragma once
// The round-trip property of the files the IDE keeps its models in: whatever it reads from a file, it writes so
// that reading the written file gives the same model. Checked over the fixture corpus by the tests and over
// generated inputs by the libFuzzer targets (tests/common/fuzz, scripts/fuzz-models).
#include <string>
#include <string_view>

enum class TModelFormat {
    ProjectXml, // a project file of version "2.0"
    ProjectOld, // a project file of version "1.0", opened without the update
    Group,      // a project group file
    Registry,   // the ".reg" settings store
};

// The format's folder in the corpus (tests/fixtures/model/corpus/<folder>).
const char* CorpusFolder(TModelFormat format);

// Stores bytes as a file of the format in folder (a scratch folder of the caller's), reads it as the IDE does,
// writes what was read in each way the IDE writes that format, and reads every result back. "" when each
// read-back gives the model first read, or when the IDE does not take the input at all; otherwise what differed.
std::string CheckRoundTrip(TModelFormat format, std::string_view bytes, const std::string& folder);
