#include "PlaceableHighlighters.h"

namespace {
// Made on first use, so that registrations from other units' start-up code find it ready.
std::vector<TPlaceableHighlighter>& List() {
    static std::vector<TPlaceableHighlighter> list;
    return list;
}
} // namespace

void RegisterPlaceableHighlighter(std::string className, std::string languageName,
                                  std::function<std::unique_ptr<TSynCustomHighlighter>()> create) {
    for (const auto& entry : List())
        if (entry.ClassName == className)
            return;
    List().push_back({std::move(className), std::move(languageName), std::move(create)});
}

const std::vector<TPlaceableHighlighter>& GetPlaceableHighlighters() {
    return List();
}
