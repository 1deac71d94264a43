// A stand-in for the build thread so that the main window links before the real one is merged: it runs
// nothing and counts as ended at once.
#include "BuildActionThread.h"

TBuildActionThread::TBuildActionThread(bool, const std::string&, TBuilderFile*, TBuildHost&) {}

TBuildActionThread::~TBuildActionThread() = default;

bool TBuildActionThread::IsTerminated() const {
    return true;
}

void TBuildActionThread::Stop() {}

void TBuildActionThread::WaitFor() {}
