/*
 * Prints one line per sample shape, such as "strip: 10 x 0.5 = 5".
 */
#include "shape.h"

#include <iostream>
#include <vector>

int main() {
    std::vector<Shape> shapes = {{"square", 2, 2}, {"strip", 10, 0.5}};
    for (const Shape& shape : shapes)
        std::cout << shape.Describe() << "\n";
    return 0;
}
