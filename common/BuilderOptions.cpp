/*
 * Keeps the option categories and the four library lists of a tool. Categories own their options,
 * and both are handed out as plain pointers. Every library method gets its list through Libs,
 * whose null for a bad number makes edits do nothing and reads come back empty.
 */
#include "BuilderOptions.h"

#include <utility>

void TBuilderOptionCategory::AddOption(const std::string& value, const std::string& desc) {
    options.push_back(std::make_unique<TBuilderOption>(value, desc));
}

TBuilderOption* TBuilderOptionCategory::GetOption(int index) const {
    if (index < 0 || index >= GetOptionCount())
        return nullptr;
    return options[static_cast<size_t>(index)].get();
}

// The returned category stays at its address when more are added, so a caller can go on filling
// it.
TBuilderOptionCategory* TBuilderOptions::AddCategory(const std::string& name) {
    categories.push_back(std::make_unique<TBuilderOptionCategory>(name));
    return categories.back().get();
}

TBuilderOptionCategory* TBuilderOptions::GetCategory(int index) const {
    if (index < 0 || index >= GetCategoryCount())
        return nullptr;
    return categories[static_cast<size_t>(index)].get();
}

TBuilderOptionCategory* TBuilderOptions::FindCategory(const std::string& name) const {
    // With duplicate names only the first category is found.
    for (const auto& category : categories)
        if (category->GetName() == name)
            return category.get();
    return nullptr;
}

// The one place that checks the list number; the array must not be indexed elsewhere without it.
std::vector<std::string>* TBuilderOptions::Libs(int list) {
    return list >= 0 && list < 4 ? &libs[list] : nullptr;
}

const std::vector<std::string>* TBuilderOptions::Libs(int list) const {
    return list >= 0 && list < 4 ? &libs[list] : nullptr;
}

void TBuilderOptions::AddLib(const std::string& name, int list) {
    if (auto* l = Libs(list))
        l->push_back(name);
}

int TBuilderOptions::GetLibCount(int list) const {
    const auto* l = Libs(list);
    return l ? static_cast<int>(l->size()) : 0;
}

// Returns a copy, so the text outlives later edits of the list. An empty result can also be a
// stored empty name.
std::string TBuilderOptions::GetLib(int list, int index) const {
    const auto* l = Libs(list);
    if (!l || index < 0 || index >= static_cast<int>(l->size()))
        return std::string();
    return (*l)[static_cast<size_t>(index)];
}

void TBuilderOptions::RemoveLib(int list, int index) {
    auto* l = Libs(list);
    // Later entries move down by one, so indexes held by a caller shift after a removal.
    if (l && index >= 0 && index < static_cast<int>(l->size()))
        l->erase(l->begin() + index);
}

void TBuilderOptions::MoveLibUp(int list, int index) {
    auto* l = Libs(list);
    // Index 0 has no predecessor and is left alone; index 2 trades places with index 1.
    if (l && index >= 1 && index < static_cast<int>(l->size()))
        std::swap((*l)[static_cast<size_t>(index) - 1], (*l)[static_cast<size_t>(index)]);
}

void TBuilderOptions::MoveLibDown(int list, int index) {
    auto* l = Libs(list);
    // With three libraries, index 1 swaps with 2, while index 2 fails the test because 3 is not
    // below 3.
    if (l && index >= 0 && index + 1 < static_cast<int>(l->size()))
        std::swap((*l)[static_cast<size_t>(index)], (*l)[static_cast<size_t>(index) + 1]);
}

void TBuilderOptions::ClearLibs(int list) {
    if (auto* l = Libs(list))
        l->clear();
}
