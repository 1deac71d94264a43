#pragma once
// The wizard library's entry, for programs built on Qt Widgets (a QApplication must exist): shows the New Project
// dialog over owner for the installation at rootDir and, after OK, the create-project wizard, which writes the
// project. Result 1 when a project was created: location then holds the chosen base location, locationHistory
// at most ten locations joined by CR LF, projectFile the new project file's full path. Result 0 otherwise, the
// buffers unchanged. location and projectFile must hold PATH_MAX bytes, locationHistory 10 * PATH_MAX; a text
// that would not fit leaves every buffer unchanged and gives 0.
class QWidget;

extern "C" __attribute__((visibility("default"))) int
NewProjectUtil(QWidget* owner, const char* rootDir, char* location, char* locationHistory, char* projectFile);
