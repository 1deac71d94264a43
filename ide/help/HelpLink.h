#pragma once
// What the main window asks of the help subsystem (the help files and their commands). Nothing yet: the help
// commands are bound by the subsystem itself when it is linked.

class THelpLink {
public:
    virtual ~THelpLink() = default;
};
