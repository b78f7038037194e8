// Runs a piece of saving in a child process that dies at its Nth file step
// (a write, sync, rename or folder sync reported through gpfnSaveStep), as a
// kill at that point would leave the files.
#pragma once

#include <functional>

// The child's exit code: 3 when it died at step stop, otherwise what work
// returned (work ran to its end); -1 when it ended some other way.
int ExitStoppedAtSaveStep(int stop, const std::function<int()>& work);
