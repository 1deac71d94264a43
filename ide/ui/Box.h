#pragma once

// A rectangle as the class library fills it: right and bottom are outside.
struct TBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TBox&) const = default;
};
