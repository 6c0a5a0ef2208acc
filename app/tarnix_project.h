// Program entry shared by every build: the two windows and the event loop.
#pragma once

// Runs the program on the installed platform until the main window closes; the exit code.
int TarnixMain();
