#pragma once
// A colour box: the basic, extended and system colours by name, "None" and "Default" (both the none colour:
// the control's own colour), and a custom colour picked in the colour dialog. Values are stored colours
// (0x00BBGGRR, system colours 0x80000000 + n, clNone).
#include "SynEditTypes.h"

#include <QComboBox>

#include <functional>
#include <optional>

class TColorBox : public QComboBox {
public:
    explicit TColorBox(QWidget* parent = nullptr);

    TColor Selected() const;
    // Selects the entry of the colour; a colour without an entry gets a custom entry of its own.
    void SetSelected(TColor color);

    // Runs after the user (or SetSelected) changed the colour.
    std::function<void()> OnChange;
    // The colour dialog for "Custom..."; empty when cancelled. Tests stand in for it.
    std::function<std::optional<TColor>(TColor initial)> ColorDialog;

private:
    void Activated(int index);
    int customIndex = -1;
    int lastIndex = 0;
    bool setting = false;
};
