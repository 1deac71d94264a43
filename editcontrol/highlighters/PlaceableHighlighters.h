#pragma once
// The process-wide list of highlighter classes that a program may offer for placement. Units register their
// classes once at start-up; nothing is ever removed.
#include "SynEditHighlighter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TPlaceableHighlighter {
    std::string ClassName;
    std::string LanguageName;
    std::function<std::unique_ptr<TSynCustomHighlighter>()> Create;
};

// Adds the class unless a class of that name is listed already.
void RegisterPlaceableHighlighter(std::string className, std::string languageName,
                                  std::function<std::unique_ptr<TSynCustomHighlighter>()> create);
const std::vector<TPlaceableHighlighter>& GetPlaceableHighlighters();
