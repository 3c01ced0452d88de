#pragma once

// The program: splash window, main window, message loop. Returns the exit code.
int runKestra(int argc, char** argv);
