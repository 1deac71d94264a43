/*
 * A named rectangle whose area is derived from its sides, not stored.
 */
#pragma once
#include <string>

struct Shape {
    std::string name;
    double width;
    double height;

    double Area() const;
    std::string Describe() const;
};
