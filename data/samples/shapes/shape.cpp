/*
 * Computes the area anew on each call, so descriptions follow changed sides.
 */
#include "shape.h"

#include <sstream>

double Shape::Area() const {
    return width * height;
}

std::string Shape::Describe() const {
    std::ostringstream text;
    text << name << ": " << width << " x " << height << " = " << Area();
    return text.str();
}
