/*
 * Builds the step lists of build actions by turning names into pointers to commands and actions
 * that already exist. Adding an item fills a step's slot, and the getters read it back through one
 * range check. The pointers stay valid only while the command and action lists that own the
 * objects live.
 */
#include "BuilderAction.h"

TCommandObject* TBuilderAction::TActionCommands::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

TBuilderAction::TBuilderAction(const std::string& name, bool depend) : TCommandObject(name), depend(depend) {}

TCommandObject* TBuilderAction::Lookup(const TBuilderCommands& commands, const TBuilderActions& actions,
                                       const std::string& name, int kind) const {
    if (kind == 1)
        return actions.FindAction(name);
    if (kind == 0)
        return commands.FindCommand(name);
    return nullptr;
}

// Names are resolved at once, so a command or action must be in its list before a step refers to
// it; an unknown name is dropped without a report.
void TBuilderAction::AddFileStepItem(int step, const TBuilderCommands& commands, const TBuilderActions& actions,
                                     const std::string& name, int kind) {
    if (step < 0 || step >= MaxSteps)
        return;
    auto& slot = fileSteps[static_cast<size_t>(step)];
    if (!slot) {
        slot = std::make_unique<TActionCommands>();
        // Counts slots in use, not items: a second item for the same step leaves it alone, while a
        // name that is not found still counts.
        ++fileStepCount;
    }
    // The extension list grows by the item's own extensions, each followed by ';'.
    if (kind == 1) {
        if (TBuilderAction* action = actions.FindAction(name)) {
            slot->Add(action);
            // Copies the list as it stands now; extensions the nested action gains later do not
            // arrive here. That list already ends in ';', so a nested "c;" is added as "c;;".
            extList += action->GetExtList();
            extList += ';';
        }
    } else if (kind == 0) {
        if (TBuilderCommand* command = commands.FindCommand(name)) {
            slot->Add(command);
            extList += command->GetFileExt();
            extList += ';';
        }
    }
}

void TBuilderAction::AddProjectStepItem(int step, const TBuilderCommands& commands, const TBuilderActions& actions,
                                        const std::string& name, int kind) {
    if (step < 0 || step >= MaxSteps)
        return;
    auto& slot = projectSteps[static_cast<size_t>(step)];
    if (!slot) {
        slot = std::make_unique<TActionCommands>();
        ++projectStepCount;
    }
    if (TCommandObject* found = Lookup(commands, actions, name, kind))
        slot->Add(found);
}

// Null means either a step out of range or a slot never used; the getters turn both into a count
// of 0 or a null item.
const TBuilderAction::TActionCommands* TBuilderAction::Step(const TSteps& steps, int step) {
    if (step < 0 || step >= MaxSteps)
        return nullptr;
    return steps[static_cast<size_t>(step)].get();
}

int TBuilderAction::GetFileStepItemCount(int step) const {
    const TActionCommands* s = Step(fileSteps, step);
    return s ? s->GetCount() : 0;
}

int TBuilderAction::GetProjectStepItemCount(int step) const {
    const TActionCommands* s = Step(projectSteps, step);
    return s ? s->GetCount() : 0;
}

TCommandObject* TBuilderAction::GetFileStepItem(int step, int index) const {
    const TActionCommands* s = Step(fileSteps, step);
    return s ? s->GetItem(index) : nullptr;
}

TCommandObject* TBuilderAction::GetProjectStepItem(int step, int index) const {
    const TActionCommands* s = Step(projectSteps, step);
    return s ? s->GetItem(index) : nullptr;
}

// The list holds pointers, so the returned address survives later additions. Names are not checked
// for duplicates.
TBuilderAction* TBuilderActions::AddAction(const std::string& name, bool depend) {
    actions.push_back(std::make_unique<TBuilderAction>(name, depend));
    return actions.back().get();
}

TBuilderAction* TBuilderActions::FindAction(const std::string& name) const {
    // The first match wins; a later action of the same name is reached only by index.
    for (const auto& action : actions)
        if (action->GetName() == name)
            return action.get();
    return nullptr;
}

TBuilderAction* TBuilderActions::GetAction(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return actions[static_cast<size_t>(index)].get();
}
