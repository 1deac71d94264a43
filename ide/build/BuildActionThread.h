#pragma once
// Runs one action of a build configuration on a worker thread, reporting through its host.
#include <string>

#include "BuildHost.h"

class TBuilderFile;

class TBuildActionThread {
public:
    TBuildActionThread(bool createSuspended, const std::string& actionName, TBuilderFile* config, TBuildHost& host);
    virtual ~TBuildActionThread();
    bool IsTerminated() const;
    void Stop();
    void WaitFor();
};
